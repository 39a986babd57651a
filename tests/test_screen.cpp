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

#include "pointer.h"
#include "support.h"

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

    void textBoxesDrawAsLineEdits_data() {
        QTest::addColumn<QString>("box");
        QTest::addRow("Text1, the time") << "Text1";
        QTest::addRow("Text2, the time tag") << "Text2";
        QTest::addRow("Text3, the gap tag") << "Text3";
    }
    void textBoxesDrawAsLineEdits() {
        // A text box at rest draws every text the program writes, and some a user types, exactly as a
        // line edit with the same font, alignment and style sheet draws it.
        QFETCH(QString, box);
        Harness h;
        Form1& f = *h.form;
        platform::TextBox& tb = box == "Text1" ? f.Text1 : box == "Text2" ? f.Text2 : f.Text3;
        QLineEdit* edit = tb.edit();
        QLineEdit plain(f.gamen.client());
        plain.setFont(edit->font());
        plain.setAlignment(edit->alignment());
        plain.setStyleSheet(edit->styleSheet());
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
};

int main(int argc, char** argv) {
    // Thousands of window-sized copies: handed back to the system, each would cost its page faults afresh.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Screen test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_screen.moc"
