// The pen on the real window under X: what one mouse move costs while drawing, from the event's
// arrival through its handler to the repaint flushed to the X server, and how much of gamen each
// move repaints compared with the segment's box padded by the pen width.
// Run through bench/run.sh, which provides the X server.
#include <QApplication>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

#include "form1.h"
#include "realwindow.h"
#include "runtime.h"
#include "seams.h"

namespace {

using Clock = std::chrono::steady_clock;

// A hand-drawn looking path over the free part of the canvas, a few pixels per event.
std::vector<QPointF> path(int n) {
    std::vector<QPointF> pts;
    pts.reserve(std::size_t(n));
    double t = 0;
    for (int i = 0; i < n; ++i) {
        pts.emplace_back(std::round(380 + 260 * std::sin(t * 1.3)),
                         std::round(290 + 170 * std::sin(t * 2.1 + 0.5)));
        t += 0.012 + 0.008 * std::sin(i * 0.05); // the hand speeds up and slows down
    }
    return pts;
}

struct Result {
    std::vector<double> micros;  // the move through its repaint
    std::vector<double> handler; // the move's delivery and handler alone
    double cpuPerMove = 0;       // process CPU time (all threads) per move, us
    std::vector<double> ratio;   // pixels repainted / padded segment box (plus the cursor's boxes if shown)
    std::vector<double> box;     // the padded segment box
};

// pace: the gap between moves; zero sends them back to back, the worst case, while a mouse or a
// stylus at hand speed reports about every 8 ms.
Result drawAlong(Form1& f, const std::vector<QPointF>& pts, int warmUp,
                 std::chrono::milliseconds pace = std::chrono::milliseconds(0)) {
    platform::Container* canvas = f.gamen.client();
    Pointer p{f};
    const int w = f.gamen.DrawWidth;
    const double cursor = f.Shape3.Visible ? double(f.Shape3.figureRect().width()) : 0;
    const double cursorBoxes = cursor > 0 ? 2 * (cursor + 2 * 2) * (cursor + 2 * 2) : 0;
    Result r;
    p.press(pts.front());
    double cpu0 = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        QCoreApplication::processEvents();
        if (pace.count() > 0) {
            std::this_thread::sleep_for(pace);
            QCoreApplication::processEvents();
        }
        if (int(i) == warmUp + 1)
            cpu0 = cpuSeconds();
        platform::Probe::resetPaintedArea(*canvas);
        const auto t0 = Clock::now();
        p.send(QEvent::MouseMove, Qt::NoButton, pts[i]);
        const auto tHandled = Clock::now();
        QCoreApplication::processEvents(); // the repaint, flushed to the X server
        const auto t1 = Clock::now();
        if (int(i) <= warmUp)
            continue;
        r.micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        r.handler.push_back(std::chrono::duration<double, std::micro>(tHandled - t0).count());
        const QPointF d = pts[i] - pts[i - 1];
        const double box = (std::abs(d.x()) + 2 * w) * (std::abs(d.y()) + 2 * w);
        r.ratio.push_back(double(platform::Probe::paintedArea(*canvas)) / (box + cursorBoxes));
        r.box.push_back(box);
    }
    r.cpuPerMove = (cpuSeconds() - cpu0) * 1e6 / double(r.micros.size());
    p.release(pts.back());
    return r;
}

double percentile(std::vector<double> v, double q);

// A right click: the whole canvas wiped and repainted, and the scene reset. Median of 20.
double wipeMicros(Form1& f) {
    Pointer p{f};
    std::vector<double> t;
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        const auto t0 = Clock::now();
        p.held = Qt::RightButton;
        p.send(QEvent::MouseButtonPress, Qt::RightButton, {400, 300});
        QCoreApplication::processEvents();
        t.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        p.held = {};
        p.send(QEvent::MouseButtonRelease, Qt::RightButton, {400, 300});
    }
    return percentile(t, 0.5);
}

double percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5));
    return v[i];
}

void choose(platform::OptionButton& option) {
    QTest::mouseClick(option.radio(), Qt::LeftButton, {}, QPoint(6, option.radio()->height() / 2));
}

void row(const char* what, const QString& value, const char* goal, bool ok) {
    std::printf("| %-52s | %10s | %-9s | %-4s |\n", what, qPrintable(value), goal, ok ? "ok" : "MISS");
}
void info(const char* what, const QString& value) {
    std::printf("| %-52s | %10s | %-9s | %-4s |\n", what, qPrintable(value), "", "");
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::unique_ptr<Form1> window = openRealWindow("bench_pen");
    if (!window)
        return 2;
    Form1& form = *window;

    const std::vector<QPointF> pts = path(4000);
    const Result pen = drawAlong(form, pts, 200); // thin red, as after start-up
    const std::vector<QPointF> handPts(pts.begin(), pts.begin() + 700);
    const Result hand = drawAlong(form, handPts, 100, std::chrono::milliseconds(8));
    const double wipe = wipeMicros(form);
    if (qEnvironmentVariableIsSet("BENCH_PEN_CHILD")) {
        // Read back with toDouble, which takes only "."; printf would write the locale's point.
        std::printf("%s\n", qPrintable(QStringLiteral("%1 %2 %3")
                                           .arg(percentile(pen.micros, 0.5))
                                           .arg(percentile(pen.micros, 0.99))
                                           .arg(wipe)));
        return 0;
    }
    choose(form.Option1(4));
    const Result thick = drawAlong(form, pts, 200);
    choose(form.Option1(7));
    const Result eraser = drawAlong(form, pts, 200);

    // A thin stroke over the erased path must be on the X server, not only in Qt's backing store.
    choose(form.Option1(0));
    Pointer p{form};
    p.press({150, 470});
    p.send(QEvent::MouseMove, Qt::NoButton, {250, 470});
    p.release({250, 470});
    QTest::qWait(100);
    const QColor shown =
        form.screen()->grabWindow(form.winId(), 282 + 200, 98 + 470, 1, 1).toImage().pixelColor(0, 0);
    const bool onScreen = shown == QColor(255, 0, 0);

    // Qt's MIT-SHM backing store waits for the X server before it paints over a region still being
    // flushed, so back-to-back moves pay a round trip each; the same path without it, for comparison.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BENCH_PEN_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_XCB_NO_MITSHM"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    child.waitForFinished(120000);
    const QStringList noShm = QString::fromUtf8(child.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);

    const double median = percentile(pen.micros, 0.5), p99 = percentile(pen.micros, 0.99);
    const double ratio = percentile(pen.ratio, 0.5), ratioMax = percentile(pen.ratio, 1.0);
    std::printf("bench_pen: the pen on the real window (%s, Qt %s)\n\n",
                qPrintable(QGuiApplication::platformName()), qVersion());
    std::printf("| %-52s | %10s | %-9s | %-4s |\n", "measure", "value", "goal", "");
    std::printf("|%s|%s|%s|%s|\n", QByteArray(54, '-').constData(), QByteArray(12, '-').constData(),
                QByteArray(11, '-').constData(), QByteArray(6, '-').constData());
    row("move while drawing, back to back, thin pen, median (us)", QString::number(median, 'f', 0), "<= 300",
        median <= 300);
    info("move while drawing, thin pen, p99 (us)", QString::number(p99, 'f', 0));
    const double handMedian = percentile(hand.micros, 0.5);
    row("  at hand speed, a move every 8 ms, median (us)", QString::number(handMedian, 'f', 0), "<= 300",
        handMedian <= 300);
    info("  at hand speed, a move every 8 ms, p99 (us)",
         QString::number(percentile(hand.micros, 0.99), 'f', 0));
    row("repainted / padded segment box, thin pen, median", QString::number(ratio, 'f', 2), "<= 2",
        ratio <= 2);
    row("repainted / padded segment box, thin pen, max", QString::number(ratioMax, 'f', 2), "<= 2",
        ratioMax <= 2);
    info("  moves measured", QString::number(pen.micros.size()));
    info("  of which delivery and handler, median (us)",
         QString::number(percentile(pen.handler, 0.5), 'f', 0));
    info("  CPU time per move, all threads (us)", QString::number(pen.cpuPerMove, 'f', 0));
    if (noShm.size() == 3) {
        info("  without MIT-SHM (QT_XCB_NO_MITSHM=1), median (us)",
             QString::number(noShm[0].toDouble(), 'f', 0));
        info("  without MIT-SHM (QT_XCB_NO_MITSHM=1), p99 (us)",
             QString::number(noShm[1].toDouble(), 'f', 0));
    }
    info("move while drawing, thick pen, median (us)",
         QString::number(percentile(thick.micros, 0.5), 'f', 0));
    info("move while drawing, thick pen, p99 (us)", QString::number(percentile(thick.micros, 0.99), 'f', 0));
    info("repainted / padded box, thick pen, median", QString::number(percentile(thick.ratio, 0.5), 'f', 2));
    info("move while erasing, 25 px, median (us)", QString::number(percentile(eraser.micros, 0.5), 'f', 0));
    info("move while erasing, 25 px, p99 (us)", QString::number(percentile(eraser.micros, 0.99), 'f', 0));
    info("repainted / (padded box + cursor boxes), eraser, median",
         QString::number(percentile(eraser.ratio, 0.5), 'f', 2));
    info("repainted / (padded box + cursor boxes), eraser, max",
         QString::number(percentile(eraser.ratio, 1.0), 'f', 2));
    info("  a whole-canvas repaint would be, thin pen",
         QString::number(725.0 * 573.0 / percentile(pen.box, 0.5), 'f', 0) + "x");
    info("right-click wipe with its whole-canvas repaint (us)", QString::number(wipe, 'f', 0));
    if (noShm.size() == 3)
        info("  without MIT-SHM (QT_XCB_NO_MITSHM=1) (us)", QString::number(noShm[2].toDouble(), 'f', 0));
    row("stroke read back from the X server", onScreen ? "yes" : "no", "yes", onScreen);
    std::fflush(stdout);
    return 0;
}
