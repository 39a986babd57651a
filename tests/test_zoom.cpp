// Zoom and full screen by key: the steps, the keys that reach them from any control, and a change of
// scale at rest, during a run, at a pause, in a nested run and while the pen is down. Afterwards the
// drawing is as sharp as if drawn at the new scale, the screen equals a full repaint, and the
// program's own places stay in design pixels.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QSet>
#include <cmath>

#include "fonts.h"
#include "keys.h"
#include "pointer.h"
#include "support.h"

namespace {

WindowKeys& keysOf(Form1& f) {
    return *f.findChild<WindowKeys*>();
}

void press(QKeySequence k) {
    QTest::keySequence(QApplication::focusWidget(), k);
}
const QKeySequence kZoomIn(Qt::CTRL | Qt::Key_Plus), kZoomOut(Qt::CTRL | Qt::Key_Minus),
    kReset(Qt::CTRL | Qt::Key_0);

// The screen against a fresh one-rectangle repaint of the whole window, gamen included.
Difference screenAgainstFullRepaint(Form1& f) {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const Difference d = compare(shown(f), freshRepaint(f), kCutTolerance);
    qInfo("screen against a full repaint: %d device pixels differ at all, by up to %d levels", d.any,
          d.worst);
    repaintAll(f);
    return d;
}

// A stroke with fractional points, thin and thick, across a grid line.
void drawStrokes(Form1& f) {
    Pointer p(f);
    p.drag({{150.5, 200.25}, {220.75, 230.5}, {300, 228.5}});
    QTest::mouseClick(f.Option1(6).radio(), Qt::LeftButton, {}, QPoint(6, 8));
    p.drag({{400, 120}, {410.5, 300.5}});
}

struct Window : Harness {
    Window() { (void)QTest::qWaitForWindowActive(form.get()); }
};

} // namespace

class Zoom : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::registerFontSubstitutes(); }

    void steps_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QList<QKeySequence>>("keys");
        QTest::addColumn<qreal>("zoom");
        const QKeySequence semicolon(Qt::CTRL | Qt::Key_Semicolon), equal(Qt::CTRL | Qt::Key_Equal);
        QTest::addRow("Ctrl++ once") << "gamen" << QList{kZoomIn} << 1.25;
        QTest::addRow("Ctrl+; as on a Japanese keyboard") << "gamen" << QList{semicolon, semicolon} << 1.5;
        QTest::addRow("Ctrl+=") << "gamen" << QList{equal, equal, equal} << 2.0;
        QTest::addRow("up to 3 and no further") << "gamen" << QList<QKeySequence>(7, kZoomIn) << 3.0;
        QTest::addRow("Ctrl+- below 1 stays") << "gamen" << QList{kZoomIn, kZoomOut, kZoomOut} << 1.0;
        QTest::addRow("down a step") << "gamen" << QList{kZoomIn, kZoomIn, kZoomIn, kZoomIn, kZoomOut} << 2.0;
        QTest::addRow("Ctrl+0") << "gamen" << QList{kZoomIn, kZoomIn, kReset} << 1.0;
        QTest::addRow("focus in the time text") << "Text1" << QList{kZoomIn, kZoomIn} << 1.5;
        QTest::addRow("focus in the speed field") << "Combo1" << QList{kZoomIn} << 1.25;
        QTest::addRow("focus on a button") << "Command3" << QList{kZoomIn} << 1.25;
        QTest::addRow("Esc in the normal window does nothing")
            << "gamen" << QList{kZoomIn, QKeySequence(Qt::Key_Escape)} << 1.25;
    }
    void steps() {
        QFETCH(QString, focus);
        QFETCH(QList<QKeySequence>, keys);
        QFETCH(qreal, zoom);
        Window w;
        Form1& f = *w.form;
        QWidget* target = focus == "Text1"      ? f.Text1.edit()
                          : focus == "Combo1"   ? f.Combo1.combo()->lineEdit()
                          : focus == "Command3" ? f.Command3.widget()
                                                : f.gamen.client();
        target->setFocus();
        QWidget* const focused = QApplication::focusWidget();
        for (const QKeySequence& k : keys)
            press(k);
        QCOMPARE(keysOf(f).scale().zoom(), zoom);
        QCOMPARE(f.devicePixelRatioF(), zoom);
        QCOMPARE(f.size(), QSize(1024, 687)); // in the program's own pixels
        QCOMPARE(f.gamen.client()->surface().size(),
                 QSize(int(std::ceil(725 * zoom)), int(std::ceil(573 * zoom))));
        QCOMPARE(QApplication::focusWidget(), focused);
        {
            const Difference d = screenAgainstFullRepaint(f);
            QVERIFY2(d.pixels == 0, qPrintable(describe(d)));
        }
    }

    // F11 toggles full screen, Esc leaves it; the window comes back at its zoom.
    void fullScreen() {
        Window w;
        Form1& f = *w.form;
        const QSize screen = f.screen()->geometry().size() * f.devicePixelRatioF();
        press(kZoomIn);
        press(QKeySequence(Qt::Key_F11));
        WindowKeys& k = keysOf(f);
        QVERIFY(k.scale().fullScreen());
        // As large as fits; a few thousandths less where whole program pixels would fall short of
        // the screen's last device pixel.
        const qreal fit = std::min(screen.width() / 1024.0, screen.height() / 687.0);
        QVERIFY(f.devicePixelRatioF() <= fit + 1e-9 && f.devicePixelRatioF() > 0.995 * fit);
        {
            // At this screen's fit, 3.14, gamen lies between device pixels: the partial repaints
            // copied by Qt's sampling left one device column through the picture at an old shade.
            const Difference d = screenAgainstFullRepaint(f);
            QVERIFY2(d.pixels == 0, qPrintable(describe(d)));
        }
        press(QKeySequence(Qt::Key_Escape));
        QVERIFY(!k.scale().fullScreen());
        QCOMPARE(f.devicePixelRatioF(), 1.25);
        QCOMPARE(k.scale().pictureOrigin(), QPoint());
        press(QKeySequence(Qt::Key_F11));
        press(QKeySequence(Qt::Key_F11));
        QVERIFY(!k.scale().fullScreen());
        QCOMPARE(f.gamen->mapTo(&f, QPoint()), QPoint(282, 98));
    }

    // Strokes drawn before a change of scale come out as if drawn at the new scale.
    void drawingRedrawnAtTheNewScale_data() {
        QTest::addColumn<int>("steps");
        QTest::addRow("1.25") << 1;
        QTest::addRow("2.5") << 5;
    }
    void drawingRedrawnAtTheNewScale() {
        QFETCH(int, steps);
        QImage before, direct;
        {
            Window w;
            drawStrokes(*w.form);
            for (int i = 0; i < steps; ++i)
                press(kZoomIn);
            before = w.form->gamen.client()->surface();
        }
        {
            Window w;
            for (int i = 0; i < steps; ++i)
                press(kZoomIn);
            drawStrokes(*w.form);
            direct = w.form->gamen.client()->surface();
        }
        QCOMPARE(before.size(), direct.size());
        QCOMPARE(before, direct);
    }

    // The pen down across a change of scale: the stroke goes on from the same design point.
    void penDownAcrossAChange() {
        Window w;
        Form1& f = *w.form;
        Pointer p(f);
        p.press({200.5, 300.5});
        p.move({250.25, 300.5});
        press(kZoomIn);
        press(kZoomIn);
        // The picture changed scale under the pointer: the stroke goes on from where the pointer now
        // is, with no segment across the change, which a still hand would not have drawn.
        p.move({300.75, 310.5});
        p.move({340.5, 310.5});
        QCOMPARE(f.lastX, 340.5f);
        QCOMPARE(f.lastY, 310.5f);
        QCOMPARE(f.penDown, std::int16_t(1));
        p.release({340.5, 310.5});
        const QImage s = f.gamen.client()->surface();
        QCOMPARE(s.devicePixelRatio(), 1.5);
        QCOMPARE(QColor(s.pixel(int(225 * 1.5), int(300.5 * 1.5))), QColor(Qt::red));
        QCOMPARE(QColor(s.pixel(int(320 * 1.5), int(310.5 * 1.5))), QColor(Qt::red));
        QCOMPARE(QColor(s.pixel(int(275 * 1.5), int(305.5 * 1.5))), QColor(Qt::white));
        {
            const Difference d = screenAgainstFullRepaint(f);
            QVERIFY2(d.pixels == 0, qPrintable(describe(d)));
        }
    }

    // A mere move of the window with the pen down is no change of the picture: the stroke stays whole.
    void penDownAcrossAMove() {
        Window w;
        Form1& f = *w.form;
        Pointer p(f);
        p.press({200.5, 300.5});
        p.move({250.25, 300.5});
        const QPoint from = f.pos();
        f.move(from + QPoint(40, 30));
        QTRY_VERIFY(f.pos() != from);
        p.move({300.75, 310.5});
        p.release({300.75, 310.5});
        const QImage s = f.gamen.client()->surface();
        const qreal r = s.devicePixelRatio();
        QCOMPARE(QColor(s.pixel(int(225 * r), int(300.5 * r))), QColor(Qt::red));
        QCOMPARE(QColor(s.pixel(int(275.5 * r), int(305.5 * r))), QColor(Qt::red)); // across the move
    }

    // During a run, at a pause and in a nested run: a change of scale loses no frame.
    void duringRuns_data() {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<bool>("nested");
        QTest::addRow("automatic run") << false << false;
        QTest::addRow("manual run, at the pauses") << true << false;
        QTest::addRow("nested run") << false << true;
    }
    void duringRuns() {
        QFETCH(bool, manual);
        QFETCH(bool, nested);
        Window w;
        Form1& f = *w.form;
        QStringList seen;
        int pauses = 0;
        bool started = false;
        QSet<QString> done; // a frame may pump more than once; act once per frame
        // A pause's pumps follow a wait without a deadline.
        bool atPause = false;
        platform::RuntimeHooks hooks = platform::runtimeHooks();
        hooks.wait = [&atPause, wait = hooks.wait](std::int64_t ms) {
            atPause = ms < 0;
            wait(ms);
        };
        platform::setRuntimeHooks(hooks);
        w.onPump = [&](Form1& form) {
            const QString t = form.Text1.Text();
            if (seen.isEmpty() || seen.back() != t)
                seen << t;
            if (std::exchange(atPause, false)) {
                if (t == QLatin1String(" 5.0") || t == QLatin1String(" 10.0")) {
                    ++pauses;
                    press(QKeySequence(Qt::Key_F11));
                    press(QKeySequence(Qt::Key_F11));
                }
                QTest::mouseClick(form.Command6.button(), Qt::LeftButton);
                return;
            }
            if (done.contains(t))
                return;
            done << t;
            if (t == QLatin1String("0.3") && nested && !started) {
                started = true;
                QTest::mouseClick(form.Command2.button(), Qt::LeftButton); // runs inside this pump
            }
            if (t == QLatin1String(" 20.0"))
                press(kZoomIn);
            if (t == QLatin1String(" 30.0") || t == QLatin1String(" 35.0"))
                press(QKeySequence(Qt::Key_F11));
        };
        Harness::click(manual ? f.Command5 : f.Command2);
        w.onPump = nullptr;
        QCOMPARE(f.runY, std::int16_t(66));
        QVERIFY(seen.contains(QStringLiteral(" 53.3")));
        QCOMPARE(keysOf(f).scale().zoom(), 1.25);
        QVERIFY(!keysOf(f).scale().fullScreen());
        if (manual)
            QCOMPARE(pauses, 2);
        if (!nested) {
            // Every frame was shown: 0.0 to 40.0, then on to 53.3.
            QStringList frames;
            for (int y = 600; y >= 67; --y)
                if (const QString t = QString::fromStdString(sim::TimeText(std::int16_t(y)));
                    frames.isEmpty() || frames.back() != t)
                    frames << t;
            QCOMPARE(seen, frames);
        }
        QCOMPARE(f.Shape1(1).Top(), float(sim::QTop(67)));
        {
            const Difference d = screenAgainstFullRepaint(f);
            QVERIFY2(d.pixels == 0, qPrintable(describe(d)));
        }
    }
};

QTEST_MAIN(Zoom)
#include "test_zoom.moc"
