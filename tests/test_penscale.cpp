// The pen at QT_SCALE_FACTOR=2, drawn with the pointer: the surface has device resolution, strokes
// are as many device pixels wide as the pen's width times two with hard edges, and half-pixel
// pointer positions land half a pixel apart.
#include <QApplication>

#include "pointer.h"
#include "support.h"

namespace {

constexpr int kScale = 2;

QRgb at(const QImage& img, int x, int y) {
    return img.pixel(x, y) & 0xFFFFFF;
}

// Down device column x over [y0, y1]: where the one run of non-white starts, its length and
// whether every pixel is exactly `colour` or white.
struct Run {
    int top = -1, length = 0;
    bool clean = true;
};
Run runDown(const QImage& img, int x, int y0, int y1, QRgb colour) {
    Run r;
    for (int y = y0; y <= y1; ++y) {
        const QRgb c = at(img, x, y);
        if (c == 0xFFFFFF)
            continue;
        if (c != colour || (r.top >= 0 && y != r.top + r.length))
            r.clean = false;
        if (r.top < 0)
            r.top = y;
        ++r.length;
    }
    return r;
}

QImage device(const QImage& img) {
    QImage d = img.convertToFormat(QImage::Format_RGB32);
    d.setDevicePixelRatio(1);
    return d;
}

void choose(platform::OptionButton& option) {
    QTest::mouseClick(option.radio(), Qt::LeftButton, {}, QPoint(6, option.radio()->height() / 2));
}

} // namespace

class PenScale : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), qreal(kScale)); }

    void surfaceHasDevicePixels() {
        Harness h;
        const QImage& s = h.form->gamen.client()->surface();
        QCOMPARE(h.form->gamen.client()->size(), QSize(725, 573));
        QCOMPARE(s.size(), QSize(1450, 1146));
        QCOMPARE(s.devicePixelRatio(), qreal(kScale));
    }

    // In the surface and on screen (the canvas grabbed at device resolution) alike.
    void strokeWidthInDevicePixels_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<uint>("colour");
        QTest::addColumn<int>("devicePixels");
        QTest::addRow("thin red") << 0 << 0xFF0000u << 6;
        QTest::addRow("thick blue") << 6 << 0x0000FFu << 12;
    }
    void strokeWidthInDevicePixels() {
        QFETCH(int, entry);
        QFETCH(uint, colour);
        QFETCH(int, devicePixels);
        Harness h;
        Form1& f = *h.form;
        choose(f.Option1(entry));
        Pointer(f).drag({{200, 280}, {230, 280}, {260, 280}}); // between two grid lines
        const QImage surface = device(f.gamen.client()->surface());
        const QImage shown = device(f.gamen.client()->grab().toImage());
        for (const QImage* img : {&surface, &shown})
            for (int x : {420, 421, 460, 501}) {
                const Run r = runDown(*img, x, 530, 590, colour);
                QVERIFY2(r.clean, qPrintable(QStringLiteral("blended pixels in device column %1").arg(x)));
                QCOMPARE(r.length, devicePixels);
            }
    }

    // The eraser clears a band as many device pixels wide as its width times two.
    void eraserInDevicePixels() {
        Harness h;
        Form1& f = *h.form;
        Pointer p(f);
        choose(f.Option1(4));
        p.drag({{400, 150}, {400, 350}});
        choose(f.Option1(7));
        p.drag({{380, 250}, {420, 250}});
        const QImage s = device(f.gamen.client()->surface());
        int white = 0;
        for (int y = 300; y <= 700; ++y)
            white += at(s, 800, y) == 0xFFFFFF;
        QCOMPARE(white, 25 * kScale);
        QCOMPARE(at(s, 800, 300), 0xFF0000u);
        QCOMPARE(at(s, 800, 700), 0xFF0000u);
    }

    // A pointer half a logical pixel lower is one device pixel lower on the surface.
    void halfPixelPositionsKept() {
        Harness h;
        Form1& f = *h.form;
        Pointer p(f);
        p.drag({{200, 300}, {260, 300}});
        p.drag({{200, 350.5}, {260, 350.5}});
        QCOMPARE(f.lastY, 350.5f);
        const QImage s = device(f.gamen.client()->surface());
        const Run whole = runDown(s, 460, 560, 640, 0xFF0000);
        const Run half = runDown(s, 460, 660, 740, 0xFF0000);
        QCOMPARE(whole.length, 6);
        QCOMPARE(half.length, 6);
        QCOMPARE(half.top - whole.top, 101);
    }
};

int main(int argc, char** argv) {
    return runAtScale<PenScale>(kScale, argc, argv);
}

#include "test_penscale.moc"
