// Full screen and zoom on the screen set-ups of a classroom, run once for each (see CMakeLists.txt:
// an offscreen screen of a given size, at a scale of 1, of 2 by QT_SCREEN_SCALE_FACTORS and of 1.25
// by QT_SCALE_FACTOR; without one, the offscreen platform's 800 x 800). After every key sequence the
// window's own state agrees with the program's, full screen covers the screen to its last pixel with
// the whole picture (shrunk on the screens smaller than it: 800 x 800, 800 x 600, 1024 x 600), zoom
// is relative to the scale the window opened at and never leaves the screen, and Ctrl+0 puts the
// window back.
#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cmath>

#include "fonts.h"
#include "keys.h"
#include "pointer.h"
#include "support.h"

namespace {

WindowKeys& keysOf(Form1& f) {
    return *f.findChild<WindowKeys*>();
}

const QKeySequence kF11(Qt::Key_F11), kEsc(Qt::Key_Escape), kZoomIn(Qt::CTRL | Qt::Key_Plus),
    kReset(Qt::CTRL | Qt::Key_0);

// Ctrl+C's picture.
QImage copied() {
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_C));
    return QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
}

// Device pixels of the screen.
QSize screenPixels(const QScreen* s) {
    return (QSizeF(s->geometry().size()) * s->devicePixelRatio()).toSize();
}

} // namespace

class FullScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        platform::registerFontSubstitutes();
        qInfo() << "screen" << screenPixels(QGuiApplication::primaryScreen()) << "at"
                << QGuiApplication::primaryScreen()->devicePixelRatio();
    }

    // The window opens at the desktop's scale where that fits the screen's available area with its
    // frame, else at the largest scale that does (below 1 shown shrunk).
    void fitsAtStart() {
        if (!qEnvironmentVariable("QT_QPA_PLATFORM").contains(QLatin1String("configfile=")))
            QSKIP("the offscreen platform's own screen, a stand-in, is not fitted");
        Harness w;
        Form1& f = *w.form;
        (void)QTest::qWaitForWindowActive(&f);
        const qreal desktop = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble() *
                              qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS", "1").toDouble();
        const qreal dpr = f.devicePixelRatioF();
        const QSizeF room = QSizeF(f.screen()->availableGeometry().size()) * f.screen()->devicePixelRatio();
        const QSizeF frame = QSizeF(f.frameGeometry().size() - f.size()) * dpr;
        const auto fitsAt = [&](qreal r) {
            return std::ceil(1024 * r - 1e-9) + frame.width() <= room.width() + 0.5 &&
                   std::ceil(687 * r - 1e-9) + frame.height() <= room.height() + 0.5;
        };
        qInfo() << "desktop scale" << desktop << "opened at" << dpr << "in" << room << "frame" << frame;
        if (fitsAt(desktop)) {
            QCOMPARE(dpr, desktop);
        } else {
            QVERIFY(dpr < desktop);
            QVERIFY(fitsAt(dpr));
            QVERIFY(!fitsAt(dpr * 1.002)); // the largest that fits, to a few device pixels
            QVERIFY(f.screen()->availableGeometry().contains(f.frameGeometry()));
            QCOMPARE(keysOf(f).scale().zoom(), qreal(1));
        }
        QCOMPARE(f.size(), QSize(1024, 687));
    }

    void keys_data() {
        QTest::addColumn<QList<QKeySequence>>("keys");
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("zoomed"); // the zoom went as far as the screen allows
        QTest::addRow("F11 Esc F11") << QList{kF11, kEsc, kF11} << true << false;
        QTest::addRow("F11 F11 F11") << QList{kF11, kF11, kF11} << true << false;
        QTest::addRow("F11 Esc") << QList{kF11, kEsc} << false << false;
        QTest::addRow("Ctrl++ x5") << QList<QKeySequence>(5, kZoomIn) << false << true;
        QTest::addRow("Ctrl++ F11 Esc Ctrl+0") << QList{kZoomIn, kF11, kEsc, kReset} << false << false;
        QTest::addRow("Ctrl++ x5 F11")
            << QList{kZoomIn, kZoomIn, kZoomIn, kZoomIn, kZoomIn, kF11} << true << false;
    }
    void keys() {
        QFETCH(QList<QKeySequence>, keys);
        QFETCH(bool, full);
        QFETCH(bool, zoomed);
        Harness w;
        Form1& f = *w.form;
        (void)QTest::qWaitForWindowActive(&f);
        QWindow* window = f.windowHandle();
        const qreal start = f.devicePixelRatioF();
        const QSize startPixels = (QSizeF(f.size()) * start).toSize();
        const QPoint startPlace = window->position();
        const QSize screen = screenPixels(f.screen());
        for (const QKeySequence& k : keys)
            QTest::keySequence(QApplication::focusWidget(), k);
        const bool small = screen.width() < 1024 * start || screen.height() < 687 * start;
        WindowKeys& k = keysOf(f);
        QCOMPARE(k.scale().fullScreen(), full);
        QTRY_COMPARE(window->windowStates().testFlag(Qt::WindowFullScreen), full);
        QCOMPARE(f.windowState().testFlag(Qt::WindowFullScreen), full);
        const qreal dpr = f.devicePixelRatioF();
        qInfo() << "scale" << dpr << "zoom" << k.scale().zoom() << "window" << f.size();
        if (full) {
            QTRY_VERIFY(f.width() * dpr >= screen.width() - 0.5 && f.height() * dpr >= screen.height() - 0.5);
            // The whole picture, as large as fits.
            QVERIFY(1024 * dpr <= screen.width() + 1e-6 && 687 * dpr <= screen.height() + 1e-6);
            QVERIFY(1024 * dpr > 0.99 * screen.width() || 687 * dpr > 0.99 * screen.height());
            // The last column and row of the screen are painted.
            QCoreApplication::processEvents();
            const QImage shownNow = shown(f);
            QVERIFY(shownNow.width() >= screen.width() && shownNow.height() >= screen.height());
            QCOMPARE(QColor(shownNow.pixel(screen.width() - 1, screen.height() / 2)), f.backColor());
            QCOMPARE(QColor(shownNow.pixel(screen.width() / 2, screen.height() - 1)), f.backColor());
        } else {
            QTRY_COMPARE(f.size(), QSize(1024, 687));
            QVERIFY(qAbs(dpr - start * k.scale().zoom()) < 1e-9);
            if (!small) // a window that opened larger than the screen is left as it opened
                QVERIFY(f.screen()->availableGeometry().contains(f.frameGeometry()));
            if (k.scale().zoom() == 1) {
                QCOMPARE((QSizeF(f.size()) * dpr).toSize(), startPixels);
                QCOMPARE(window->position(), startPlace);
            }
        }
        if (zoomed) {
            // The next step would not have fitted.
            const auto at = std::find(std::begin(WindowKeys::kZoomSteps), std::end(WindowKeys::kZoomSteps),
                                      k.scale().zoom());
            QVERIFY(at != std::end(WindowKeys::kZoomSteps));
            if (at + 1 != std::end(WindowKeys::kZoomSteps)) {
                const qreal next = start * at[1];
                const QSize frame = f.frameGeometry().size() - f.size();
                const QSizeF room = QSizeF(f.screen()->availableGeometry().size() - frame) * dpr;
                QVERIFY(1024 * next > room.width() + 0.5 || 687 * next > room.height() + 0.5);
            }
        }
        // And back: Esc, Ctrl+0 give the window it opened as.
        QTest::keySequence(QApplication::focusWidget(), kEsc);
        QTest::keySequence(QApplication::focusWidget(), kReset);
        QTRY_VERIFY(!window->windowStates().testFlag(Qt::WindowFullScreen));
        QTRY_COMPARE((QSizeF(f.size()) * f.devicePixelRatioF()).toSize(), startPixels);
        QCOMPARE(f.devicePixelRatioF(), start);
        QCOMPARE(window->position(), startPlace);
    }
    // On a screen smaller than the picture full screen shows the whole picture shrunk: as the picture
    // at 1 would look drawn smoothly at the smaller scale, on the window's colour. Clicks and the pen
    // land where the pointer is in the shrunk picture, Ctrl+C copies it at 1, and Esc gives the window
    // back to the pixel.
    void shrunk() {
        const QSize screen = screenPixels(QGuiApplication::primaryScreen());
        if (screen.width() >= 1024 && screen.height() >= 687)
            QSKIP("the picture fits on this screen");
        Harness w;
        Form1& f = *w.form;
        (void)QTest::qWaitForWindowActive(&f);
        QWindow* window = f.windowHandle();
        QCoreApplication::processEvents();
        const QImage before = shown(f).copy(); // the backing store's own pixels may go with it
        const QImage copyBefore = copied();
        const QRect place = f.geometry();
        // Opened shrunk to fit the screen, or at 1: the picture at 1 is what full screen shrinks.
        const qreal opened = f.devicePixelRatioF();
        QImage atOne(f.size(), QImage::Format_RGB32);
        f.render(&atOne);

        QTest::keySequence(QApplication::focusWidget(), kF11);
        QTRY_VERIFY(window->windowStates().testFlag(Qt::WindowFullScreen));
        const qreal dpr = f.devicePixelRatioF();
        QTRY_VERIFY(f.width() * dpr >= screen.width() - 0.5 && f.height() * dpr >= screen.height() - 0.5);
        QCoreApplication::processEvents();
        qInfo() << "scale" << dpr << "window" << f.size() << "picture at"
                << keysOf(f).scale().pictureOrigin();
        QVERIFY(dpr < 1);
        QImage full = shown(f).copy();
        QCOMPARE(full.size(), screen);
        QImage expected(full.size(), QImage::Format_RGB32);
        expected.fill(f.backColor());
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.scale(dpr, dpr);
            p.drawImage(keysOf(f).scale().pictureOrigin(), atOne);
        }
        const Difference d = compare(full, expected, 8);
        qInfo() << "shrunk picture:" << d.pixels << "pixels differ by more than 8 levels, worst" << d.worst
                << "at" << d.where;
        QCOMPARE(d.pixels, 0);
        QImage copyFull = copied();
        QCOMPARE(copyFull.size(), copyBefore.size());
        // The copy is drawn at 1 too.
        QCOMPARE(compare(copyFull, copyBefore).any, 0);

        // And back, to the pixel.
        QTest::keySequence(QApplication::focusWidget(), kEsc);
        QTRY_VERIFY(!window->windowStates().testFlag(Qt::WindowFullScreen));
        QTRY_COMPARE(f.geometry(), place);
        QCOMPARE(f.devicePixelRatioF(), opened);
        QCoreApplication::processEvents();
        QCOMPARE(compare(shown(f), before).any, 0);

        // A click on a shrunk check box ticks it; a pen stroke lands under the pointer.
        QTest::keySequence(QApplication::focusWidget(), kF11);
        QTRY_VERIFY(window->windowStates().testFlag(Qt::WindowFullScreen));
        QTRY_VERIFY(f.width() * dpr >= screen.width() - 0.5);
        QCoreApplication::processEvents();
        QCOMPARE(f.Check1.Value, 0);
        const QPoint box = f.Check1.box()->mapTo(&f, f.Check1.box()->rect().center());
        QTest::mouseClick(window, Qt::LeftButton, {}, box);
        QCOMPARE(f.Check1.Value, 1);
        QCoreApplication::processEvents();
        // What changed is drawn again in place: the screen is the whole window drawn afresh, shrunk.
        QImage fresh(f.size(), QImage::Format_RGB32);
        f.render(&fresh);
        QImage expectedNow(full.size(), QImage::Format_RGB32);
        {
            QPainter p(&expectedNow);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.scale(dpr, dpr);
            p.drawImage(0, 0, fresh);
        }
        const Difference ticked = compare(shown(f), expectedNow, 8);
        qInfo() << "after the click:" << ticked.pixels << "pixels differ, worst" << ticked.worst << "at"
                << ticked.where;
        QCOMPARE(ticked.pixels, 0);
        const QRect tick =
            QRectF(QRectF(f.Check1.box()->mapTo(&f, QPoint(0, 0)), f.Check1.box()->size()).topLeft() * dpr,
                   QSizeF(f.Check1.box()->size()) * dpr)
                .toAlignedRect();
        QVERIFY(compare(shown(f).copy(tick), full.copy(tick)).any > 0);
        const QImage unmarked = shown(f).copy();
        Pointer pen(f);
        pen.drag({{200, 280}, {230, 280}, {260, 280}});
        QCoreApplication::processEvents();
        const QRect red = compare(shown(f), unmarked, 40).where; // where the stroke changed the screen
        const QRectF stroke(pen.inWindow({200, 280}) * dpr, pen.inWindow({260, 280}) * dpr);
        qInfo() << "the stroke changed" << red << "stroke from" << stroke.topLeft() << "to"
                << stroke.bottomRight();
        QVERIFY(std::abs(red.left() - stroke.left()) <= 3 && std::abs(red.right() - stroke.right()) <= 3);
        QVERIFY(std::abs(red.center().y() - stroke.top()) <= 2 && red.height() <= 5);
        QTest::keySequence(QApplication::focusWidget(), kEsc);
        QTRY_COMPARE(f.geometry(), place);
    }
    // Opened below a ratio of 1 (QT_SCALE_FACTOR=0.9): the window drawn at 1 and shown shrunk, never
    // drawn at 1 into its smaller backing store.
    void openedBelowOne() {
        Harness w;
        Form1& f = *w.form;
        (void)QTest::qWaitForWindowActive(&f);
        const qreal dpr = f.devicePixelRatioF();
        if (dpr >= 1)
            QSKIP("opened at a ratio of 1 or more");
        QCoreApplication::processEvents();
        QImage atOne(f.size(), QImage::Format_RGB32);
        f.render(&atOne);
        const QImage screen = shown(f).copy();
        QImage expected(screen.size(), QImage::Format_RGB32);
        expected.fill(f.backColor());
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.scale(dpr, dpr);
            p.drawImage(0, 0, atOne);
        }
        const Difference d = compare(screen, expected, 8);
        qInfo() << "at" << dpr << "the window is" << screen.size() << "device pixels;" << d.pixels
                << "differ by more than 8 levels from the picture at 1 shrunk, worst" << d.worst;
        QCOMPARE(d.pixels, 0);
        QCOMPARE(copied().size(), QSize(1024, 687));
    }

    // Each zoom step that fits: the window in device pixels against the picture's size, rounded up,
    // and its last row and column painted. Qt sizes a window, its backing store and every flush to
    // the nearest device pixel, so where the picture ends less than half a pixel into a row (687 at
    // 1.5625 is 1073.44) the window is a row short of it.
    void zoomSizes() {
        Harness w;
        Form1& f = *w.form;
        (void)QTest::qWaitForWindowActive(&f);
        WindowKeys& k = keysOf(f);
        const qreal start = f.devicePixelRatioF();
        QStringList sizes;
        for (const qreal zoom : WindowKeys::kZoomSteps) {
            if (!k.scale().fits(zoom))
                break;
            k.scale().setZoom(zoom);
            QCoreApplication::processEvents();
            const qreal r = start * zoom;
            QCOMPARE(f.devicePixelRatioF(), r);
            const QSize picture(int(std::ceil(1024 * r - 1e-9)), int(std::ceil(687 * r - 1e-9)));
            const QSize nearest(qRound(1024 * r), qRound(687 * r));
            QTRY_VERIFY(!shown(f).isNull());
            QTRY_VERIFY(shown(f).size() == nearest || shown(f).size() == picture); // once the resize is in
            const QImage img = shown(f);
            sizes << QString("%1: %2x%3 for %4x%5")
                         .arg(r)
                         .arg(img.width())
                         .arg(img.height())
                         .arg(1024 * r)
                         .arg(687 * r);
            QCOMPARE(QColor(img.pixel(img.width() - 1, img.height() / 2)), f.backColor());
            QCOMPARE(QColor(img.pixel(img.width() / 2, img.height() - 1)), f.backColor());
            if (picture != nearest)
                QEXPECT_FAIL(
                    "",
                    qPrintable(
                        QString("Qt rounds %1 x %2 to the nearest device pixel").arg(1024 * r).arg(687 * r)),
                    Continue);
            QCOMPARE(img.size(), picture);
        }
        qInfo() << sizes;
        QVERIFY(!sizes.isEmpty() || !k.scale().fits(1));
    }

    // F11 and Esc with the left button held on gamen, at rest and during a run: the window and the
    // program agree, the stroke goes on from where the pointer is after each change with no segment
    // across it, it is what the same segments draw without F11, and Ctrl+Z takes it back whole.
    void penHeld_data() {
        QTest::addColumn<bool>("running");
        QTest::addRow("at rest") << false;
        QTest::addRow("during a run") << true;
    }
    void penHeld() {
        QFETCH(bool, running);
        const QList<QPointF> path{{200.5, 300.5}, {250.25, 300.5}, {300.75, 340.5},
                                  {320, 200},     {150, 250.5},    {180.25, 260}};
        Harness w;
        Form1& f = *w.form;
        (void)QTest::qWaitForWindowActive(&f);
        const QImage blank = f.gamen.client()->surface();
        WindowKeys& k = keysOf(f);
        Pointer p(f);
        QStringList log;
        const auto key = [&](const QKeySequence& s) {
            QTest::keySequence(QApplication::focusWidget(), s);
            QTRY_COMPARE(f.windowHandle()->windowStates().testFlag(Qt::WindowFullScreen),
                         k.scale().fullScreen());
            // The hand moves on once the picture has come to rest at its new place and scale.
            const auto placement = [&] {
                return std::pair(platform::screenPixels(f.gamen.client()).topLeft(), f.devicePixelRatioF());
            };
            auto last = placement();
            for (int i = 0; i < 50; ++i) {
                QTest::qWait(20);
                const auto now = placement();
                if (now == last)
                    break;
                last = now;
            }
            log << QString("%1: full %2, scale %3")
                       .arg(s.toString())
                       .arg(k.scale().fullScreen())
                       .arg(f.devicePixelRatioF());
        };
        const auto stroke = [&] {
            p.press(path[0]);
            p.move(path[1]);
            key(kF11);
            QCOMPARE(f.penDown, std::int16_t(1));
            QCOMPARE(QPointF(f.lastX, f.lastY), path[1]);
            p.move(path[2]);
            p.move(path[3]);
            key(kEsc);
            p.move(path[4]);
            p.move(path[5]);
            p.release(path[5]);
        };
        if (running) {
            bool done = false;
            w.onPump = [&](Form1& form) {
                if (done || form.Text1.Text() != QLatin1String("0.3"))
                    return;
                done = true;
                stroke();
            };
            Harness::click(f.Command2);
            w.onPump = nullptr;
            QVERIFY(done);
            QCOMPARE(f.runY, std::int16_t(66)); // both walkers, to the end
        } else {
            stroke();
        }
        qInfo() << log;
        QVERIFY(!k.scale().fullScreen());
        QTRY_VERIFY(!f.windowHandle()->windowStates().testFlag(Qt::WindowFullScreen));
        QCOMPARE(f.penDown, std::int16_t(0));
        const QImage drawn = f.gamen.client()->surface();
        QTest::keySequence(QApplication::focusWidget(), QKeySequence::Undo);
        QCOMPARE(f.gamen.client()->surface(), blank);
        Harness r;
        for (qsizetype i = 1; i < path.size(); ++i)
            if (i != 2 && i != 4) // the moves just after F11 and Esc start afresh
                r.form->gamen.DrawSegment(float(path[i - 1].x()), float(path[i - 1].y()), float(path[i].x()),
                                          float(path[i].y()), QColor(Qt::red));
        const QImage expected = r.form->gamen.client()->surface();
        QCOMPARE(drawn.size(), expected.size());
        QCOMPARE(drawn, expected);
    }
};

QTEST_MAIN(FullScreen)
#include "test_fullscreen.moc"
