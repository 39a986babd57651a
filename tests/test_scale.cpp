// The window on a projector at QT_SCALE_FACTOR=2: lines, labels and the picture are drawn at device
// resolution, not enlarged from a 1:1 picture (the pen surface: test_penscale.cpp).
#include <QApplication>
#include <QPainter>
#include <cmath>

#include "fonts.h"
#include "support.h"

namespace {

constexpr int kScale = 2;
const QPoint kGamen(282, 98); // gamen's client origin in window pixels

QRgb rgb(const QImage& img, int x, int y) {
    return img.pixel(x, y) & 0xFFFFFF;
}

QString hex(QRgb c) {
    return QStringLiteral("%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// The colours met from `from` (device pixels) in steps of `step`, as "colour x count" runs.
QStringList runs(const QImage& img, QPoint from, QPoint step, int count) {
    QStringList out;
    QRgb last = 0;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const QPoint p = from + step * i;
        const QRgb c = rgb(img, p.x(), p.y());
        if (n > 0 && c != last) {
            out << QStringLiteral("%1x%2").arg(hex(last)).arg(n);
            n = 0;
        }
        last = c;
        ++n;
    }
    out << QStringLiteral("%1x%2").arg(hex(last)).arg(n);
    return out;
}

QImage grabImage(Form1& f) {
    QImage img = f.grab().toImage().convertToFormat(QImage::Format_RGB32);
    img.setDevicePixelRatio(1); // address it in device pixels
    return img;
}

// Anti-aliased text has a rim of blended pixels around its solid strokes. Drawn at device resolution
// the rim is about one device pixel wide; enlarged smoothly from a 1:1 picture it is about two.
// Returns rim pixels per solid pixel of `fore`.
double rimPerSolid(const QImage& img, QColor fore, QColor back) {
    int solid = 0, rim = 0;
    const auto near = [](QRgb c, QColor want) {
        return std::abs(qRed(c) - want.red()) + std::abs(qGreen(c) - want.green()) +
                   std::abs(qBlue(c) - want.blue()) <=
               12;
    };
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (near(c, fore))
                ++solid;
            else if (!near(c, back))
                ++rim;
        }
    return solid ? double(rim) / solid : 1e9;
}

// Enlarged without smoothing, a 1:1 picture is made of uniform 2 x 2 blocks. Returns the share of
// blocks that are not uniform among those that are not all `back`.
double unevenBlocks(const QImage& img, QColor back) {
    int blocks = 0, uneven = 0;
    for (int y = 0; y + 1 < img.height(); y += 2)
        for (int x = 0; x + 1 < img.width(); x += 2) {
            const QRgb a = rgb(img, x, y), b = rgb(img, x + 1, y), c = rgb(img, x, y + 1),
                       d = rgb(img, x + 1, y + 1);
            const QRgb bg = back.rgb() & 0xFFFFFF;
            if (a == bg && b == bg && c == bg && d == bg)
                continue;
            ++blocks;
            if (!(a == b && b == c && c == d))
                ++uneven;
        }
    return blocks ? double(uneven) / blocks : 0;
}

} // namespace

class Scale : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        platform::registerFontSubstitutes();
        QCOMPARE(qApp->devicePixelRatio(), qreal(kScale));
    }

    void grabIsDeviceSized() {
        Harness h;
        const QPixmap shot = h.form->grab();
        QCOMPARE(shot.size(), QSize(1024 * kScale, 687 * kScale));
        QCOMPARE(shot.devicePixelRatio(), qreal(kScale));
    }

    void gridLinesOnDevicePixels_data() {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("at");     // the line's x (vertical) or y (horizontal), gamen pixels
        QTest::addColumn<int>("width");  // BorderWidth
        QTest::addColumn<int>("across"); // where the line is crossed, gamen pixels
        QTest::addRow("Line8(1), 5 minutes") << true << 120 << 2 << 480;
        QTest::addRow("Line8(7), 35 minutes") << true << 420 << 2 << 300;
        QTest::addRow("Line8(13), 65 minutes") << true << 720 << 2 << 480;
        QTest::addRow("Line8(0), distance axis") << true << 70 << 4 << 480;
        QTest::addRow("Line7(1), 400 m") << false << 454 << 2 << 95;
        QTest::addRow("Line7(9), 3600 m") << false << 54 << 2 << 645;
        QTest::addRow("Line7(0), time axis") << false << 504 << 4 << 95;
    }
    void gridLinesOnDevicePixels() {
        // Solid grey, width x scale device pixels wide, centred on the line, white on both sides.
        QFETCH(bool, vertical);
        QFETCH(int, at);
        QFETCH(int, width);
        QFETCH(int, across);
        Harness h;
        const QImage img = grabImage(*h.form);
        const int margin = 3 * kScale;
        const int first = at - width / 2; // the first gamen pixel the line covers
        const QPoint along = vertical ? QPoint(1, 0) : QPoint(0, 1);
        const QPoint startGamen = vertical ? QPoint(first, across) : QPoint(across, first);
        const QPoint start = (kGamen + startGamen) * kScale - along * margin;
        const QStringList want{QStringLiteral("ffffffx%1").arg(margin),
                               QStringLiteral("c0c0c0x%1").arg(width * kScale),
                               QStringLiteral("ffffffx%1").arg(margin)};
        QCOMPARE(runs(img, start, along, width * kScale + 2 * margin), want);
    }

    void labelsDrawnAtDeviceResolution_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("fore");
        QTest::addColumn<QColor>("back");
        QTest::addRow("title, in the window") << "Label6" << QColor(Qt::white) << QColor(0, 128, 0);
        QTest::addRow("minute numbers, in gamen") << "Label13" << QColor(Qt::black) << QColor(Qt::white);
        QTest::addRow("palette row, 9 pt bold") << "Label4(2)" << QColor(Qt::black) << QColor(Qt::white);
    }
    void labelsDrawnAtDeviceResolution() {
        // Compared with the same window drawn 1:1 and enlarged: finer than enlarged without smoothing,
        // sharper than enlarged with it.
        QFETCH(QString, label);
        QFETCH(QColor, fore);
        QFETCH(QColor, back);
        Harness h;
        Form1& f = *h.form;
        const QImage big = grabImage(f);
        QImage one(1024, 687, QImage::Format_RGB32);
        one.setDevicePixelRatio(1);
        f.render(&one);
        platform::Label& l = label == "Label6" ? f.Label6 : label == "Label13" ? f.Label13 : f.Label4(2);
        QRectF r = l.boundingRect();
        if (&l != &f.Label6)
            r.translate(kGamen);
        const QRect at = r.toAlignedRect();
        const QImage shown = big.copy(QRect(at.topLeft() * kScale, at.size() * kScale));
        const QImage smooth =
            one.copy(at).scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double rimShown = rimPerSolid(shown, fore, back), rimSmooth = rimPerSolid(smooth, fore, back);
        const double uneven = unevenBlocks(shown, back);
        QVERIFY2(uneven > 0.3, qPrintable(QStringLiteral("%1 of the 2 x 2 blocks uneven").arg(uneven)));
        QVERIFY2(
            rimShown < 0.75 * rimSmooth,
            qPrintable(QStringLiteral("rim/solid %1, enlarged smoothly %2").arg(rimShown).arg(rimSmooth)));
    }

    void pictureScaledOnceFromItsSource() {
        // The 120 x 71 landscape goes straight to its 304 x 186 device pixels, not through 152 x 93.
        Harness h;
        const QImage img = grabImage(*h.form);
        const QRect device(120 * kScale, 108 * kScale, 152 * kScale, 93 * kScale);
        const QImage shown = img.copy(device);
        const QImage once = Landscape()
                                .scaled(device.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
        const QImage twice = Landscape()
                                 .scaled(152, 93, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .scaled(device.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB32);
        const auto distance = [&](const QImage& a) {
            double sum = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb p = a.pixel(x, y), q = shown.pixel(x, y);
                    sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                           std::abs(qBlue(p) - qBlue(q));
                }
            return sum / (a.width() * a.height());
        };
        const double dOnce = distance(once), dTwice = distance(twice);
        QVERIFY2(
            dOnce < 0.5 * dTwice,
            qPrintable(QStringLiteral("mean distance %1 from one step, %2 from two").arg(dOnce).arg(dTwice)));
    }
};

int main(int argc, char** argv) {
    return runAtScale<Scale>(kScale, argc, argv);
}

#include "test_scale.moc"
