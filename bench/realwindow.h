#pragma once
// The window as the program opens it, on a real X display: the benchmarks measure what X shows.
#include <QApplication>
#include <QTest>
#include <QWindow>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "classroom.h"
#include "form1.h"

// Null, with a message, when there is no X display or the window never appears.
inline std::unique_ptr<Form1> openRealWindow(const char* bench) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "%s: needs the xcb platform (an X display), got %s\n", bench,
                     qPrintable(QGuiApplication::platformName()));
        return nullptr;
    }
    Form1::SetUpApplication();
    auto form = std::make_unique<Form1>();
    addClassroom(*form);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    QTest::qWait(300);
    return form;
}

// A pointer on gamen through the window system, as the X events arrive.
struct Pointer {
    Form1& form;
    Qt::MouseButtons held = {};
    int timestamp = 0;

    void send(QEvent::Type type, Qt::MouseButton button, QPointF gamenPos) {
        QWindow* w = form.windowHandle();
        const QPointF local = gamenPos + QPointF(form.gamen.client()->mapTo(&form, QPoint(0, 0)));
        timestamp += type == QEvent::MouseMove ? 8 : 1000;
        qt_handleMouseEvent(w, local, w->mapToGlobal(local), held, button, type, Qt::NoModifier, timestamp);
    }
    void press(QPointF p) {
        held |= Qt::LeftButton;
        send(QEvent::MouseButtonPress, Qt::LeftButton, p);
        QCoreApplication::processEvents();
    }
    void release(QPointF p) {
        held &= ~Qt::LeftButton;
        send(QEvent::MouseButtonRelease, Qt::LeftButton, p);
        QCoreApplication::processEvents();
    }
    // Press, the moves, release: one stroke, its events handled at the release.
    void stroke(const std::vector<QPointF>& pts) {
        held = Qt::LeftButton;
        send(QEvent::MouseButtonPress, Qt::LeftButton, pts.front());
        for (std::size_t i = 1; i < pts.size(); ++i)
            send(QEvent::MouseMove, Qt::NoButton, pts[i]);
        held = {};
        send(QEvent::MouseButtonRelease, Qt::LeftButton, pts.back());
        QCoreApplication::processEvents();
    }
};

inline double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
