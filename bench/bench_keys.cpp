// The classroom keys on the real window under X: what the drawing record holds after 1,000 strokes,
// what Ctrl+Z costs with them on the canvas, and (with a scale) what zooming costs.
// Run through bench/run.sh, which provides the X server.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "form1.h"
#include "realwindow.h"

namespace {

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

// A hand-written looking stroke of `moves` moves somewhere on the free part of the canvas.
std::vector<QPointF> strokeAt(int i, int moves) {
    std::vector<QPointF> pts;
    const double cx = 150 + (i * 37) % 500, cy = 100 + (i * 53) % 380;
    for (int k = 0; k <= moves; ++k) {
        const double t = k * 0.1;
        pts.emplace_back(std::round(cx + 40 * std::sin(t * 1.7 + i)), std::round(cy + 25 * std::sin(t * 2.3)));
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

void row(const char* what, const QString& value) { std::printf("| %-56s | %12s |\n", what, qPrintable(value)); }

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::unique_ptr<Form1> window = openRealWindow("bench_keys");
    if (!window)
        return 2;
    Form1& form = *window;
    platform::Container& canvas = *form.gamen.client();
    Pointer p{form};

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

    std::printf("bench_keys: the drawing record and Ctrl+Z on the real window (%s, Qt %s)\n\n",
                qPrintable(QGuiApplication::platformName()), qVersion());
    std::printf("| %-56s | %12s |\n", "measure", "value");
    std::printf("|%s|%s|\n", QByteArray(58, '-').constData(), QByteArray(14, '-').constData());
    row("strokes drawn, moves each", QStringLiteral("%1 x %2").arg(kStrokes).arg(kMoves));
    row("segments held", QString::number(record.segmentCount()));
    row("record, bytes (KiB)", QString::number(double(record.bytes()) / 1024, 'f', 0));
    row("  per stroke (bytes)", QString::number(double(record.bytes()) / kStrokes, 'f', 0));
    row("picture of the steps out of reach of Ctrl+Z (KiB)", QString::number(double(record.pictureBytes()) / 1024, 'f', 0));
    row("resident memory grown while drawing (KiB)", QString::number(rssAfter - rssBefore));
    row("bound: segments before the oldest are flattened", QString::number(platform::Drawing::kMaxSegments));
    row("  record at the bound (MiB)",
        QString::number(double(platform::Drawing::kMaxSegments * sizeof(platform::Segment)) / (1 << 20), 'f', 1));
    row("steps that Ctrl+Z can take back", QString::number(record.undoDepth()));
    row("Ctrl+Z with 1,000 strokes on the canvas, median (ms)", QString::number(median(undoMs), 'f', 1));
    return 0;
}
