#pragma once
// A window under test with a fake clock: waits advance the fake tick counter instead of sleeping,
// so whole runs play instantly, and a pump hook lets a test act at a chosen frame or pause.
#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "access.h"
#include "classroom.h"
#include "form1.h"
#include "hold.h"
#include "runtime.h"
#include "seams.h"

struct Harness {
    std::unique_ptr<Form1> form;
    std::uint32_t tick = 0;
    int pumps = 0;
    std::int64_t waited = 0; // every wait of the fake clock, summed, in milliseconds
    // Called on every PumpEvents; return nothing, act on the form (press "次", tick a box...).
    std::function<void(Form1&)> onPump;

    explicit Harness(std::uint32_t startTick = 0) : tick(startTick) {
        platform::setRuntimeHooks({
            .tick = [this] { return tick; },
            .onPump =
                [this] {
                    ++pumps;
                    if (onPump) {
                        auto hook = onPump; // the hook may replace itself
                        hook(*form);
                    }
                },
            .wait =
                [this](std::int64_t ms) {
                    const std::int64_t step = ms > 0 ? ms : 1;
                    waited += step;
                    tick += std::uint32_t(step);
                },
        });
        form = std::make_unique<Form1>();
        addClassroom(*form);
        form->show();
        (void)QTest::qWaitForWindowExposed(form.get());
    }
    ~Harness() {
        form.reset();
        platform::setRuntimeHooks({});
    }

    // Real clicks, as a user makes them.
    static void click(platform::CommandButton& b) { QTest::mouseClick(b.button(), Qt::LeftButton); }
    static void toggle(platform::CheckBox& c) {
        QTest::mouseClick(c.box(), Qt::LeftButton, {}, QPoint(8, 8));
    }
};

// A class that lets manual runs go on: "次" is pressed whenever a run has stood at the same time
// text for a few pumps. `each` acts on every pump besides.
struct GoesOnAtStops : Harness {
    QString lastText;
    int same = 0;
    std::function<void(Form1&)> each;
    GoesOnAtStops() {
        onPump = [this](Form1& f) {
            const QString t = f.Text1.Text;
            same = t == lastText ? same + 1 : 0;
            lastText = t;
            if (same == 5 && f.Command6.Enabled)
                click(f.Command6);
            if (each)
                each(f);
        };
    }
};

// QTEST_MAIN for a window enlarged by QT_SCALE_FACTOR, set before the application reads it, as a
// teacher's shell would set it.
template <class Test> int runAtScale(double scale, int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

// The backing store as the repaints left it, in device pixels. Read from its image, never grab(),
// which repaints the whole widget; and not the offscreen platform's grabWindow, which on a scaled
// screen clips to a quarter of the window.
inline QImage shown(QWidget& w) {
    QPaintDevice* device = w.backingStore()->paintDevice();
    if (device->devType() != QInternal::Image)
        return {};
    QImage img = static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32);
    img.setDevicePixelRatio(1);
    return img;
}

// The same window repainted whole, in one rectangle, on a surface of its own: every container and
// child painted afresh into a new image, as the backing store holds it. Not repaint(): that leaves
// out opaque children (the picture boxes' containers), which would then be compared with themselves.
inline QImage freshRepaint(QWidget& w) {
    const qreal dpr = w.devicePixelRatioF();
    const QImage screen = shown(w); // its size in device pixels, as the platform rounds it
    QImage img(screen.isNull() ? QSize(int(std::ceil(w.width() * dpr)), int(std::ceil(w.height() * dpr)))
                               : screen.size(),
               QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::magenta); // what nothing paints shows
    w.render(&img, {}, {}, QWidget::DrawWindowBackground | QWidget::DrawChildren);
    img.setDevicePixelRatio(1);
    return img;
}

// Repaints every widget of the window on the screen, opaque ones included.
inline void repaintAll(QWidget& w) {
    w.repaint();
    for (QWidget* child : w.findChildren<QWidget*>())
        if (child->isVisible() && child->testAttribute(Qt::WA_OpaquePaintEvent))
            child->repaint();
}

struct Difference {
    int pixels = 0; // differing by more than the tolerance
    int any = 0;    // differing at all
    int worst = 0;  // largest difference of one channel, 0..255
    QRect where;    // device pixels, of those beyond the tolerance
};

inline Difference compare(const QImage& a, const QImage& b, int tolerance = 0) {
    Difference d;
    if (a.size() != b.size()) {
        d.pixels = -1;
        return d;
    }
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        if (std::memcmp(pa, pb, std::size_t(a.width()) * sizeof(QRgb)) == 0)
            continue;
        for (int x = 0; x < a.width(); ++x) {
            if (((pa[x] ^ pb[x]) & 0xFFFFFF) == 0)
                continue;
            const int level =
                std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                          std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            ++d.any;
            d.worst = std::max(d.worst, level);
            if (level <= tolerance)
                continue;
            ++d.pixels;
            d.where |= QRect(x, y, 1, 1);
        }
    }
    return d;
}

inline QString describe(const Difference& d) {
    if (d.pixels < 0)
        return QStringLiteral("sizes differ");
    return QStringLiteral(
               "%1 pixels differ (%2 at all), by up to %3 levels, within %4,%5 %6x%7 (device pixels)")
        .arg(d.pixels)
        .arg(d.any)
        .arg(d.worst)
        .arg(d.where.x())
        .arg(d.where.y())
        .arg(d.where.width())
        .arg(d.where.height());
}

// A child's box padded by a program pixel, in the device pixels of its window's picture at dpr.
inline QRect devicePixelsAround(const QWidget* w, qreal dpr) {
    const QRectF r = QRectF(w->geometry()).adjusted(-1, -1, 1, 1);
    return QRect(QPoint(int(std::floor(r.left() * dpr)), int(std::floor(r.top() * dpr))),
                 QPoint(int(std::ceil(r.right() * dpr)) - 1, int(std::ceil(r.bottom() * dpr)) - 1));
}

// Tells whether the run has waited at a stop (a wait without a deadline) since it was last asked.
struct PauseSpy {
    bool waited = false;
    bool paused() { return std::exchange(waited, false); }
    PauseSpy() {
        platform::RuntimeHooks hooks = platform::runtimeHooks();
        hooks.wait = [this, wait = hooks.wait](std::int64_t ms) {
            waited = ms < 0;
            wait(ms);
        };
        platform::setRuntimeHooks(hooks);
    }
};

// The run buttons by their number: 1 and 2 automatic, 4 and 5 manual; P alone, then P and Q.
inline platform::CommandButton& runButton(Form1& f, int n) {
    switch (n) {
    case 1:
        return f.Command1;
    case 2:
        return f.Command2;
    case 4:
        return f.Command4;
    default:
        return f.Command5;
    }
}

// The additions that listen to a window, as addClassroom made them.
template <class Addition> Addition& additionOf(const Form1& f) {
    return *f.findChild<Addition*>(QString(), Qt::FindDirectChildrenOnly);
}
inline bool held(const Form1& f) {
    return additionOf<RunHold>(f).held();
}

// Smoothed slanted lines drawn in cut pieces land on the rasterizer's sub-pixel grid a little
// differently from the whole line: a few levels at their rims, never more than this.
constexpr int kCutTolerance = 8;
