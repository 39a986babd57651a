// The overlay check boxes, clicked for real at rest, inside runs, at pauses and after runs. Each case
// compares a snapshot of every overlay before and after the click: the listed properties must hold the
// listed values and nothing else may move.
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMap>
#include <QMoveEvent>
#include <cmath>
#include <type_traits>
#include <utility>

#include "atrest.h"
#include "support.h"

// Only the user sets a check box: writing its Value must not compile. An option button's Value, which
// the reset writes, shows that the test can tell the two apart.
static_assert(!std::is_assignable_v<decltype((std::declval<platform::CheckBox&>().Value)), int>);
static_assert(std::is_assignable_v<decltype((std::declval<platform::OptionButton&>().Value)), bool>);

namespace {

using Writes = QMap<QString, QString>;

QString num(double v) {
    return QString::number(v, 'g', 9);
}

Writes line(const char* name, float x1, float y1, float x2, float y2) {
    const QString n = QString::fromUtf8(name);
    return {{n + ".X1", num(x1)}, {n + ".Y1", num(y1)}, {n + ".X2", num(x2)}, {n + ".Y2", num(y2)}};
}

Writes tag(const char* name, const char* text, float top, float left) {
    const QString n = QString::fromUtf8(name);
    return {{n + ".Text", QString::fromUtf8(text)}, {n + ".Top", num(top)}, {n + ".Left", num(left)}};
}

Writes runY(int v) {
    return {{"runY", QString::number(v)}};
}

Writes operator+(Writes a, const Writes& b) {
    a.insert(b);
    return a;
}

// What the switches may touch, and what tells the moment apart.
Writes snapshot(Form1& f) {
    Writes s;
    const std::pair<const char*, platform::Line*> lines[] = {
        {"Line3(0)", &f.Line3(0)}, {"Line3(1)", &f.Line3(1)}, {"Line4(0)", &f.Line4(0)},
        {"Line4(1)", &f.Line4(1)}, {"Line5", &f.Line5},       {"Line6", &f.Line6},
        {"Line9", &f.Line9},       {"Line10", &f.Line10}};
    for (const auto& [name, l] : lines)
        s.insert(line(name, l->X1, l->Y1, l->X2, l->Y2));
    s.insert(tag("Text2", "", f.Text2.Top, f.Text2.Left));
    s.insert(tag("Text3", "", f.Text3.Top, f.Text3.Left));
    s["Text2.Text"] = f.Text2.Text;
    s["Text3.Text"] = f.Text3.Text;
    s["Text1.Text"] = f.Text1.Text;
    s["Shape1(0).Top"] = num(f.Shape1(0).Top);
    s["Shape1(1).Top"] = num(f.Shape1(1).Top);
    s.insert(runY(f.runY));
    return s;
}

platform::CheckBox& box(Form1& f, int i) {
    platform::CheckBox* boxes[] = {nullptr, &f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6};
    return *boxes[i];
}

Writes line(const char* name, const atRest::Stroke& s) {
    return line(name, s.x1, s.y1, s.x2, s.y2);
}

Writes parked(int box) {
    switch (box) {
    case 1:
        return line("Line3(0)", atRest::guidePWindow) + line("Line4(0)", atRest::guideQWindow) +
               line("Line3(1)", atRest::guidePGraph) + line("Line4(1)", atRest::guideQGraph);
    case 2:
        return line("Line5", atRest::gapBar);
    case 3:
        return line("Line6", atRest::timeLine);
    case 4:
        return tag("Text2", "0.0", atRest::timeTag.top, atRest::timeTag.left);
    case 6:
        return tag("Text3", "000", atRest::gapTag.top, atRest::gapTag.left);
    default:
        return {}; // Check5 has no switch
    }
}

// Listed keys hold their values, every other key kept its value, and no coordinate is NaN or infinite.
void compareAfter(const Writes& before, const Writes& after, const Writes& expected) {
    for (auto it = after.begin(); it != after.end(); ++it) {
        const QString want = expected.contains(it.key()) ? expected[it.key()] : before[it.key()];
        if (it.value() != want)
            QFAIL(qPrintable(QStringLiteral("%1 is \"%2\", want \"%3\"").arg(it.key(), it.value(), want)));
        if (!it.key().endsWith(".Text")) {
            bool ok = false;
            const double v = it.value().toDouble(&ok);
            QVERIFY2(ok && std::isfinite(v), qPrintable(it.key()));
        }
    }
}

// A whole run; with no delay it pumps no events and takes a fraction of the time.
void runToEnd(platform::CommandButton& run, Form1& f) {
    f.Combo1.Text = QStringLiteral("0");
    Harness::click(run);
}

enum class Moment { Rest, AfterReset, Pause5, Pause15, PhaseTwo, PhaseTwoAfterReset, AfterP, AfterPQ };

// Brings the form to the moment and acts there; moments of a run act from inside its pump, with
// every pause passed at once.
void at(Harness& h, Moment m, const std::function<void(Form1&)>& act) {
    Form1& f = *h.form;
    auto inRun = [&](platform::CommandButton& run, const char* delay, std::function<bool(Form1&)> due) {
        f.Combo1.Text = QString::fromUtf8(delay);
        bool done = false;
        h.onPump = [&](Form1& form) {
            if (!done && due(form)) {
                done = true;
                act(form);
            }
            form.nextPressed = 1;
        };
        Harness::click(run);
        h.onPump = nullptr;
        QVERIFY2(done, "the moment never came");
    };
    auto shows = [](const char* t) {
        return [t](Form1& form) { return form.Text1.Text() == QString::fromUtf8(t); };
    };
    switch (m) {
    case Moment::Rest:
        act(f);
        break;
    case Moment::AfterReset:
        runToEnd(f.Command2, f);
        Harness::click(f.Command3);
        act(f);
        break;
    case Moment::Pause5:
        // With no delay the run pumps only at its pauses.
        inRun(f.Command5, "0",
              [](Form1& form) { return form.Text1.Text() == " 5.0" && form.Command6.Enabled; });
        break;
    case Moment::Pause15:
        inRun(f.Command5, "0",
              [](Form1& form) { return form.Text1.Text() == " 15.0" && form.Command6.Enabled; });
        break;
    case Moment::PhaseTwo:
        inRun(f.Command2, "20", shows(" 45.3"));
        break;
    case Moment::PhaseTwoAfterReset: {
        bool reset = false;
        inRun(f.Command2, "20", [&](Form1& form) {
            if (!reset && form.Text1.Text() == " 45.0") {
                reset = true;
                Harness::click(form.Command3);
            }
            return reset && form.Text1.Text() == " 45.1";
        });
        break;
    }
    case Moment::AfterP:
        runToEnd(f.Command1, f);
        act(f);
        break;
    case Moment::AfterPQ:
        runToEnd(f.Command2, f);
        act(f);
        break;
    }
}

// P's guide on the arrival point, as every tick at 40 minutes or more puts it.
const Writes kPArrived = line("Line3(0)", 134, 201, 280, 201) + line("Line3(1)", 0, 103, 470, 103);
const Writes kBarAt40 = line("Line5", 470, 103, 470, 203);
const Writes kGapTagAt40 = tag("Text3", " 800", 140, 475);

} // namespace

Q_DECLARE_METATYPE(Moment)

class Switches : public QObject {
    Q_OBJECT
private slots:
    void tick_data() {
        QTest::addColumn<Moment>("moment");
        QTest::addColumn<int>("box");
        QTest::addColumn<Writes>("expected");
        // Markers on the start line: nothing shows.
        for (int b = 1; b <= 6; ++b) {
            QTest::addRow("rest Check%d", b) << Moment::Rest << b << Writes{};
            QTest::addRow("after reset Check%d", b) << Moment::AfterReset << b << Writes{};
        }
        // runY 550, Q top 562.5.
        QTest::addRow("pause 5.0 Check1")
            << Moment::Pause5 << 1
            << line("Line3(0)", 134, 551, 280, 551) + line("Line3(1)", 0, 453, 120, 453) +
                   line("Line4(0)", 190, 563.25, 280, 563.25) + line("Line4(1)", 0, 465.5, 120, 465.5);
        QTest::addRow("pause 5.0 Check2") << Moment::Pause5 << 2 << line("Line5", 120, 453, 120, 465.5);
        QTest::addRow("pause 5.0 Check3") << Moment::Pause5 << 3 << line("Line6", 120, 55, 120, 503);
        QTest::addRow("pause 5.0 Check4") << Moment::Pause5 << 4 << tag("Text2", " 5.0", 510, 90);
        QTest::addRow("pause 5.0 Check5") << Moment::Pause5 << 5 << Writes{};
        QTest::addRow("pause 5.0 Check6") << Moment::Pause5 << 6 << tag("Text3", " 100", 446.25, 125);
        // runY 450, Q top 487.5.
        QTest::addRow("pause 15.0 Check1")
            << Moment::Pause15 << 1
            << line("Line3(0)", 134, 451, 280, 451) + line("Line3(1)", 0, 353, 220, 353) +
                   line("Line4(0)", 190, 488.25, 280, 488.25) + line("Line4(1)", 0, 390.5, 220, 390.5);
        QTest::addRow("pause 15.0 Check2") << Moment::Pause15 << 2 << line("Line5", 220, 353, 220, 390.5);
        QTest::addRow("pause 15.0 Check6") << Moment::Pause15 << 6 << tag("Text3", " 300", 358.75, 225);
        // Phase two, runY 147, Q top 260.25: the gap and P's guide frozen at 40 minutes.
        QTest::addRow("phase two Check1")
            << Moment::PhaseTwo << 1
            << kPArrived + line("Line4(0)", 190, 261, 280, 261) + line("Line4(1)", 0, 163.25, 523, 163.25);
        QTest::addRow("phase two Check2") << Moment::PhaseTwo << 2 << kBarAt40;
        QTest::addRow("phase two Check3") << Moment::PhaseTwo << 3 << line("Line6", 523, 55, 523, 503);
        QTest::addRow("phase two Check4") << Moment::PhaseTwo << 4 << tag("Text2", " 45.3", 510, 493);
        QTest::addRow("phase two Check5") << Moment::PhaseTwo << 5 << Writes{};
        QTest::addRow("phase two Check6") << Moment::PhaseTwo << 6 << kGapTagAt40;
        // "初期画面" at 45.0 puts P back on the start line for the rest of the run; runY 149 at 45.1.
        QTest::addRow("phase two after reset Check1")
            << Moment::PhaseTwoAfterReset << 1
            << line("Line4(0)", 190, 262.5, 280, 262.5) + line("Line4(1)", 0, 164.75, 521, 164.75);
        QTest::addRow("phase two after reset Check2") << Moment::PhaseTwoAfterReset << 2 << kBarAt40;
        QTest::addRow("phase two after reset Check3") << Moment::PhaseTwoAfterReset << 3 << Writes{};
        QTest::addRow("phase two after reset Check4") << Moment::PhaseTwoAfterReset << 4 << Writes{};
        QTest::addRow("phase two after reset Check6") << Moment::PhaseTwoAfterReset << 6 << kGapTagAt40;
        // runY 199 with " 40.0" shown: the 40-minute rule puts the overlays on the last frame.
        QTest::addRow("after P Check1") << Moment::AfterP << 1 << kPArrived + runY(200);
        QTest::addRow("after P Check2") << Moment::AfterP << 2 << Writes{};
        QTest::addRow("after P Check3")
            << Moment::AfterP << 3 << line("Line6", 470, 55, 470, 503) + runY(200);
        QTest::addRow("after P Check4") << Moment::AfterP << 4 << tag("Text2", " 40.0", 510, 440) + runY(200);
        QTest::addRow("after P Check5") << Moment::AfterP << 5 << Writes{};
        QTest::addRow("after P Check6") << Moment::AfterP << 6 << Writes{};
        // runY 66 with " 53.3" shown: one step past the last frame, nothing moves runY back.
        QTest::addRow("after PQ Check1") << Moment::AfterPQ << 1
                                         << kPArrived + line("Line4(0)", 190, 200.25, 280, 200.25) +
                                                line("Line4(1)", 0, 102.5, 604, 102.5);
        QTest::addRow("after PQ Check2") << Moment::AfterPQ << 2 << kBarAt40;
        QTest::addRow("after PQ Check3") << Moment::AfterPQ << 3 << line("Line6", 604, 55, 604, 503);
        QTest::addRow("after PQ Check4") << Moment::AfterPQ << 4 << tag("Text2", " 53.3", 510, 574);
        QTest::addRow("after PQ Check5") << Moment::AfterPQ << 5 << Writes{};
        QTest::addRow("after PQ Check6") << Moment::AfterPQ << 6 << kGapTagAt40;
    }
    void tick() {
        QFETCH(Moment, moment);
        QFETCH(int, box);
        QFETCH(Writes, expected);
        Harness h;
        Writes before, after;
        int value = -1;
        at(h, moment, [&](Form1& f) {
            before = snapshot(f);
            Harness::toggle(::box(f, box));
            after = snapshot(f);
            value = ::box(f, box).Value;
        });
        QCOMPARE(value, 1);
        compareAfter(before, after, expected);
    }

    // A box ticked at rest gets its overlay from the run; unticking parks it at once. After "初期画面"
    // the overlays are parked already, but the tags still show the run's last texts.
    void untick_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("resetFirst");
        for (int b = 1; b <= 6; ++b) {
            QTest::addRow("after PQ Check%d", b) << b << false;
            QTest::addRow("after reset Check%d", b) << b << true;
        }
    }
    void untick() {
        QFETCH(int, box);
        QFETCH(bool, resetFirst);
        Harness h;
        Form1& f = *h.form;
        Harness::toggle(::box(f, box));
        runToEnd(f.Command2, f);
        if (resetFirst)
            Harness::click(f.Command3);
        const Writes before = snapshot(f);
        const Writes expected = parked(box);
        if (!resetFirst && box != 5) {
            bool placed = false;
            for (auto it = expected.begin(); it != expected.end(); ++it)
                placed |= before[it.key()] != it.value();
            QVERIFY2(placed, "the run did not place the overlay");
        }
        Harness::toggle(::box(f, box));
        QCOMPARE(int(::box(f, box).Value), 0);
        compareAfter(before, snapshot(f), expected);
    }

    // Unticked at 20.0 with every box ticked: parked at once and left parked to the end of the run;
    // the traces stay where the 20.0 frame put them.
    void untickDuringRun_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<Writes>("expected");
        for (int b : {1, 2, 3, 4, 6})
            QTest::addRow("Check%d", b) << b << parked(b);
        QTest::addRow("Check5") << 5 << line("Line9", 70, 505, 270, 304) + line("Line10", 70, 505, 270, 354);
    }
    void untickDuringRun() {
        QFETCH(int, box);
        QFETCH(Writes, expected);
        Harness h;
        Form1& f = *h.form;
        for (int b = 1; b <= 6; ++b)
            Harness::toggle(::box(f, b));
        Writes atClick;
        bool done = false;
        h.onPump = [&](Form1& form) {
            if (!done && form.Text1.Text() == " 20.0") {
                done = true;
                Harness::toggle(::box(form, box));
                atClick = snapshot(form);
                form.Combo1.Text = QStringLiteral("0"); // the rest of the run without waits
            }
        };
        Harness::click(f.Command2);
        QVERIFY(done);
        const Writes end = snapshot(f);
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QCOMPARE(atClick[it.key()], it.value());
            QCOMPARE(end[it.key()], it.value());
        }
        QCOMPARE(end["runY"], QStringLiteral("66"));
    }

    // The shown time is whatever Text1 reads; typed after a run of P and Q (runY 66).
    void typedText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("box");
        QTest::addColumn<Writes>("expected");
        struct Case {
            const char* name;
            const char* typed;
            enum { Below40, Exactly40, Above40 } shown;
            const char* gapText; // below 40 only
        };
        const Case cases[] = {
            {"40", "40", Case::Exactly40, nullptr},
            {"full-width 40", "４０", Case::Exactly40, nullptr},
            {"39.9", "39.9", Case::Below40, " 798"},
            {"letters", "abc", Case::Below40, " 0"},
            {"empty", "", Case::Below40, " 0"},
            {"overflow", "1e400", Case::Above40, nullptr}, // reads as DBL_MAX
            // -DBL_MAX; 20 times that overflows and is shown as the largest finite value
            {"negative overflow", "-1e400", Case::Below40, "-1.79769313486232E+308"},
        };
        // Below 40 everything stands at runY 66, P's guide too (one step past P's arrival).
        const Writes pAt66 = line("Line3(0)", 134, 67, 280, 67) + line("Line3(1)", 0, -31, 604, -31);
        const Writes qAt66 =
            line("Line4(0)", 190, 200.25, 280, 200.25) + line("Line4(1)", 0, 102.5, 604, 102.5);
        const Writes qAt200 = line("Line4(0)", 190, 300.75, 280, 300.75) + line("Line4(1)", 0, 203, 470, 203);
        for (const Case& c : cases) {
            const QString typed = QString::fromUtf8(c.typed);
            const bool is40 = c.shown == Case::Exactly40;
            const bool from40 = c.shown != Case::Below40;
            QTest::addRow("%s Check1", c.name)
                << typed << 1
                << (is40 ? kPArrived + qAt200 + runY(200) : (from40 ? kPArrived : pAt66) + qAt66);
            QTest::addRow("%s Check2", c.name)
                << typed << 2 << (from40 ? kBarAt40 : line("Line5", 604, -31, 604, 102.5));
            QTest::addRow("%s Check3", c.name)
                << typed << 3
                << (is40 ? line("Line6", 470, 55, 470, 503) + runY(200) : line("Line6", 604, 55, 604, 503));
            QTest::addRow("%s Check4", c.name)
                << typed << 4 << tag("Text2", c.typed, 510, is40 ? 440 : 574) + (is40 ? runY(200) : Writes{});
            QTest::addRow("%s Check6", c.name)
                << typed << 6 << (from40 ? kGapTagAt40 : tag("Text3", c.gapText, 22.75, 609));
        }
    }
    void typedText() {
        QFETCH(QString, typed);
        QFETCH(int, box);
        QFETCH(Writes, expected);
        Harness h;
        Form1& f = *h.form;
        runToEnd(f.Command2, f);
        QLineEdit* edit = f.Text1.edit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        for (const QChar c : typed) {
            if (c.unicode() < 0x80) {
                QTest::keyClicks(edit, QString(c));
            } else {
                // Full-width digits come from an input method, as a committed string.
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(edit, &commit);
            }
        }
        QCOMPARE(f.Text1.Text(), typed);
        const Writes before = snapshot(f);
        Harness::toggle(::box(f, box));
        compareAfter(before, snapshot(f), expected);
    }

    // A typed "40" ticked in mid-run moves the run's own counter to 200: phase one ends there, and
    // phase two goes on at 40.1.
    void fortyTypedDuringRun_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("shownAt");
        QTest::addColumn<QString>("nextFrame");
        for (int b : {1, 3, 4}) {
            QTest::addRow("phase one Check%d", b) << b << " 12.3"
                                                  << " 40.0";
            QTest::addRow("phase two Check%d", b) << b << " 45.3"
                                                  << " 40.1";
        }
    }
    void fortyTypedDuringRun() {
        QFETCH(int, box);
        QFETCH(QString, shownAt);
        QFETCH(QString, nextFrame);
        Harness h;
        Form1& f = *h.form;
        enum { Waiting, Typed, Seen } state = Waiting;
        QString seen;
        h.onPump = [&](Form1& form) {
            if (state == Waiting && form.Text1.Text() == shownAt) {
                state = Typed;
                form.Text1.Text = QStringLiteral("40");
                Harness::toggle(::box(form, box));
                QCOMPARE(form.runY, std::int16_t(200));
            } else if (state == Typed && form.Text1.Text() != QStringLiteral("40")) {
                state = Seen;
                seen = form.Text1.Text();
            }
        };
        Harness::click(f.Command2);
        QCOMPARE(seen, nextFrame);
        QCOMPARE(f.runY, std::int16_t(66));
    }

    // The tags take their text first when shown and last when parked; Top goes before Left.
    void tagWritesInOrder_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("untick");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("Check4 on") << 4 << false
                                   << QStringList{"text \" 53.3\" at 568,8", "move 568,510", "move 574,510"};
        QTest::addRow("Check4 off") << 4 << true
                                    << QStringList{"move 574,8", "move 568,8", "text \"0.0\" at 568,8"};
        QTest::addRow("Check6 on") << 6 << false
                                   << QStringList{"text \" 800\" at 648,15", "move 648,140", "move 475,140"};
        QTest::addRow("Check6 off") << 6 << true
                                    << QStringList{"move 475,15", "move 648,15", "text \"000\" at 648,15"};
    }
    void tagWritesInOrder() {
        QFETCH(int, box);
        QFETCH(bool, untick);
        QFETCH(QStringList, expected);
        Harness h;
        Form1& f = *h.form;
        runToEnd(f.Command2, f);
        if (untick)
            Harness::toggle(::box(f, box));
        platform::TextBox& tagBox = box == 4 ? f.Text2 : f.Text3;
        QStringList log;
        // A class in a function: moc cannot give it a meta-object, and a filter needs none.
        struct MoveLog : QObject { // clazy:exclude=missing-qobject-macro
            QStringList* log;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Move) {
                    const QPoint p = static_cast<QMoveEvent*>(e)->pos();
                    *log << QStringLiteral("move %1,%2").arg(p.x()).arg(p.y());
                }
                return false;
            }
        } moves;
        moves.log = &log;
        tagBox.edit()->installEventFilter(&moves);
        QObject::connect(tagBox.edit(), &QLineEdit::textChanged, &moves, [&](const QString& t) {
            log << QStringLiteral("text \"%1\" at %2,%3")
                       .arg(t)
                       .arg(float(tagBox.Left))
                       .arg(float(tagBox.Top));
        });
        Harness::toggle(::box(f, box));
        tagBox.edit()->removeEventFilter(&moves);
        QCOMPARE(log, expected);
    }
};

QTEST_MAIN(Switches)
#include "test_switches.moc"
