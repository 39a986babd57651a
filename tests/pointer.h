#pragma once
// A mouse on gamen driven through the window system, as a real pointer arrives: the window picks
// the receiver (child widgets, implicit grab after a press) and positions may be fractional.
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "form1.h"

struct Pointer {
    Form1& form;
    Qt::MouseButtons held;

    explicit Pointer(Form1& f) : form(f) {}

    // gamen pixels to window pixels; gamen's client starts at (282, 98).
    QPointF inWindow(QPointF gamenPos) const {
        return gamenPos + QPointF(form.gamen.client()->mapTo(&form, QPoint(0, 0)));
    }
    void send(QEvent::Type type, Qt::MouseButton button, QPointF gamenPos) {
        QWindow* w = form.windowHandle();
        const QPointF local = inWindow(gamenPos);
        // Far apart in time, so that no two presses make a double click.
        QTest::lastMouseTimestamp += type == QEvent::MouseMove ? 1 : 1000;
        qt_handleMouseEvent(w, local, w->mapToGlobal(local), held, button, type, Qt::NoModifier,
                            QTest::lastMouseTimestamp);
        QCoreApplication::processEvents();
    }
    void press(QPointF p, Qt::MouseButton b = Qt::LeftButton) {
        held |= b;
        send(QEvent::MouseButtonPress, b, p);
    }
    void release(QPointF p, Qt::MouseButton b = Qt::LeftButton) {
        held &= ~b;
        send(QEvent::MouseButtonRelease, b, p);
    }
    void move(QPointF p) { send(QEvent::MouseMove, Qt::NoButton, p); }
    void drag(std::initializer_list<QPointF> path, Qt::MouseButton b = Qt::LeftButton) {
        auto it = path.begin();
        press(*it, b);
        for (++it; it != path.end(); ++it)
            move(*it);
        release(*(path.end() - 1), b);
    }
};
