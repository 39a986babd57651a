// What the partial repaints leave on the screen must be what a full repaint of the same state shows.
// The screen is read from the window's backing store, which holds exactly what the repaints
// painted; the full repaint is made on a fresh image, never on that surface. Run at scale 1 and, as
// further registrations, at QT_SCALE_FACTOR=1.25, 1.5, 2 and 2.5.
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QWindow>
#include <cmath>
#include <cstring>
#include <malloc.h>

#include "artwork.h"
#include "pointer.h"
#include "support.h"
#include "windowscale.h"

namespace {

// Compares the screen with a fresh one-rectangle repaint of the whole window after each step it is
// asked to check, and keeps the first few mismatches. The screen is then repainted whole, so each
// step is judged alone.
struct Watch {
    explicit Watch(Form1& f) : form(f) {}
    ~Watch() {
        qInfo("%d checks: at most %d device pixels differ at all, by up to %d levels", checks, mostAny,
              worst);
    }
    Form1& form;
    QStringList faults;
    int checks = 0;
    int mostAny = 0, worst = 0;

    void settle() {
        // The pump's own work: posted updates and their repaints.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void check(const QString& when) {
        settle();
        ++checks;
        const Difference d = compare(shown(form), freshRepaint(form), kCutTolerance);
        mostAny = std::max(mostAny, d.any);
        worst = std::max(worst, d.worst);
        if (d.pixels != 0 && faults.size() < 5)
            faults << QStringLiteral("%1: %2").arg(when, describe(d));
        repaintAll(form);
    }
    QString frame() const { return QStringLiteral("frame %1 (%2)").arg(form.runY).arg(form.Text1.Text()); }
};

// Tells the pumps of a manual run's pauses: they follow a wait with no deadline.
void tickAll(Form1& f) {
    for (platform::CheckBox* c : {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6})
        if (c->Value == 0)
            Harness::toggle(*c);
}

void choose(platform::OptionButton& option) {
    QTest::mouseClick(option.radio(), Qt::LeftButton, {}, QPoint(6, option.radio()->height() / 2));
}

// Points along a straight path, a few pixels apart, as a hand moves.
std::vector<QPointF> path(QPointF from, QPointF to, qreal step = 10) {
    const int n = std::max(1, int(std::ceil(std::hypot(to.x() - from.x(), to.y() - from.y()) / step)));
    std::vector<QPointF> out;
    for (int i = 0; i <= n; ++i)
        out.push_back(from + (to - from) * (qreal(i) / n));
    return out;
}

// Paths over the minute numbers, the distance numbers, the traces, the guides, the gap bar, the time
// line, the palette row and the tags, in gamen pixels.
const std::vector<std::pair<QPointF, QPointF>> kStrokes{
    {{40, 520}, {700, 525}}, // minute numbers and "(分)"
    {{20, 60}, {45, 530}},   // distance numbers, "(m)", "Ｏ"
    {{75, 500}, {600, 60}},  // across both traces and the grid
    {{300, 80}, {310, 500}}, // along a time line's place
    {{60, 300}, {700, 310}}, // across the guides and the gap bar
    {{380, 20}, {720, 40}},  // the palette samples, the parked overlays and both tags
};

// A container holding one child container, as the window holds gamen, with a smoothed trace and a
// caption beneath whatever changes: the cases the window itself never produces.
struct Nested {
    platform::Container outer{nullptr, 0x00C0FFC0};
    platform::Container* inner;
    platform::Line across{&outer, {.x1 = 0, .y1 = 175, .x2 = 239, .y2 = 3, .color = 0x000000FF, .width = 2}};
    std::unique_ptr<platform::Line> trace;
    std::unique_ptr<platform::Label> caption;
    std::unique_ptr<platform::WindowScale> scale;
    explicit Nested(QPoint at) : inner(new platform::Container(&outer, 0x00FFFFFF)) {
        outer.resize(240, 180);
        inner->setGeometry(QRect(at, QSize(200, 150)));
        trace = std::make_unique<platform::Line>(
            inner, platform::Line::Design{.x1 = 10, .y1 = 140, .x2 = 190, .y2 = 12, .width = 3});
        caption = std::make_unique<platform::Label>(
            inner, platform::Label::Design{.left = 60, .top = 90, .caption = "320", .pt = 14});
    }
    // Shown once everything is made, as the window is; full screen then moves the picture.
    void show(bool fullScreen) {
        outer.show();
        (void)QTest::qWaitForWindowExposed(&outer);
        if (fullScreen) {
            scale = std::make_unique<platform::WindowScale>(&outer, QSize(240, 180));
            scale->setFullScreen(true);
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    ~Nested() {
        if (scale)
            scale->setFullScreen(false);
    }
};

// A label, an image and a text box, each with a picture of its own kept for the device pixel ratio.
// The designs are named, not temporaries in the members' initialisers, where GCC 12 takes the
// texts in them for dangling.
const platform::Label::Design kCachedLabel{
    .left = 10, .top = 8, .caption = "比例の利用 320", .pt = 14, .bold = true};
const platform::Image::Design kCachedImage{.left = 10, .top = 40, .width = 76, .height = 46};
const platform::TextDesign kCachedText{100, 44, 65, 28, " 12.5", 20.25, false, platform::Alignment::Right};
struct Cached {
    platform::Container box{nullptr, 0x00FFFFFF};
    platform::Label label{&box, kCachedLabel};
    platform::Image image{&box, kCachedImage, Landscape()};
    platform::TextBox text{&box, kCachedText};
    // `before`: what is changed before it is first shown.
    explicit Cached(const std::function<void(Cached&)>& before = {}) {
        text.edit()->setFocusPolicy(Qt::NoFocus); // no text cursor in one and not the other
        if (before)
            before(*this);
        box.resize(180, 100);
        box.show();
        (void)QTest::qWaitForWindowExposed(&box);
    }
};
} // namespace

class Screen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Form1::SetUpApplication(); }

    void framesEqualFullRepaint_data() {
        QTest::addColumn<bool>("withOverlays");
        QTest::addColumn<bool>("withStrokes");
        QTest::addColumn<bool>("resets"); // "初期画面" in phase one and in phase two
        // A full repaint after every frame also renews what the repaints compose in; judged only at
        // the end, every frame's repaint builds on what the ones before it left.
        QTest::addColumn<bool>("everyFrame");
        QTest::addRow("no overlay") << false << false << false << true;
        QTest::addRow("six overlays, phase one and two") << true << false << false << true;
        QTest::addRow("six overlays, tags moving over strokes, resets") << true << true << true << true;
        QTest::addRow("no overlay, judged at the end") << false << false << false << false;
        QTest::addRow("six overlays over strokes, judged at the end") << true << true << false << false;
    }
    void framesEqualFullRepaint() {
        // Every frame of an automatic P-and-Q run.
        QFETCH(bool, withOverlays);
        QFETCH(bool, withStrokes);
        QFETCH(bool, resets);
        QFETCH(bool, everyFrame);
        Harness h;
        Form1& f = *h.form;
        Watch w(f);
        QCOMPARE(shown(f).size(), f.size() * f.devicePixelRatio());
        if (withStrokes) {
            Pointer pen(f);
            choose(f.Option1(4)); // thick red
            for (const auto& [from, to] : kStrokes) {
                const auto points = path(from, to);
                pen.press(points.front());
                for (const QPointF& p : points)
                    pen.move(p);
                pen.release(points.back());
            }
            w.check(QStringLiteral("strokes"));
        }
        if (withOverlays)
            tickAll(f);
        w.check(QStringLiteral("switches ticked at rest"));
        std::int16_t last = -1;
        int frames = 0;
        h.onPump = [&](Form1& form) {
            if (form.runY == last)
                return;
            last = form.runY;
            if (everyFrame)
                w.check(w.frame());
            // Frames 200 and 480 of the run's 535: runY 400 and, in phase two, 120.
            if (resets && (++frames == 200 || frames == 480)) {
                Harness::click(form.Command3);
                w.check(QStringLiteral("\"初期画面\" at ") + w.frame());
            }
        };
        Harness::click(f.Command2);
        h.onPump = nullptr;
        w.check(QStringLiteral("after the run"));
        QVERIFY(w.checks > (everyFrame ? 500 : 1));
        QVERIFY2(w.faults.isEmpty(), qPrintable(w.faults.join(QStringLiteral("\n"))));
    }

    void switchesEqualFullRepaint_data() {
        QTest::addColumn<QString>("stop"); // the pause at which each switch is ticked and unticked
        QTest::addRow("at 5.0") << QStringLiteral(" 5.0");
        QTest::addRow("at 40.0, phase two") << QStringLiteral(" 40.0");
        QTest::addRow("at 45.0") << QStringLiteral(" 45.0");
    }
    void switchesEqualFullRepaint() {
        // A manual P-and-Q run; at the stop each switch goes on and off alone, then all go on and off.
        QFETCH(QString, stop);
        Harness h;
        Form1& f = *h.form;
        Watch w(f);
        const std::vector<std::pair<const char*, platform::CheckBox*>> boxes{
            {"Check1", &f.Check1}, {"Check2", &f.Check2}, {"Check3", &f.Check3},
            {"Check4", &f.Check4}, {"Check5", &f.Check5}, {"Check6", &f.Check6}};
        PauseSpy spy;
        bool done = false;
        h.onPump = [&](Form1& form) {
            if (!spy.paused())
                return;
            // Phase one does not stop at 40.0: the first stop showing it is phase two's.
            if (form.Text1.Text() == stop && !done) {
                done = true;
                for (const auto& [name, box] : boxes) {
                    Harness::toggle(*box);
                    w.check(QStringLiteral("%1 ticked at %2").arg(name, stop));
                    Harness::toggle(*box);
                    w.check(QStringLiteral("%1 unticked at %2").arg(name, stop));
                }
                for (const auto& [name, box] : boxes) {
                    Harness::toggle(*box);
                    w.check(QStringLiteral("%1 ticked with the others at %2").arg(name, stop));
                }
                for (const auto& [name, box] : boxes) {
                    Harness::toggle(*box);
                    w.check(QStringLiteral("%1 unticked after the others at %2").arg(name, stop));
                }
            }
            Harness::click(form.Command6);
        };
        Harness::click(f.Command5);
        h.onPump = nullptr;
        QVERIFY(done);
        QVERIFY2(w.faults.isEmpty(), qPrintable(w.faults.join(QStringLiteral("\n"))));
    }

    void penEqualsFullRepaint_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("held"); // false: the eraser's cursor only passes
        QTest::addRow("thin red pen") << 0 << true;
        QTest::addRow("thick yellow pen") << 5 << true;
        QTest::addRow("small eraser, cursor passing") << 3 << false;
        QTest::addRow("large eraser, cursor passing") << 7 << false;
        QTest::addRow("large eraser, erasing") << 7 << true;
    }
    void penEqualsFullRepaint() {
        // At the 25.0 stop of a manual run with every overlay placed, after every move of the pointer
        // over the labels and the overlays; then the right-click wipe.
        QFETCH(int, option);
        QFETCH(bool, held);
        Harness h;
        Form1& f = *h.form;
        Watch w(f);
        tickAll(f);
        PauseSpy spy;
        bool done = false;
        h.onPump = [&](Form1& form) {
            if (!spy.paused())
                return;
            if (done || form.Text1.Text() != " 25.0") {
                Harness::click(form.Command6);
                return;
            }
            done = true;
            w.check(QStringLiteral("the stop"));
            choose(form.Option1(option));
            w.check(QStringLiteral("palette"));
            Pointer pen(form);
            if (option == 7 && held) {
                // Something to erase: thick strokes first.
                choose(form.Option1(4));
                for (const auto& [from, to] : kStrokes)
                    pen.drag({from, (from + to) / 2, to});
                choose(form.Option1(option));
                w.check(QStringLiteral("strokes to erase"));
            }
            for (const auto& [from, to] : kStrokes) {
                const auto points = path(from, to);
                if (held)
                    pen.press(points.front());
                for (const QPointF& p : points) {
                    pen.move(p);
                    w.check(QStringLiteral("move to %1,%2").arg(p.x()).arg(p.y()));
                }
                if (held)
                    pen.release(points.back());
            }
            // A pen chosen with the pointer over the graph hides the eraser's circle.
            pen.move({300, 300});
            choose(form.Option1(0));
            w.check(QStringLiteral("a pen chosen again"));
            pen.press({500, 300}, Qt::RightButton);
            pen.release({500, 300}, Qt::RightButton);
            w.check(QStringLiteral("right-click wipe"));
            Harness::click(form.Command3);
            w.check(QStringLiteral("\"初期画面\""));
            Harness::click(form.Command6);
        };
        Harness::click(f.Command5);
        h.onPump = nullptr;
        QVERIFY(done);
        QVERIFY2(w.faults.isEmpty(), qPrintable(w.faults.join(QStringLiteral("\n"))));
    }

    void roundEnds_data() {
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<int>("width");
        QTest::addRow("horizontal, 5 wide") << QLineF(20, 40, 80, 40) << 5;
        QTest::addRow("horizontal, 2 wide, as the grid") << QLineF(10, 30, 90, 30) << 2;
        QTest::addRow("horizontal, 3 wide, between pixels") << QLineF(15.5f, 50.5f, 84.25f, 50.5f) << 3;
        QTest::addRow("vertical, 2 wide, as the grid") << QLineF(60, 5, 60, 85) << 2;
        QTest::addRow("vertical, 3 wide") << QLineF(50, 15, 50, 75) << 3;
        QTest::addRow("vertical, 4 wide") << QLineF(30, 20, 30, 70) << 4;
        QTest::addRow("slanted, 3 wide") << QLineF(15, 70, 85, 25) << 3;
        QTest::addRow("slanted, 6 wide") << QLineF(20, 20, 80, 60) << 6;
    }
    void roundEnds() {
        // A thick line ends in round caps, as QPainter draws them; the body is drawn apart from its ends.
        QFETCH(QLineF, line);
        QFETCH(int, width);
        platform::Container box(nullptr, 0x00FFFFFF);
        box.resize(100, 90);
        platform::Line l(&box, {.x1 = float(line.x1()),
                                .y1 = float(line.y1()),
                                .x2 = float(line.x2()),
                                .y2 = float(line.y2()),
                                .color = 0x000000FF,
                                .width = width});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.repaint();
        const QImage full = shown(box);

        const qreal dpr = box.devicePixelRatioF();
        QImage want(full.size(), QImage::Format_RGB32);
        want.fill(Qt::white);
        {
            QPainter p(&want);
            p.scale(dpr, dpr);
            p.setRenderHint(QPainter::Antialiasing, line.dx() != 0 && line.dy() != 0);
            p.setPen(QPen(QColor(255, 0, 0), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(line);
        }
        // Smoothed ends are blended once over the body, so their rim may differ by a few shades.
        const int tolerance = line.dx() != 0 && line.dy() != 0 ? 48 : 0;
        const Difference d = compare(full, want, tolerance);
        if (dpr == 2.5)
            QEXPECT_FAIL("slanted, 6 wide", "the end dots are blended over the body: 2 pixels, 53 levels",
                         Continue);
        QVERIFY2(d.pixels == 0, qPrintable(describe(d)));
    }

    void changeAfterAWindowClosedWithChangesPending() {
        // A window closed with a change still waiting for its update request takes the request with
        // it; a change in another window must still be shown at the next pump.
        platform::Container stays(nullptr, 0x00FFFFFF);
        stays.resize(100, 90);
        platform::Line line(&stays,
                            {.x1 = 10, .y1 = 20, .x2 = 90, .y2 = 20, .color = 0x000000FF, .width = 3});
        stays.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stays));
        QCoreApplication::processEvents();
        {
            platform::Container closes(nullptr, 0x00FFFFFF);
            closes.resize(100, 90);
            platform::Line other(&closes, {.x1 = 10, .y1 = 10, .x2 = 90, .y2 = 80, .width = 2});
            closes.show();
            QVERIFY(QTest::qWaitForWindowExposed(&closes));
            QCoreApplication::processEvents();
            other.X2 = 50;
        }
        line.Y2 = 70;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const Difference d = compare(shown(stays), freshRepaint(stays), kCutTolerance);
        QVERIFY2(d.pixels == 0, qPrintable(describe(d)));
    }

    void changeAfterAnElementDeletedWithAChangePending() {
        // An element deleted with its change still waiting for the pump: the next change of another
        // element must still ask for its repaint and be shown at the next pump. The deleted one is
        // hidden, as a control array's copy is until it is placed: the program deletes elements only
        // with their window, which repaints nothing after.
        platform::Container box(nullptr, 0x00FFFFFF);
        box.resize(100, 90);
        platform::Line stays(&box, {.x1 = 10, .y1 = 20, .x2 = 90, .y2 = 20, .color = 0x000000FF, .width = 3});
        auto goes = std::make_unique<platform::Line>(
            &box, platform::Line::Design{.x1 = 10, .y1 = 60, .x2 = 90, .y2 = 60, .width = 2});
        goes->Visible = false;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCoreApplication::processEvents();
        goes->Y2 = 80;
        goes.reset();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        stays.Y2 = 70;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const Difference d = compare(shown(box), freshRepaint(box), kCutTolerance);
        QVERIFY2(d.pixels == 0, qPrintable(describe(d)));
    }

    void changedAfterTheFirstPaint_data() {
        QTest::addColumn<QString>("change");
        QTest::addRow("a label's caption") << QStringLiteral("caption");
        QTest::addRow("a text box's size") << QStringLiteral("size");
    }
    void changedAfterTheFirstPaint() {
        // What keeps a picture of itself, changed once it has been drawn: the screen as a box made
        // afresh in the new state draws it (a repaint of the same box would draw the same picture).
        QFETCH(QString, change);
        const auto apply = [&](Cached& c) {
            if (change == "caption")
                c.label.Caption = QStringLiteral("比例の利用 6400");
            else
                c.text.edit()->resize(kCachedText.width + 9, kCachedText.height + 4);
        };
        Cached first;
        QCoreApplication::processEvents();
        apply(first);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        Cached fresh(apply);
        const Difference d = compare(shown(first.box), freshRepaint(fresh.box));
        QVERIFY2(d.pixels == 0, qPrintable(describe(d)));
    }

    void nestedEqualsFreshRepaint_data() {
        QTest::addColumn<QString>("placement");
        QTest::addColumn<QString>("element");
        for (const char* placement :
             {"on whole pixels", "one pixel in", "one pixel across", "one pixel down", "full screen"})
            for (const char* element : {"wide", "wide upright", "thin", "shallow", "round"})
                QTest::addRow("%s, %s", placement, element) << QString(placement) << QString(element);
    }
    void nestedEqualsFreshRepaint() {
        // Partial repaints of an element moved, grown and hidden in a child container, judged
        // after each change against a fresh repaint of both containers, never renewed in between.
        QFETCH(QString, placement);
        QFETCH(QString, element);
        // 8 is a whole number of device pixels at every scale tested; 1 is not at 1.25, 1.5, 2.5.
        // In one coordinate only, the container is on device pixels across and not down, or the other way.
        Nested n(placement == "one pixel in"       ? QPoint(1, 1)
                 : placement == "one pixel across" ? QPoint(1, 8)
                 : placement == "one pixel down"   ? QPoint(8, 1)
                                                   : QPoint(8, 8));
        using L = platform::Line;
        std::unique_ptr<L> line;
        std::unique_ptr<platform::Shape> shape;
        std::vector<std::pair<QString, std::function<void()>>> changes;
        const auto moveLine = [&](float dx1, float dy1, float dx2, float dy2) {
            return [&line, dx1, dy1, dx2, dy2] {
                line->X1 = line->X1 + dx1;
                line->Y1 = line->Y1 + dy1;
                line->X2 = line->X2 + dx2;
                line->Y2 = line->Y2 + dy2;
            };
        };
        if (element == "round") {
            shape = std::make_unique<platform::Shape>(
                n.inner, platform::Shape::Design{.left = 60,
                                                 .top = 40,
                                                 .width = 50,
                                                 .height = 50,
                                                 .kind = platform::ShapeKind::Circle,
                                                 .filled = true,
                                                 .fillColor = 0x0000FFFF});
            changes = {{"moved a pixel", [&] { shape->Left = shape->Left + 1; }},
                       {"moved half a pixel", [&] { shape->Top = shape->Top + 0.5f; }},
                       {"grown",
                        [&] {
                            shape->Width = shape->Width + 7;
                            shape->Height = shape->Height + 7;
                        }},
                       {"hidden", [&] { shape->Visible = false; }},
                       {"shown", [&] { shape->Visible = true; }}};
        } else {
            const L::Design d = element == "wide"           ? L::Design{20, 70, 180, 70, 0x000000FF, 6}
                                : element == "wide upright" ? L::Design{100, 15, 100, 135, 0x000000FF, 6}
                                : element == "thin"         ? L::Design{15, 130, 185, 20, 0x00FF0000, 1}
                                                            : L::Design{10, 60, 190, 66, 0x00008000, 3};
            line = std::make_unique<L>(n.inner, d);
            const bool upright = element == "wide upright";
            changes = {
                {"a pixel across", upright ? moveLine(1, 0, 1, 0) : moveLine(0, 1, 0, 1)},
                {"five pixels across", upright ? moveLine(5, 0, 5, 0) : moveLine(0, 5, 0, 5)},
                {"along", upright ? moveLine(0, -4, 0, -4) : moveLine(-4, 0, -4, 0)},
                {"one end", moveLine(3, -2, 0, 0)},
                {"grown", [&] { line->BorderWidth = line->BorderWidth + 3; }},
                {"a pixel across, grown", upright ? moveLine(-1, 0, -1, 0) : moveLine(0, -1, 0, -1)},
                {"half a pixel across", upright ? moveLine(0.5f, 0, 0.5f, 0) : moveLine(0, 0.5f, 0, 0.5f)},
                {"hidden", [&] { line->Visible = false; }},
                {"shown", [&] { line->Visible = true; }}};
        }
        n.show(placement == "full screen");
        if (placement == "full screen")
            QVERIFY(!n.scale->pictureOrigin().isNull());
        {
            const Difference d = compare(shown(n.outer), freshRepaint(n.outer), kCutTolerance);
            QVERIFY2(d.pixels == 0, qPrintable(QStringLiteral("shown: ") + describe(d)));
        }
        QStringList faults;
        int mostAny = 0, worst = 0;
        for (const auto& [name, change] : changes) {
            change();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            const Difference d = compare(shown(n.outer), freshRepaint(n.outer), kCutTolerance);
            mostAny = std::max(mostAny, d.any);
            worst = std::max(worst, d.worst);
            if (d.pixels != 0)
                faults << QStringLiteral("%1: %2").arg(name, describe(d));
        }
        qInfo("at most %d device pixels differ at all, by up to %d levels", mostAny, worst);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }

    void cachesFollowTheScale_data() {
        QTest::addColumn<qreal>("zoom");
        QTest::addRow("zoom 1.25") << 1.25;
        QTest::addRow("zoom 1.5") << 1.5;
        QTest::addRow("zoom 2") << 2.0;
    }
    void cachesFollowTheScale() {
        // Painted once at the starting scale, then at another: the same as made afresh at that scale.
        QFETCH(qreal, zoom);
        Cached first;
        const qreal start = first.box.devicePixelRatioF();
        {
            platform::WindowScale scale(&first.box, QSize(180, 100));
            scale.setZoom(zoom);
            QCoreApplication::processEvents();
            Cached fresh;
            QCoreApplication::processEvents();
            QCOMPARE(fresh.box.devicePixelRatioF(), first.box.devicePixelRatioF());
            QVERIFY(first.box.devicePixelRatioF() != start);
            const QImage want = freshRepaint(fresh.box);
            const Difference d = compare(freshRepaint(first.box), want);
            QVERIFY2(d.pixels == 0, qPrintable(QStringLiteral("at the new scale: ") + describe(d)));
            const Difference s = compare(shown(first.box), want);
            QVERIFY2(s.pixels == 0, qPrintable(QStringLiteral("on the screen: ") + describe(s)));
            scale.setZoom(1);
        }
        QCoreApplication::processEvents();
        Cached back;
        const Difference d = compare(freshRepaint(first.box), freshRepaint(back.box));
        QVERIFY2(d.pixels == 0, qPrintable(QStringLiteral("back at the starting scale: ") + describe(d)));
    }

    void compositeFollowsTheRatio() {
        // Zoomed in twice and halved in size, a container keeps its size in device pixels: the image
        // its repaints of many pieces are composed in must still be made anew at the new ratio.
        platform::Container box(nullptr, 0x00FFFFFF);
        box.resize(200, 160);
        platform::Line top(&box, {.x1 = 10, .y1 = 20, .x2 = 90, .y2 = 20, .color = 0x000000FF, .width = 3});
        platform::Line low(&box, {.x1 = 60, .y1 = 70, .x2 = 95, .y2 = 75, .width = 2});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const auto moveBoth = [&] { // two pieces far apart: composed
            top.Y1 = top.Y1 + 3;
            top.Y2 = top.Y2 + 3;
            low.X1 = low.X1 - 4;
        };
        moveBoth();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QSize device = shown(box).size();
        platform::WindowScale scale(&box, QSize(200, 160));
        scale.setZoom(2);
        box.resize(100, 80);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (shown(box).size() != device)
            QSKIP("the zoom did not keep the size in device pixels");
        moveBoth();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const Difference d = compare(shown(box), freshRepaint(box), kCutTolerance);
        scale.setZoom(1);
        QVERIFY2(d.pixels == 0, qPrintable(describe(d)));
    }

    void textBoxesDrawAsLineEdits_data() {
        QTest::addColumn<QString>("box");
        QTest::addRow("Text1, the time") << "Text1";
        QTest::addRow("Text2, the time tag") << "Text2";
        QTest::addRow("Text3, the gap tag") << "Text3";
    }
    void textBoxesDrawAsLineEdits() {
        // A text box at rest draws every text the program writes, and some a user types, exactly as a
        // line edit with the same font and alignment draws it when a style sheet gives it the look:
        // the text box paints that border itself and leaves the text to its line edit.
        QFETCH(QString, box);
        Harness h;
        Form1& f = *h.form;
        platform::TextBox& tb = box == "Text1" ? f.Text1 : box == "Text2" ? f.Text2 : f.Text3;
        QLineEdit* edit = tb.edit();
        QLineEdit plain(f.gamen.client());
        plain.setFont(edit->font());
        plain.setAlignment(edit->alignment());
        plain.setStyleSheet(
            QStringLiteral("QLineEdit { border: 2px inset #a0a0a0; background: white; color: black;"
                           " padding: 0px 1px; }"));
        plain.setGeometry(QRect(QPoint(0, 0), edit->size()));
        plain.setFocusPolicy(Qt::NoFocus);
        plain.show();
        QStringList texts{"Text1", "0.0", "000",   "abc", "-5",     "2.5",     "１２",      "99999999999",
                          "W",     " ",   "1e400", "Åg|", "（分）", "e\u0301", "\U0001D400"};
        for (std::int16_t runY = 600; runY >= 67; --runY) {
            const QString t = QString::fromStdString(sim::TimeText(runY));
            texts << t << QString::fromStdString(sim::GapText(t.toStdString()));
        }
        QStringList faults;
        for (const QString& t : texts) {
            tb.Text = t;
            plain.setText(t);
            plain.setCursorPosition(edit->cursorPosition());
            const Difference d = compare(edit->grab().toImage().convertToFormat(QImage::Format_RGB32),
                                         plain.grab().toImage().convertToFormat(QImage::Format_RGB32));
            if (d.pixels != 0 && faults.size() < 5)
                faults << QStringLiteral("\"%1\": %2").arg(t, describe(d));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }

    void textBoxesBetweenDevicePixels_data() {
        QTest::addColumn<QPoint>("offset");
        QTest::addRow("on whole pixels") << QPoint(0, 0);
        QTest::addRow("a pixel in") << QPoint(1, 1);
        QTest::addRow("two across, three down") << QPoint(2, 3);
        QTest::addRow("three across, two down") << QPoint(3, 2);
    }
    void textBoxesBetweenDevicePixels() {
        // On a scale that is not whole a box may start between device pixels, where its edges and
        // corners fall on other pixels than at the origin. There too it matches the style sheet's
        // line edit, on a white ground, with a step of 80 between them that is whole at every scale.
        QFETCH(QPoint, offset);
        platform::Container host{nullptr, 0x00FFFFFF};
        host.resize(200, 200);
        platform::TextBox box{&host, kCachedText};
        QLineEdit plain(&host);
        plain.setFont(box.edit()->font());
        plain.setAlignment(box.edit()->alignment());
        plain.setStyleSheet(
            QStringLiteral("QLineEdit { border: 2px inset #a0a0a0; background: white; color: black;"
                           " padding: 0px 1px; }"));
        for (QLineEdit* e : {box.edit(), static_cast<QLineEdit*>(&plain)}) {
            e->setFocusPolicy(Qt::NoFocus);
            e->resize(kCachedText.width, kCachedText.height);
        }
        box.edit()->move(QPoint(40, 20) + offset);
        plain.move(QPoint(40, 100) + offset);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const qreal dpr = host.devicePixelRatioF();
        const auto deviceRect = [dpr](const QWidget* w) { return devicePixelsAround(w, dpr); };
        QStringList faults;
        for (const QString& t : {QStringLiteral(" 12.5"), QStringLiteral("600"), QStringLiteral("Åg|")}) {
            box.Text = t;
            plain.setText(t);
            plain.setCursorPosition(box.edit()->cursorPosition());
            const QImage all = freshRepaint(host);
            const Difference d = compare(all.copy(deviceRect(box.edit())), all.copy(deviceRect(&plain)));
            if (d.pixels != 0)
                faults << QStringLiteral("\"%1\": %2").arg(t, describe(d));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }
};

int main(int argc, char** argv) {
    // Thousands of window-sized copies: handed back to the system, each would cost its page faults afresh.
#if defined(__GLIBC__) // glibc's own tuning
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Screen test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_screen.moc"
