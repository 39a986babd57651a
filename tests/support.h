#pragma once
// A window under test with a fake clock: waits advance the fake tick counter instead of sleeping,
// so whole runs play instantly, and a pump hook lets a test act at a chosen frame or pause.
#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "form1.h"
#include "runtime.h"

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
