// The classroom keys on the real window under X: what the drawing record holds after 1,000 strokes,
// what Ctrl+Z costs with them on the canvas, and (with a scale) what zooming costs.
// Run through bench/run.sh, which provides the X server.
#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <vector>

#include "form1.h"
#include "keys.h"
#include "realwindow.h"
#include "seams.h"

namespace {

// A hand-written looking stroke of `moves` moves somewhere on the free part of the canvas.
std::vector<QPointF> strokeAt(int i, int moves) {
    std::vector<QPointF> pts;
    const double cx = 150 + (i * 37) % 500, cy = 100 + (i * 53) % 380;
    for (int k = 0; k <= moves; ++k) {
        const double t = k * 0.1;
        pts.emplace_back(std::round(cx + 40 * std::sin(t * 1.7 + i)),
                         std::round(cy + 25 * std::sin(t * 2.3)));
    }
    return pts;
}

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Rim pixels per solid pixel of the title's white text on its green: anti-aliased text drawn at the
// screen's resolution keeps a rim about a device pixel wide; a 1:1 picture enlarged has a wider one.
double rimPerSolid(const QImage& img) {
    int solid = 0, rim = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 243 && c.green() > 243 && c.blue() > 243)
                ++solid;
            else if (!(c.red() < 12 && std::abs(c.green() - 128) < 12 && c.blue() < 12))
                ++rim;
        }
    return solid ? double(rim) / solid : 0;
}

// The title's text, 8 to 138 x 12 to 40 program pixels, as the X server shows it.
QImage title(Form1& f) {
    const qreal s = f.devicePixelRatioF();
    QImage img = f.screen()->grabWindow(f.winId(), 12, 12, 120, 28).toImage();
    return img.copy(0, 0, int(120 * s), int(28 * s));
}

struct RunCost {
    double wallPerFrame, cpuPerFrame; // ms
};

// An automatic P-and-Q run at 1 ms a frame with every overlay on: 535 frames.
RunCost timedRun(Form1& f) {
    for (platform::CheckBox* c : {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6})
        if (c->Value == 0)
            QTest::mouseClick(c->box(), Qt::LeftButton, {}, QPoint(8, 8));
    f.Combo1.Text = QStringLiteral("1");
    QElapsedTimer t;
    const double cpu0 = cpuSeconds();
    t.start();
    QTest::mouseClick(f.Command2.button(), Qt::LeftButton);
    const double wall = double(t.nsecsElapsed()) / 1e6, cpu = (cpuSeconds() - cpu0) * 1e3;
    return {wall / 535, cpu / 535};
}

void row(const char* what, const QString& value) {
    std::printf("| %-56s | %12s |\n", what, qPrintable(value));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::unique_ptr<Form1> window = openRealWindow("bench_keys");
    if (!window)
        return 2;
    Form1& form = *window;
    platform::Container& canvas = *form.gamen.client();
    Pointer p{form};

    WindowKeys& keys = *form.findChild<WindowKeys*>();
    const auto zoomTo = [&](qreal z) {
        QElapsedTimer t;
        t.start();
        keys.scale().setZoom(z);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return double(t.nsecsElapsed()) / 1e6;
    };
    const double emptyUp = zoomTo(2.5), emptyDown = zoomTo(1);
    QTest::qWait(300);

    constexpr int kStrokes = 1000, kMoves = 60;
    const long rssBefore = residentKiB();
    for (int i = 0; i < kStrokes; ++i) {
        static const int entries[] = {0, 4, 2, 6, 3, 7};
        if (i % 50 == 0)
            QTest::mouseClick(form.Option1(entries[(i / 50) % 6]).radio(), Qt::LeftButton, {},
                              QPoint(6, form.Option1(0).radio()->height() / 2));
        p.stroke(strokeAt(i, kMoves));
    }
    QTest::qWait(100);
    const long rssAfter = residentKiB();
    const platform::Drawing& record = canvas.drawing();

    std::vector<double> undoMs;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        canvas.UndoDrawing();
        QCoreApplication::processEvents();
        undoMs.push_back(double(t.nsecsElapsed()) / 1e6);
        canvas.RedoDrawing();
        QCoreApplication::processEvents();
    }

    // Zoom: the time a step takes with those strokes on the canvas, then a run at 1 and at 2.5.
    const QImage titleAt1 = title(form);
    const double toOneQuarter = zoomTo(1.25), toTwoAndHalf = zoomTo(2.5);
    QTest::qWait(300);
    const QImage titleAt25 = title(form);
    const double backToOne = zoomTo(1);
    QTest::qWait(300);
    const RunCost at1 = timedRun(form);
    zoomTo(2.5);
    QTest::qWait(300);
    const RunCost at25 = timedRun(form);
    zoomTo(1);
    const QImage enlarged =
        titleAt1.scaled(titleAt25.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    std::printf("bench_keys: the drawing record and Ctrl+Z on the real window (%s, Qt %s)\n\n",
                qPrintable(QGuiApplication::platformName()), qVersion());
    std::printf("| %-56s | %12s |\n", "measure", "value");
    std::printf("|%s|%s|\n", QByteArray(58, '-').constData(), QByteArray(14, '-').constData());
    row("strokes drawn, moves each", QStringLiteral("%1 x %2").arg(kStrokes).arg(kMoves));
    row("segments held", QString::number(platform::Probe::segmentCount(record)));
    row("record, bytes (KiB)", QString::number(double(platform::Probe::bytes(record)) / 1024, 'f', 0));
    row("  per stroke (bytes)", QString::number(double(platform::Probe::bytes(record)) / kStrokes, 'f', 0));
    row("picture of the steps out of reach of Ctrl+Z (KiB)",
        QString::number(double(platform::Probe::pictureBytes(record)) / 1024, 'f', 0));
    row("resident memory grown while drawing (KiB)", QString::number(rssAfter - rssBefore));
    row("bound: segments before the oldest are flattened", QString::number(platform::Drawing::kMaxSegments));
    row("  record at the bound (MiB)",
        QString::number(double(platform::Drawing::kMaxSegments * sizeof(platform::Segment)) / (1 << 20), 'f',
                        1));
    row("steps that Ctrl+Z can take back", QString::number(record.undoDepth()));
    row("Ctrl+Z with 1,000 strokes on the canvas, median (ms)", QString::number(median(undoMs), 'f', 1));
    row("zoom 1 -> 2.5, nothing drawn (ms)", QString::number(emptyUp, 'f', 0));
    row("zoom 2.5 -> 1, nothing drawn (ms)", QString::number(emptyDown, 'f', 0));
    row("zoom 1 -> 1.25 with the 1,000 strokes (ms)", QString::number(toOneQuarter, 'f', 0));
    row("zoom 1.25 -> 2.5 (ms)", QString::number(toTwoAndHalf, 'f', 0));
    row("zoom 2.5 -> 1 (ms)", QString::number(backToOne, 'f', 0));
    row("title at 2.5, rim/solid on the X server", QString::number(rimPerSolid(titleAt25), 'f', 2));
    row("  the 1:1 title enlarged 2.5 times, rim/solid", QString::number(rimPerSolid(enlarged), 'f', 2));
    row("run, six overlays, 1 ms a frame, at 1: wall per frame (ms)",
        QString::number(at1.wallPerFrame, 'f', 2));
    row("  CPU per frame at 1 (ms)", QString::number(at1.cpuPerFrame, 'f', 2));
    row("  at 2.5: wall per frame (ms)", QString::number(at25.wallPerFrame, 'f', 2));
    row("  CPU per frame at 2.5 (ms)", QString::number(at25.cpuPerFrame, 'f', 2));
    return 0;
}
