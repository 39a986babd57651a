// Single pixels of the screen against colours written down by hand: the 3-D edges of a button, a
// frame, a text box and the graph's sunken border, and the overlays that lie on the grid. A wrong
// edge or a wrong stacking is drawn the same by a full repaint as by a partial one, so the screen
// checks that compare the two cannot see it. The colours were checked once by eye on a screenshot at
// 1 and at 1.25; each point is the centre of a program pixel, which at a fractional scale lands on
// a device pixel that the pixel covers whole. Run at 1 and, as a further registration, at 1.25.
#include <QApplication>
#include <cmath>

#include "support.h"

namespace {

// The control a row names, and where it lies in the window.
QWidget* control(Form1& f, const QString& name) {
    if (name == "Command2")
        return f.Command2.widget();
    if (name == "Frame1")
        return f.Frame1.widget();
    if (name == "Text1")
        return f.Text1.widget();
    if (name == "gamen")
        return &f.gamen;
    return f.gamen.client(); // "graph": the picture inside gamen's border
}

// The colours of the device pixels that program pixel p of w covers, each once: one at 1, up to
// four at a fractional scale, where a line one program pixel wide is drawn on one or two device
// pixels, and a neighbour may take the pixel it shares.
QStringList colorsAt(Form1& f, const QWidget* w, QPoint p) {
    const QImage screen = shown(f);
    const qreal dpr = f.devicePixelRatioF();
    const QRectF area(QPointF(w->mapTo(&f, p)) * dpr, QSizeF(dpr, dpr));
    QStringList out;
    for (int y = int(std::floor(area.top() + 1e-9)); y < int(std::ceil(area.bottom() - 1e-9)); ++y)
        for (int x = int(std::floor(area.left() + 1e-9)); x < int(std::ceil(area.right() - 1e-9)); ++x) {
            const QString c = QString::number(screen.pixel(x, y) & 0xFFFFFF, 16).rightJustified(6, '0');
            if (!out.contains(c))
                out << c;
        }
    return out;
}

void addRows(const char* control, std::initializer_list<std::tuple<const char*, QPoint, QRgb>> rows) {
    for (const auto& [where, at, rgb] : rows)
        QTest::addRow("%s, %s", control, where) << QString(control) << at << rgb;
}

} // namespace

class Pixels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Form1::SetUpApplication(); }

    void edges_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QPoint>("at"); // in the control's own pixels
        QTest::addColumn<QRgb>("rgb");
        // 97 × 41, face 80FFFF: white and black outside, its face lighter and dark grey inside.
        addRows("Command2", {{"face", {10, 10}, 0x80FFFF},
                             {"outer left", {0, 20}, 0xFFFFFF},
                             {"outer top", {48, 0}, 0xFFFFFF},
                             {"outer right", {96, 20}, 0x000000},
                             {"outer bottom", {48, 40}, 0x000000},
                             {"inner left", {1, 20}, 0x99FFFF},
                             {"inner top", {48, 1}, 0x99FFFF},
                             {"inner right", {95, 20}, 0x696969},
                             {"inner bottom", {48, 39}, 0x696969}});
        // 113 × 137 on the header's green: a grey line with a white one below and right of it.
        addRows("Frame1", {{"inside", {56, 130}, 0xC0FFC0},
                           {"left grey", {0, 70}, 0xA0A0A0},
                           {"left white", {1, 70}, 0xFFFFFF},
                           {"right grey", {111, 70}, 0xA0A0A0},
                           {"right white", {112, 70}, 0xFFFFFF},
                           {"bottom grey", {56, 135}, 0xA0A0A0},
                           {"bottom white", {56, 136}, 0xFFFFFF}});
        // 81 × 33: two pixels of grey above and left, of light grey below and right, a white face.
        addRows("Text1", {{"face", {6, 16}, 0xFFFFFF},
                          {"left", {0, 16}, 0xA0A0A0},
                          {"left, inner", {1, 16}, 0xA0A0A0},
                          {"top", {40, 0}, 0xA0A0A0},
                          {"right", {80, 16}, 0xF0F0F0},
                          {"right, inner", {79, 16}, 0xF0F0F0},
                          {"bottom", {40, 32}, 0xF0F0F0},
                          {"bottom, inner", {40, 31}, 0xF0F0F0}});
        // 729 × 577, sunken: grey then dark grey above and left, white then light grey below and right.
        addRows("gamen", {{"left", {0, 288}, 0xA0A0A0},
                          {"left, inner", {1, 288}, 0x696969},
                          {"top", {364, 0}, 0xA0A0A0},
                          {"top, inner", {364, 1}, 0x696969},
                          {"right", {728, 288}, 0xFFFFFF},
                          {"right, inner", {727, 288}, 0xE3E3E3},
                          {"bottom", {364, 576}, 0xFFFFFF},
                          {"bottom, inner", {364, 575}, 0xE3E3E3}});
    }
    void edges() {
        QFETCH(QString, control);
        QFETCH(QPoint, at);
        QFETCH(QRgb, rgb);
        Harness h;
        Form1& f = *h.form;
        QCoreApplication::processEvents();
        const QStringList seen = colorsAt(f, ::control(f, control), at);
        const QString want = QString::number(rgb, 16).rightJustified(6, '0');
        QVERIFY2(seen.contains(want),
                 qPrintable(QStringLiteral("shows %1, not %2").arg(seen.join(' '), want)));
    }

    // At the 5.0 stop of a manual run with the gap bar and the time line on: both stand on the grid's
    // line of 5 minutes and cross the lines of 200 m and 400 m, and lie over them.
    void overlaysOverTheGrid_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QRgb>("rgb");
        addRows("graph", {{"time line over 800 m", {120, 404}, 0x00C000},
                          {"time line on 5 minutes", {120, 300}, 0x00C000},
                          {"gap bar over 400 m", {120, 454}, 0xFF0000},
                          {"gap bar on 5 minutes", {120, 460}, 0xFF0000},
                          {"the grid beside them", {126, 404}, 0xC0C0C0}});
    }
    void overlaysOverTheGrid() {
        QFETCH(QString, control);
        QFETCH(QPoint, at);
        QFETCH(QRgb, rgb);
        Harness h;
        Form1& f = *h.form;
        PauseSpy spy;
        QStringList seen;
        h.onPump = [&](Form1& form) {
            if (!spy.paused())
                return;
            if (seen.isEmpty() && form.Text1.Text() == " 5.0") {
                Harness::toggle(form.Check2);
                Harness::toggle(form.Check3);
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                seen = colorsAt(form, ::control(form, control), at);
            }
            Harness::click(form.Command6);
        };
        Harness::click(f.Command5);
        // Both overlays are three pixels wide: the program pixel in their middle is theirs alone.
        const QString want = QString::number(rgb, 16).rightJustified(6, '0');
        QCOMPARE(seen, QStringList{want});
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Pixels test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_pixels.moc"
