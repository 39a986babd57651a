// The pen on gamen, driven through the window like a real pointer: strokes, palette, eraser, the
// right-button wipe, blocked presses, capture outside the canvas, touch, the pen inside runs, and
// how much each move repaints.
#include <QMouseEvent>
#include <QPointingDevice>
#include <QRadioButton>
#include <QTouchEvent>

#include "colors.h"
#include "pointer.h"
#include "support.h"

namespace {

constexpr QRgb kWhite = 0xFFFFFF, kRed = 0xFF0000;

QRgb at(const QImage& img, int x, int y) {
    return img.pixel(x, y) & 0xFFFFFF;
}

bool blank(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (at(img, x, y) != kWhite)
                return false;
    return true;
}

// Any ink within a pixel of the point.
bool inked(const QImage& img, QPoint p) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (at(img, p.x() + dx, p.y() + dy) != kWhite)
                return true;
    return false;
}

// Down column x from y0 to y1: the one run of non-white pixels, which must be of a single colour.
struct Run {
    int length = 0;
    QRgb colour = kWhite;
    bool clean = true; // one run, one colour
};
Run runDown(const QImage& img, int x, int y0, int y1) {
    Run r;
    bool ended = false;
    for (int y = y0; y <= y1; ++y) {
        const QRgb c = at(img, x, y);
        if (c == kWhite) {
            ended = r.length > 0;
            continue;
        }
        if (ended || (r.length > 0 && c != r.colour))
            r.clean = false;
        r.colour = c;
        ++r.length;
    }
    return r;
}

// Down column x: the length of the run of `colour` that contains y.
int runAt(const QImage& img, int x, int y, QRgb colour) {
    if (at(img, x, y) != colour)
        return 0;
    int top = y, bottom = y;
    while (top > 0 && at(img, x, top - 1) == colour)
        --top;
    while (bottom + 1 < img.height() && at(img, x, bottom + 1) == colour)
        ++bottom;
    return bottom - top + 1;
}

void choose(platform::OptionButton& option) {
    QTest::mouseClick(option.radio(), Qt::LeftButton, {}, QPoint(6, option.radio()->height() / 2));
}

const QImage& surface(Form1& f) {
    return f.gamen.client()->surface();
}

QPointingDevice* touchScreen() {
    static QPointingDevice* device = QTest::createTouchDevice();
    return device;
}

} // namespace

class Pen : public QObject {
    Q_OBJECT
private slots:
    void pressWithoutMoveDrawsNothing() {
        Harness h;
        Pointer p(*h.form);
        p.press({300, 300});
        QCOMPARE(h.form->penDown, std::int16_t(1));
        p.release({300, 300});
        QCOMPARE(h.form->penDown, std::int16_t(0));
        QVERIFY(blank(surface(*h.form)));
    }

    // The cursor box follows every move, hidden or not; only the left button draws.
    void movesWithoutPenFollowWithCursor_data() {
        QTest::addColumn<int>("button");
        QTest::addRow("no button") << int(Qt::NoButton);
        QTest::addRow("middle button") << int(Qt::MiddleButton);
    }
    void movesWithoutPenFollowWithCursor() {
        QFETCH(int, button);
        Harness h;
        Form1& f = *h.form;
        Pointer p(f);
        const auto b = Qt::MouseButton(button);
        if (b != Qt::NoButton)
            p.press({200, 200}, b);
        for (const QPointF q : {QPointF(210, 205), QPointF(300.5, 250.25), QPointF(420, 330)}) {
            p.move(q);
            QCOMPARE(float(f.Shape3.Top), float(q.y()) - 12.5f);
            QCOMPARE(float(f.Shape3.Left), float(q.x()) - 16.5f);
            QCOMPARE(f.lastX, float(q.x()));
            QCOMPARE(f.lastY, float(q.y()));
        }
        if (b != Qt::NoButton)
            p.release({420, 330}, b);
        QVERIFY(!f.Shape3.Visible);
        QVERIFY(blank(surface(f)));
    }

    // Positions reach the handlers unrounded, presses and moves alike.
    void fractionsKept() {
        Harness h;
        Form1& f = *h.form;
        Pointer p(f);
        p.press({100.25, 200.75});
        QCOMPARE(f.lastX, 100.25f);
        QCOMPARE(f.lastY, 200.75f);
        p.move({101.5, 199.125});
        QCOMPARE(f.lastX, 101.5f);
        QCOMPARE(f.lastY, 199.125f);
        QCOMPARE(float(f.Shape3.Top), 199.125f - 12.5f);
        QCOMPARE(float(f.Shape3.Left), 101.5f - 16.5f);
        p.release({101.5, 199.125});
    }

    // Every palette entry, chosen by a real click, and the thin red that every reset brings back.
    void strokeColourAndWidth_data() {
        QTest::addColumn<int>("entry"); // -1: none chosen
        QTest::addColumn<QString>("then");
        QTest::addColumn<uint>("colour");
        QTest::addColumn<int>("width");
        QTest::addRow("start-up") << -1 << "" << uint(kRed) << 3;
        QTest::addRow("thick, then 初期画面") << 4 << "reset" << uint(kRed) << 3;
        QTest::addRow("thick, then a run") << 4 << "run" << uint(kRed) << 3;
        const struct {
            int entry;
            QRgb colour;
            int width;
        } palette[] = {{0, kRed, 3},      {1, 0xFFFF00, 3}, {2, 0x0000FF, 3}, {8, 0x00FF00, 3},
                       {9, 0xFF00FF, 3},  {4, kRed, 6},     {5, 0xFFFF00, 6}, {6, 0x0000FF, 6},
                       {10, 0x00FF00, 6}, {11, 0xFF00FF, 6}};
        for (const auto& e : palette)
            QTest::addRow("Option1(%d)", e.entry) << e.entry << "" << uint(e.colour) << e.width;
    }
    void strokeColourAndWidth() {
        QFETCH(int, entry);
        QFETCH(QString, then);
        QFETCH(uint, colour);
        QFETCH(int, width);
        Harness h;
        Form1& f = *h.form;
        if (entry >= 0)
            choose(f.Option1(entry));
        if (then == "reset")
            Harness::click(f.Command3);
        if (then == "run") {
            f.Combo1.Text = QStringLiteral("0");
            Harness::click(f.Command1);
        }
        QVERIFY(!f.Shape3.Visible);
        Pointer(f).drag({{200, 300}, {215, 300}, {230, 300}, {245, 300}, {260, 300}});
        for (int x : {210, 230, 250}) {
            const Run r = runDown(surface(f), x, 280, 320);
            QVERIFY(r.clean);
            QCOMPARE(r.colour, QRgb(colour));
            QCOMPARE(r.length, width);
        }
        // Round ends: no ink more than half the width before the first point.
        QCOMPARE(runDown(surface(f), 200 - width, 280, 320).length, 0);
        QVERIFY(runDown(surface(f), 200, 280, 320).length > 0);
    }

    // A move to the point just pressed draws a round dot as wide as the pen: exactly the round ends
    // that strokes from either side leave at that point.
    void moveToThePressedPointDrawsADot_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QPointF>("point");
        for (int entry : {0, 4, 3, 7})
            for (const QPointF point : {QPointF(400, 300), QPointF(400.25, 300.75)})
                QTest::addRow("Option1(%d) at %s,%s", entry, qPrintable(QString::number(point.x())),
                              qPrintable(QString::number(point.y())))
                    << entry << point;
    }
    void moveToThePressedPointDrawsADot() {
        QFETCH(int, entry);
        QFETCH(QPointF, point);
        Harness h;
        Form1& f = *h.form;
        choose(f.Option1(entry));
        const int w = f.gamen.DrawWidth;
        const bool eraser = f.penColor == 15;
        const QRect box = QRectF(point, point).adjusted(-w, -w, w, w).toAlignedRect();
        // The two ends, in red at the same width.
        const auto end = [&](QPointF from) {
            f.gamen.ClearDrawing();
            f.gamen.DrawSegment(float(from.x()), float(from.y()), float(point.x()), float(point.y()),
                                QColor(kRed));
            return surface(f).copy();
        };
        const QImage fromLeft = end(point - QPointF(30, 0)), fromRight = end(point + QPointF(30, 0));
        f.gamen.ClearDrawing();
        if (eraser) { // red beneath, for the eraser to show on
            f.gamen.DrawWidth = 4 * w;
            f.gamen.DrawSegment(float(point.x()) - 2 * w, float(point.y()), float(point.x()) + 2 * w,
                                float(point.y()), QColor(kRed));
            f.gamen.DrawWidth = w;
        }
        // Qt itself passes on no move to the pointer's last position, so the handlers are called as a
        // device that sends one would have them called.
        const platform::MouseArgs e{1, 0, float(point.x()), float(point.y())};
        f.gamen_MouseDown(e);
        f.gamen_MouseMove(e);
        f.gamen_MouseUp(e);
        const QRgb mark = eraser ? kWhite : platform::PaletteColor(f.penColor).rgb() & 0xFFFFFF;
        int dot = 0, wrong = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const bool marked = at(surface(f), x, y) == mark;
                dot += marked;
                wrong += marked != (at(fromLeft, x, y) == kRed && at(fromRight, x, y) == kRed);
            }
        QVERIFY2(dot > 0, "no dot");
        QVERIFY2(dot >= (w - 1) * (w - 1) / 2, qPrintable(QStringLiteral("%1 pixels only").arg(dot)));
        QVERIFY2(
            wrong == 0,
            qPrintable(QStringLiteral("%1 of %2 pixels differ from the round ends").arg(wrong).arg(dot)));
        QCOMPARE(f.penDown, std::int16_t(0));

        // Painted again from its record, as when a later stroke is taken back, the dot is still there.
        const QImage drawn = surface(f).copy();
        choose(f.Option1(0));
        Pointer(f).drag({{100, 400}, {130, 410}, {160, 420}});
        QVERIFY(!(surface(f) == drawn));
        QVERIFY(f.gamen->UndoDrawing());
        QVERIFY(surface(f) == drawn);
    }

    // An eraser paints white over ink, as wide as its cursor, which is shown and follows the pointer.
    void eraser_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("width");
        QTest::addRow("thin eraser") << 3 << 15;
        QTest::addRow("thick eraser") << 7 << 25;
    }
    void eraser() {
        QFETCH(int, entry);
        QFETCH(int, width);
        Harness h;
        Form1& f = *h.form;
        Pointer p(f);
        choose(f.Option1(4));
        p.drag({{400, 150}, {400, 250}, {400, 350}});
        choose(f.Option1(entry));
        QVERIFY(f.Shape3.Visible);
        QCOMPARE(float(f.Shape3.Width), float(width));
        QCOMPARE(f.penColor, std::int16_t(15));
        QCOMPARE(int(f.gamen.DrawWidth), width);
        p.move({380, 250});
        QCOMPARE(float(f.Shape3.Left), 380.0f - width / 2.0f);
        QCOMPARE(float(f.Shape3.Top), 250.0f - 12.5f);
        QCOMPARE(f.Shape3.figureRect(), QRectF(380 - width / 2.0, 250 - width / 2.0, width, width));
        p.drag({{380, 250}, {400, 250}, {420, 250}});
        const QImage& s = surface(f);
        QCOMPARE(runAt(s, 400, 250, kWhite), width);
        QCOMPARE(at(s, 400, 250 - width), kRed);
        QCOMPARE(at(s, 400, 250 + width), kRed);
        // The other eraser resizes the cursor at once; a colour hides it.
        choose(f.Option1(entry == 3 ? 7 : 3));
        QVERIFY(f.Shape3.Visible);
        QCOMPARE(float(f.Shape3.Width), entry == 3 ? 25.0f : 15.0f);
        choose(f.Option1(2));
        QVERIFY(!f.Shape3.Visible);
    }

    // Strokes lie under the frame and the overlays: wherever the canvas showed something other than
    // white before, it shows the same after drawing or erasing across it.
    void strokesLieUnderTheFrame_data() {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<bool>("erase");
        const struct {
            const char* name;
            QPointF from, to;
        } crossings[] = {
            {"grid line", {300, 280}, {300, 330}},      // Line7(4) at y 304
            {"grid column", {300, 200}, {340, 200}},    // Line8(5) at x 320
            {"axis", {100, 450}, {40, 450}},            // Line8(0) at x 70, 4 wide
            {"scale label", {80, 405}, {5, 405}},       // Label16(0) " 800"; the press lands beside it
            {"parked time line", {530, 20}, {530, 45}}, // Line6 at y 32
        };
        for (const auto& c : crossings) {
            QTest::addRow("pen across %s", c.name) << c.from << c.to << false;
            QTest::addRow("eraser across %s", c.name) << c.from << c.to << true;
        }
    }
    void strokesLieUnderTheFrame() {
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(bool, erase);
        Harness h;
        Form1& f = *h.form;
        Pointer p(f);
        const QImage before = f.gamen.client()->grab().toImage();
        const QPointF mid = (from + to) / 2;
        choose(f.Option1(4));
        p.drag({from, mid, to});
        if (erase) {
            choose(f.Option1(7));
            p.drag({from, mid, to});
        }
        p.move({650, 450}); // the cursor out of the way
        const QImage after = f.gamen.client()->grab().toImage();
        const QRect box = QRectF(from, to).normalized().adjusted(-14, -14, 14, 14).toAlignedRect() &
                          QRect(QPoint(0, 0), after.size());
        int frame = 0, shown = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                if (at(before, x, y) != kWhite) {
                    ++frame;
                    if (at(after, x, y) != at(before, x, y))
                        QFAIL(
                            qPrintable(QStringLiteral("the stroke covers the frame at %1,%2").arg(x).arg(y)));
                } else if (at(after, x, y) == kRed) {
                    ++shown;
                }
            }
        QVERIFY(frame > 0);
        QCOMPARE(shown > 0, !erase);
        const QPoint m = mid.toPoint();
        QCOMPARE(at(surface(f), m.x(), m.y()), erase ? kWhite : kRed);
    }

    // A right press while drawing wipes and resets; the pen stays down and draws on in thin red.
    void rightPressWhileDrawing_data() {
        QTest::addColumn<int>("entry");
        QTest::addRow("thick yellow") << 5;
        QTest::addRow("thick eraser") << 7;
    }
    void rightPressWhileDrawing() {
        QFETCH(int, entry);
        Harness h;
        Form1& f = *h.form;
        Pointer p(f);
        choose(f.Option1(1));
        p.drag({{200, 150}, {260, 150}}); // something to wipe that the eraser leaves alone
        choose(f.Option1(entry));
        p.press({200, 200});
        p.move({260, 200});
        p.press({300, 250}, Qt::RightButton);
        QVERIFY(blank(surface(f)));
        QVERIFY(f.Option1(0).Value);
        QCOMPARE(f.penColor, std::int16_t(12));
        QCOMPARE(int(f.gamen.DrawWidth), 3);
        QVERIFY(!f.Shape3.Visible);
        QCOMPARE(f.Text1.Text(), QStringLiteral("0.0"));
        QCOMPARE(f.penDown, std::int16_t(1));
        QCOMPARE(f.lastX, 300.0f);
        p.move({360, 250});
        const QImage& s = surface(f);
        QCOMPARE(at(s, 300, 250), kRed);
        const Run r = runDown(s, 330, 230, 270);
        QVERIFY(r.clean);
        QCOMPARE(r.colour, kRed);
        QCOMPARE(r.length, 3);
        // Any release lifts the pen.
        p.release({360, 250}, Qt::RightButton);
        QCOMPARE(f.penDown, std::int16_t(0));
        p.move({400, 250});
        QCOMPARE(at(surface(f), 380, 250), kWhite);
        p.release({400, 250});
    }

    // A press that lands on a label, a palette entry or a tag starts no stroke, and the moves up to
    // its release draw nothing; the next press on the canvas draws as usual.
    void pressOffTheCanvasStartsNoStroke_data() {
        QTest::addColumn<QPointF>("on");
        QTest::addRow("label 細字") << QPointF(84, 31);
        QTest::addRow("label 太字") << QPointF(84, 15);
        QTest::addRow("scale label") << QPointF(30, 410);
        QTest::addRow("palette entry Option1(5)") << QPointF(160, 16);
        QTest::addRow("palette entry, beside its caption") << QPointF(190, 32); // its right-hand strip
        QTest::addRow("Text2") << QPointF(600, 20);
        QTest::addRow("Text3") << QPointF(670, 28);
    }
    void pressOffTheCanvasStartsNoStroke() {
        QFETCH(QPointF, on);
        Harness h;
        Form1& f = *h.form;
        Pointer p(f);
        p.press(on);
        QCOMPARE(f.penDown, std::int16_t(0));
        p.move({300, 300});
        p.move({350, 320});
        p.release({350, 320});
        QVERIFY(blank(surface(f)));
        p.drag({{300, 300}, {340, 300}});
        QCOMPARE(at(surface(f), 320, 300), kRed);
    }

    // Every point of a palette entry's box selects that entry, its right-hand strip beside the caption
    // and its corners included, and starts no stroke, even when dragged onto the canvas. Where two
    // boxes share a pixel row or column, the entry later in the layout lies on top and takes it.
    void paletteEntryTakesItsWholeBox_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("width"); // the pen width its Click sets
        struct Box {
            int index, left, top, width;
        };
        // In the layout's order, which is the z-order of the child windows, bottom first.
        const Box boxes[] = {{4, 112, 8, 41},  {5, 152, 8, 41},  {6, 192, 8, 41},  {10, 232, 8, 41},
                             {11, 272, 8, 41}, {7, 312, 8, 65},  {0, 112, 24, 41}, {1, 152, 24, 41},
                             {2, 192, 24, 41}, {8, 232, 24, 41}, {9, 272, 24, 41}, {3, 312, 24, 65}};
        const auto owner = [&](QPoint p) {
            int found = -1;
            for (const Box& b : boxes)
                if (QRect(b.left, b.top, b.width, 17).contains(p))
                    found = b.index;
            return found;
        };
        const int widths[12] = {3, 3, 3, 15, 6, 6, 6, 25, 3, 3, 6, 6}; // by index
        for (const Box& b : boxes) {
            const int right = b.left + b.width - 1, bottom = b.top + 16, middle = b.top + 8;
            const struct {
                const char* name;
                QPoint p;
            } points[] = {{"top left", {b.left, b.top}},          {"top right", {right, b.top}},
                          {"bottom left", {b.left, bottom}},      {"bottom right", {right, bottom}},
                          {"indicator", {b.left + 6, middle}},    {"right-hand strip", {right - 3, middle}},
                          {"strip's top", {right - 1, b.top + 1}}};
            for (const auto& pt : points) {
                const int entry = owner(pt.p);
                const QByteArray under =
                    entry == b.index ? "" : ", under Option1(" + QByteArray::number(entry) + ")";
                QTest::addRow("Option1(%d) %s %d,%d%s", b.index, pt.name, pt.p.x(), pt.p.y(),
                              under.constData())
                    << pt.p << entry << widths[entry];
            }
        }
    }
    void paletteEntryTakesItsWholeBox() {
        QFETCH(QPoint, at);
        QFETCH(int, entry);
        QFETCH(int, width);
        Harness h;
        Form1& f = *h.form;
        Pointer p(f);
        if (entry == 0)
            choose(f.Option1(4)); // so that the click has something to change
        p.press(at);
        QCOMPARE(f.penDown, std::int16_t(0));
        p.release(at);
        QList<int> selected;
        for (int i = 0; i < 12; ++i)
            if (f.Option1(i).Value)
                selected << i;
        QCOMPARE(selected, QList<int>{entry});
        QCOMPARE(int(f.gamen.DrawWidth), width);
        p.press(at);
        p.move({300, 300});
        p.move({340, 320});
        p.release({340, 320});
        QCOMPARE(f.penDown, std::int16_t(0));
        QVERIFY(blank(surface(f)));
    }

    // Without a press nothing over a label or a child control reaches gamen: the cursor stays.
    void hoverOverLabelsAndControlsKeepsCursor() {
        Harness h;
        Form1& f = *h.form;
        Pointer p(f);
        p.move({300, 300});
        for (const QPointF q : {QPointF(84, 31), QPointF(160, 30), QPointF(190, 32), QPointF(600, 20)}) {
            p.move(q);
            QCOMPARE(float(f.Shape3.Left), 300.0f - 16.5f);
            QCOMPARE(float(f.Shape3.Top), 300.0f - 12.5f);
        }
    }

    // The canvas keeps the pointer from a press to the release, wherever it goes.
    void dragOutAndBack_data() {
        QTest::addColumn<QPointF>("out");
        QTest::addColumn<QPointF>("back");
        QTest::addRow("left, over the window") << QPointF(-60, 300) << QPointF(50, 350);
        QTest::addRow("right, outside the window") << QPointF(800, 300) << QPointF(650, 350);
        QTest::addRow("up, over the check boxes") << QPointF(240, -40) << QPointF(300, 100);
    }
    void dragOutAndBack() {
        QFETCH(QPointF, out);
        QFETCH(QPointF, back);
        Harness h;
        Form1& f = *h.form;
        Pointer p(f);
        const QPointF start(360, 300);
        p.press(start);
        p.move(out);
        QCOMPARE(f.penDown, std::int16_t(1));
        QCOMPARE(f.lastX, float(out.x()));
        p.move(back);
        p.release(back);
        // Both segments show where they cross the canvas.
        const QImage& s = surface(f);
        QVERIFY(inked(s, ((start * 3 + out) / 4).toPoint()));
        QVERIFY(inked(s, ((out + back * 3) / 4).toPoint()));
    }
    void releaseOutsideLiftsThePen() {
        Harness h;
        Form1& f = *h.form;
        Pointer p(f);
        p.press({600, 300});
        p.move({800, 300});
        p.release({800, 300});
        QCOMPARE(f.penDown, std::int16_t(0));
        p.move({650, 350});
        QVERIFY(!inked(surface(f), QPoint(680, 340)));
        QCOMPARE(float(f.Shape3.Left), 650.0f - 16.5f); // back to plain tracking
    }

    // A finger draws like the left button: Qt turns the unhandled touch into mouse events.
    void touchStroke() {
        Harness h;
        Form1& f = *h.form;
        QWidget* canvas = f.gamen.client();
        QTest::touchEvent(&f, touchScreen()).press(0, QPoint(200, 400), canvas);
        QTest::touchEvent(&f, touchScreen()).move(0, QPoint(250, 400), canvas);
        QTest::touchEvent(&f, touchScreen()).move(0, QPoint(300, 420), canvas);
        QTest::touchEvent(&f, touchScreen()).release(0, QPoint(300, 420), canvas);
        QCoreApplication::processEvents();
        const QImage& s = surface(f);
        QCOMPARE(at(s, 225, 400), kRed);
        QVERIFY(inked(s, QPoint(275, 410)));
        QCOMPARE(f.penDown, std::int16_t(0));
        // A tap alone leaves no mark.
        QTest::touchEvent(&f, touchScreen()).press(0, QPoint(500, 200), canvas);
        QTest::touchEvent(&f, touchScreen()).release(0, QPoint(500, 200), canvas);
        QCoreApplication::processEvents();
        QVERIFY(!inked(surface(f), QPoint(500, 200)));
    }

    // The pen works between the frames and at the pauses of a run, and its drawing survives
    // "初期画面" and later runs.
    void drawingDuringRuns() {
        Harness h;
        Form1& f = *h.form;
        Pointer p(f);
        bool framed = false, paused = false;
        h.onPump = [&](Form1& form) {
            if (!framed && form.Text1.Text() == " 10.0") {
                framed = true;
                p.drag({{200, 400}, {260, 400}});
            }
            if (!paused && form.Text1.Text() == " 15.0" && form.Command6.Enabled) {
                paused = true;
                choose(form.Option1(6));
                p.drag({{200, 450}, {260, 450}});
            }
            form.nextPressed = 1;
        };
        Harness::click(f.Command2); // delay 20: pumps between frames, no pauses
        QVERIFY(framed);
        f.Combo1.Text = QStringLiteral("0");
        Harness::click(f.Command5); // no delay: pumps only at the pauses
        QVERIFY(paused);
        h.onPump = nullptr;
        Harness::click(f.Command3);
        Harness::click(f.Command1);
        const QImage& s = surface(f);
        QCOMPARE(runDown(s, 230, 380, 420).length, 3);
        QCOMPARE(runDown(s, 230, 380, 420).colour, kRed);
        QCOMPARE(runDown(s, 230, 430, 470).length, 6);
        QCOMPARE(runDown(s, 230, 430, 470).colour, QRgb(0x0000FF));
        QCOMPARE(f.runY, std::int16_t(199));
    }

    // A right click inside a run wipes and resets under it; the run goes on from its next frame,
    // and a pause under way ends without "次".
    void rightClickDuringRun_data() {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("nextSeen");
        QTest::addRow("between frames") << false << " 12.0"
                                        << " 12.1";
        QTest::addRow("at a pause") << true << " 5.0"
                                    << " 10.0";
    }
    void rightClickDuringRun() {
        QFETCH(bool, manual);
        QFETCH(QString, moment);
        QFETCH(QString, nextSeen);
        Harness h;
        Form1& f = *h.form;
        Pointer p(f);
        p.drag({{200, 400}, {260, 400}});
        if (manual)
            f.Combo1.Text = QStringLiteral("0");
        enum { Before, Wiped, Seen } state = Before;
        QString seen;
        int stuck = 0;
        h.onPump = [&](Form1& form) {
            if (state == Before && form.Text1.Text() == moment) {
                state = Wiped;
                choose(form.Option1(7));
                p.press({300, 300}, Qt::RightButton);
                p.release({300, 300}, Qt::RightButton);
                QVERIFY(blank(surface(form)));
                QCOMPARE(float(form.Shape1(0).Top), 600.0f);
                QCOMPARE(form.Text1.Text(), QStringLiteral("0.0"));
                QVERIFY(!form.Command6.Enabled);
                QCOMPARE(int(form.gamen.DrawWidth), 3);
                return; // no "次": the reset must end the pause
            }
            if (state == Wiped && form.Text1.Text() != QStringLiteral("0.0")) {
                state = Seen;
                seen = form.Text1.Text();
            }
            if (state == Wiped && ++stuck > 100)
                state = Seen; // the run did not go on; let it finish
            if (state != Wiped)
                form.nextPressed = 1;
        };
        Harness::click(manual ? f.Command5 : f.Command2);
        QCOMPARE(seen, nextSeen);
        QCOMPARE(f.runY, std::int16_t(66));
        QCOMPARE(f.Text1.Text(), QStringLiteral(" 53.3"));
    }

    // Each move repaints the segment's box padded by the pen, and the cursor's old and new boxes.
    void repaintPerMove_data() {
        QTest::addColumn<int>("entry");
        QTest::addRow("thin pen") << 0;
        QTest::addRow("thick pen") << 4;
        QTest::addRow("thin eraser") << 3;
        QTest::addRow("thick eraser") << 7;
    }
    void repaintPerMove() {
        QFETCH(int, entry);
        Harness h;
        Form1& f = *h.form;
        platform::Container* canvas = f.gamen.client();
        Pointer p(f);
        choose(f.Option1(entry));
        const int w = f.gamen.DrawWidth;
        const int cursor = f.Shape3.Visible ? int(f.Shape3.figureRect().width()) : 0;
        QPointF pos(300, 300);
        p.press(pos);
        const QPointF steps[] = {{1, 0}, {3, 2}, {-2, 5}, {8, -1}, {12, 9}, {-20, -4}};
        for (const QPointF d : steps) {
            QCoreApplication::processEvents();
            platform::Probe::resetPaintedArea(*canvas);
            pos += d;
            p.move(pos);
            QCoreApplication::processEvents();
            const double segment = (std::abs(d.x()) + 2 * w) * (std::abs(d.y()) + 2 * w);
            const double cursors = 2.0 * (cursor + 4) * (cursor + 4);
            const double painted = double(platform::Probe::paintedArea(*canvas));
            QVERIFY2(painted >= (std::abs(d.x()) + w) * (std::abs(d.y()) + w),
                     "the segment was not repainted");
            QVERIFY2(
                painted <= 2 * (segment + cursors),
                qPrintable(
                    QStringLiteral("%1 px repainted for a %2 px box").arg(painted).arg(segment + cursors)));
        }
        p.release(pos);
    }
};

QTEST_MAIN(Pen)
#include "test_pen.moc"
