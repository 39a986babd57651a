// The runs on the real window under X: what a 20 ms P-and-Q run costs the CPU, how close it keeps to
// its ideal length, and what one frame's writes and repaint cost with every overlay on; and what
// full screen on a 3840 x 2160 screen costs against 1:1.
// Run through bench/run.sh, which provides the X server and a window manager for full screen.
#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "colors.h"
#include "form1.h"
#include "keys.h"
#include "realwindow.h"
#include "runtime.h"
#include "seams.h"

namespace {

using Clock = std::chrono::steady_clock;

void click(platform::CommandButton& b) {
    QTest::mouseClick(b.button(), Qt::LeftButton);
}

void tickAll(Form1& f) {
    for (platform::CheckBox* c : {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6})
        if (c->Value == 0)
            QTest::mouseClick(c->box(), Qt::LeftButton, {}, QPoint(8, 8));
}

struct RunCost {
    double cpuShare = 0;         // process CPU time / wall time over the run
    double ratio = 0;            // wall time / (535 frames x delay)
    std::vector<double> frames;  // per frame: its writes and its repaint, microseconds
    std::uint64_t gamenArea = 0; // gamen pixels repainted
    int passes = 0;              // repaint passes of the window, each ending in one flush to X
    int paints = 0;              // paint events of the window and of gamen
};

// Counts the window's repaint passes (an update request that paints, then one flush) and the paint
// events of the two containers.
struct PaintCounter : QObject {
    Q_OBJECT
public:
    int passes = 0, paints = 0;
    bool armed = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::UpdateRequest) {
            armed = true;
        } else if (e->type() == QEvent::Paint) {
            ++paints;
            if (std::exchange(armed, false))
                ++passes;
        }
        return false;
    }
};

// One RunPQAuto (Command2) with the real clock and the real sleep. Per frame it measures from the end
// of the previous frame's last pump to the end of this frame's first pump, which runs the repaint
// that the frame's writes asked for. The hooks only read the clock. The two 40.0 frames look alike
// and count once.
RunCost timedRun(Form1& f, int delay) {
    RunCost cost;
    struct Key {
        int runY;
        float p, q;
        bool operator==(const Key&) const = default;
    } key{-1, 0, 0};
    Clock::time_point lastEnd{}, from{};
    bool haveLast = false, measuring = false;
    platform::RuntimeHooks hooks;
    hooks.onPump = [&] {
        const Key now{f.runY, f.Shape1(0).Top, f.Shape1(1).Top};
        if (!(now == key) && haveLast) {
            from = lastEnd;
            measuring = true;
        }
        key = now;
    };
    hooks.afterPump = [&] {
        lastEnd = Clock::now();
        haveLast = true;
        if (measuring)
            cost.frames.push_back(std::chrono::duration<double, std::micro>(lastEnd - from).count());
        measuring = false;
    };
    f.Combo1.Text = QString::number(delay);
    QTest::qWait(50);
    platform::Probe::resetPaintedArea(*f.gamen.client());
    PaintCounter counter;
    f.installEventFilter(&counter);
    f.gamen.client()->installEventFilter(&counter);
    platform::setRuntimeHooks(hooks);
    const double cpu0 = cpuSeconds();
    const auto wall0 = Clock::now();
    click(f.Command2);
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    const double cpu = cpuSeconds() - cpu0;
    platform::setRuntimeHooks({});
    f.removeEventFilter(&counter);
    f.gamen.client()->removeEventFilter(&counter);
    cost.passes = counter.passes;
    cost.paints = counter.paints;
    cost.cpuShare = cpu / wall;
    cost.ratio = wall / (535 * 0.001 * delay);
    cost.gamenArea = std::uint64_t(platform::Probe::paintedArea(*f.gamen.client()));
    return cost;
}

// What the machine itself costs: a bare widget that repaints one marker-sized box per frame and
// waits 20 ms in the same FrameDelay, 535 times. No Form1 writes, no text, no overlays.
struct Floor : QWidget {
    Q_OBJECT
public:
    int y = 0;
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(100, 100 + y % 400, 50, 33), Qt::yellow);
    }
};
RunCost floorRun(Form1& f, const QWidget*& shown) {
    Floor w;
    shown = &w;
    w.setAttribute(Qt::WA_OpaquePaintEvent);
    w.resize(f.size());
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    QTest::qWait(100);
    const double cpu0 = cpuSeconds();
    const auto wall0 = Clock::now();
    for (int i = 0; i < 535; ++i) {
        ++w.y;
        w.update(100, 99 + w.y % 400, 50, 35);
        f.FrameDelay(20);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    RunCost cost;
    cost.cpuShare = (cpuSeconds() - cpu0) / wall;
    cost.ratio = wall / (535 * 0.020);
    shown = nullptr;
    return cost;
}

// Where a frame's time goes: the wall time of each paint event, by receiver, and of the window's
// repaint passes, which paint and then flush to X. Events reach every receiver through notify().
struct TimingApp : QApplication {
    Q_OBJECT
public:
    using QApplication::QApplication;
    enum Part { Window, Gamen, TextBoxes, Others, Pass, Parts };
    const Form1* form = nullptr;
    const QWidget* floor = nullptr; // the floor's window: its passes count as passes
    bool on = false;
    double seconds[Parts] = {};
    int depth = 0; // paint events inside paint events count once, in the outer one

    Part partOf(const QObject* o) const {
        if (o == form)
            return Window;
        if (o == form->gamen.client())
            return Gamen;
        for (const platform::TextBox* t : {&form->Text1, &form->Text2, &form->Text3})
            if (o == t->widget()) // not edit(), which hands the line edit its held text
                return TextBoxes;
        return Others;
    }
    bool notify(QObject* receiver, QEvent* e) override {
        const bool pass = e->type() == QEvent::UpdateRequest && (receiver == form || receiver == floor);
        if (!on || (!pass && (e->type() != QEvent::Paint || depth > 0)))
            return QApplication::notify(receiver, e);
        const Part part = pass ? Pass : partOf(receiver);
        if (!pass)
            ++depth;
        const auto t0 = Clock::now();
        const bool r = QApplication::notify(receiver, e);
        seconds[part] += std::chrono::duration<double>(Clock::now() - t0).count();
        if (!pass)
            --depth;
        return r;
    }
    void reset() { std::fill(std::begin(seconds), std::end(seconds), 0.0); }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

// Reads a window pixel back from the X server.
QColor screenPixel(Form1& f, int x, int y) {
    return f.screen()->grabWindow(f.winId(), x, y, 1, 1).toImage().pixelColor(0, 0);
}

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

void line(const char* what, const QString& value, const char* goal = "", const char* verdict = "",
          const QString& floor = {}) {
    std::printf("| %-58s | %10s | %-8s | %-4s | %-46s |\n", what, qPrintable(value), goal, verdict,
                qPrintable(floor));
}
// A goal, with what it is measured against in the same run.
void row(const char* what, double value, int decimals, const char* goal, bool ok, const QString& floor = {}) {
    line(what, QString::number(value, 'f', decimals), goal, ok ? "ok" : "MISS", floor);
}
void info(const char* what, double value, int decimals) {
    line(what, QString::number(value, 'f', decimals));
}
constexpr int kFrames = 535;

// Full screen as the window system answers it; false if it never does (no window manager).
bool waitFullScreen(Form1& f, platform::WindowScale& scale, bool on) {
    scale.setFullScreen(on);
    const bool done = QTest::qWaitFor(
        [&] { return f.isFullScreen() == on && (on ? scale.scale() > 1.5 : scale.scale() == 1); }, 10000);
    QTest::qWait(300);
    return done;
}

// The six-overlay run in full screen against the same at 1:1, in pairs one after the other, so that
// what else the machine does weighs on both alike: each pair's ratio of CPU shares.
struct FullScreenCost {
    bool measured = false;
    qreal scale = 0;
    std::vector<double> ratios, shares;
};
FullScreenCost fullScreenPairs(Form1& f, platform::WindowScale& scale, int pairs) {
    FullScreenCost cost;
    const QSize screen = f.screen()->size();
    if (screen.width() < 3840 || screen.height() < 2160)
        return cost;
    for (int i = 0; i < pairs; ++i) {
        const RunCost one = timedRun(f, 20);
        if (!waitFullScreen(f, scale, true))
            return cost;
        cost.scale = scale.scale();
        const RunCost full = timedRun(f, 20);
        if (!waitFullScreen(f, scale, false))
            return cost;
        cost.ratios.push_back(full.cpuShare / one.cpuShare);
        cost.shares.push_back(full.cpuShare);
    }
    cost.measured = true;
    return cost;
}

} // namespace

int main(int argc, char** argv) {
    TimingApp app(argc, argv);
    const std::unique_ptr<Form1> window = openRealWindow("bench_runs");
    if (!window)
        return 2;
    Form1& form = *window;

    app.form = &form;

    timedRun(form, 1); // warm the caches
    app.on = true;
    const RunCost plain = timedRun(form, 20);
    app.on = false;
    const std::vector<double> plainParts(std::begin(app.seconds), std::end(app.seconds));
    app.reset();
    tickAll(form);
    app.on = true;
    const RunCost ticked = timedRun(form, 20);
    app.on = false;
    const std::vector<double> tickedParts(std::begin(app.seconds), std::end(app.seconds));
    app.reset();
    // Back to back: the display server is still busy with one frame when the next one comes.
    const RunCost rushed = timedRun(form, 1);
    // The same six overlays on 6.25 times the device pixels.
    platform::WindowScale& scale = form.findChild<WindowKeys*>()->scale();
    scale.setZoom(2.5);
    QTest::qWait(300);
    app.on = true;
    const RunCost zoomed = timedRun(form, 20);
    app.on = false;
    const std::vector<double> zoomedParts(std::begin(app.seconds), std::end(app.seconds));
    app.reset();
    const double zoomedScale = scale.scale();
    scale.setZoom(1);
    QTest::qWait(300);

    const FullScreenCost full = fullScreenPairs(form, scale, 3);

    app.on = true;
    const RunCost bare = floorRun(form, app.floor);
    app.on = false;
    const double barePass = app.seconds[TimingApp::Pass];

    // The last frame must be on the X server, not only in Qt's backing store: Q's marker and the gap bar.
    QTest::qWait(100);
    const bool onScreen = near(screenPixel(form, 225, 216), platform::vbColor(0x00FFFF00)) &&
                          near(screenPixel(form, 282 + 470, 98 + 150), platform::vbColor(0x000000FF));

    const double median = percentile(ticked.frames, 0.5), p99 = percentile(ticked.frames, 0.99);
    std::printf("bench_runs: RunPQAuto on the real window (%s, Qt %s)\n\n",
                qPrintable(QGuiApplication::platformName()), qVersion());
    line("measure", "value", "goal", "", QStringLiteral("against, in this run"));
    std::printf("|%s|%s|%s|%s|%s|\n", QByteArray(60, '-').constData(), QByteArray(12, '-').constData(),
                QByteArray(10, '-').constData(), QByteArray(6, '-').constData(),
                QByteArray(48, '-').constData());
    const double plainShare = plain.cpuShare / bare.cpuShare, tickedShare = ticked.cpuShare / bare.cpuShare;
    const QString floorShare = QStringLiteral("floor's CPU share %1").arg(bare.cpuShare, 0, 'f', 4);
    const QString floorPass =
        QStringLiteral("floor's paint and flush %1 us").arg(barePass * 1e6 / kFrames, 0, 'f', 0);
    row("CPU share, no overlay / floor", plainShare, 3, "<= 1.25", plainShare <= 1.25, floorShare);
    row("CPU share, six overlays / floor", tickedShare, 3, "<= 1.6", tickedShare <= 1.6, floorShare);
    const double floorFrame = barePass * 1e6 / kFrames, medianCost = median / floorFrame;
    row("frame cost, six overlays, 20 ms, median / floor's pass", medianCost, 2, "<= 2", medianCost <= 2,
        QStringLiteral("%1 us against %2 us").arg(median, 0, 'f', 0).arg(floorFrame, 0, 'f', 0));
    row("frame cost, six overlays, 20 ms, p99 (us)", p99, 0, "<= 3000", p99 <= 3000, floorPass);
    const double zoomedMedian = percentile(zoomed.frames, 0.5), zoomCost = zoomedMedian / median;
    row("frame cost, six overlays, zoom 2.5 / zoom 1, median", zoomCost, 2, "<= 2", zoomCost <= 2,
        QStringLiteral("%1 us at 1, %2 us at ratio %3")
            .arg(median, 0, 'f', 0)
            .arg(zoomedMedian, 0, 'f', 0)
            .arg(zoomedScale));
    const double plainLate = plain.ratio - bare.ratio, tickedLate = ticked.ratio - bare.ratio;
    row("run time / ideal, no overlay, minus the floor's", plainLate, 4, "<= 0.005", plainLate <= 0.005);
    row("run time / ideal, six overlays, minus the floor's", tickedLate, 4, "<= 0.005", tickedLate <= 0.005);
    if (full.measured) {
        const double fullCost = percentile(full.ratios, 0.5);
        const auto [lo, hi] = std::minmax_element(full.ratios.begin(), full.ratios.end());
        row("CPU share, six overlays, F11 on 3840x2160 / 1:1", fullCost, 2, "<= 2", fullCost <= 2,
            QStringLiteral("median of %1 pairs (%2-%3), ratio %4")
                .arg(full.ratios.size())
                .arg(*lo, 0, 'f', 2)
                .arg(*hi, 0, 'f', 2)
                .arg(full.scale, 0, 'f', 3));
    } else {
        line("CPU share, six overlays, F11 on 3840x2160 / 1:1", "-", "<= 2", "n/a",
             QStringLiteral("needs a 3840x2160 screen and a window manager"));
    }
    info("  floor: bare widget, one box a frame, CPU share", bare.cpuShare, 4);
    info("  floor: bare widget, one box a frame, run time ratio", bare.ratio, 4);
    info("  CPU share, no overlay, 20 ms", plain.cpuShare, 4);
    info("  CPU share, six overlays, 20 ms", ticked.cpuShare, 4);
    info("  run time ratio, no overlay, 20 ms", plain.ratio, 4);
    info("  run time ratio, six overlays, 20 ms", ticked.ratio, 4);
    info("  frame cost, no overlay, 20 ms, median (us)", percentile(plain.frames, 0.5), 0);
    info("  frame cost, six overlays, 1 ms, median (us)", percentile(rushed.frames, 0.5), 0);
    info("  frame cost, six overlays, 1 ms, p99 (us)", percentile(rushed.frames, 0.99), 0);
    info("  frame cost, six overlays, zoom 2.5, 20 ms, p99 (us)", percentile(zoomed.frames, 0.99), 0);
    info("  CPU share, six overlays, zoom 2.5, 20 ms", zoomed.cpuShare, 4);
    if (full.measured)
        info("  CPU share, six overlays, F11 on 3840x2160, 20 ms, median", percentile(full.shares, 0.5), 4);
    info("  frames measured", double(ticked.frames.size()), 0);
    info("  gamen pixels repainted per frame, six overlays",
         double(ticked.gamenArea) / double(ticked.frames.size()), 0);
    info("  repaint passes (flushes) per frame, no overlay", double(plain.passes) / kFrames, 2);
    info("  repaint passes (flushes) per frame, six overlays", double(ticked.passes) / kFrames, 2);
    info("  paint events of the window and gamen per frame, six overlays", double(ticked.paints) / kFrames,
         2);
    // The breakdown, as means per frame. A pass paints the widgets and then flushes to X; what it
    // spends beyond the paint events is the backing store and the flush, MIT-SHM's round trip included.
    const auto breakdown = [&](const char* run, const RunCost& cost, const std::vector<double>& parts) {
        const double us = 1e6 / kFrames;
        double mean = 0;
        for (double v : cost.frames)
            mean += v;
        mean /= double(std::max<std::size_t>(1, cost.frames.size()));
        const double painted = parts[TimingApp::Window] + parts[TimingApp::Gamen] +
                               parts[TimingApp::TextBoxes] + parts[TimingApp::Others];
        std::printf("|   %-56s | %10s |          |      | %46s |\n", run, "", "");
        info("    frame, mean (us)", mean, 0);
        info("    the writes and the pump: frame - repaint pass (us)", mean - parts[TimingApp::Pass] * us, 0);
        info("    repaint pass (us)", parts[TimingApp::Pass] * us, 0);
        info("      paint: the window (us)", parts[TimingApp::Window] * us, 0);
        info("      paint: gamen (us)", parts[TimingApp::Gamen] * us, 0);
        info("      paint: the three text boxes (us)", parts[TimingApp::TextBoxes] * us, 0);
        info("      paint: other widgets (us)", parts[TimingApp::Others] * us, 0);
        info("      backing store and flush to X (us)", (parts[TimingApp::Pass] - painted) * us, 0);
    };
    breakdown("where a frame's time goes, no overlay, 20 ms", plain, plainParts);
    breakdown("where a frame's time goes, six overlays, 20 ms", ticked, tickedParts);
    breakdown("where a frame's time goes, six overlays, zoom 2.5, 20 ms", zoomed, zoomedParts);
    info("  floor: repaint pass, its paint and flush (us)", barePass * 1e6 / kFrames, 0);
    line("last frame read back from the X server", onScreen ? "yes" : "no", "yes", onScreen ? "ok" : "MISS");
    std::fflush(stdout);
    return 0;
}

#include "bench_runs.moc"
