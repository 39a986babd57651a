// Stepping a held run: each of the four runs, held at a frame and stepped back (and forward) to
// another, shows what the same run held at that frame itself shows, pixel for pixel and in the table;
// forward again it shows the held frame; let go, it plays the frames up to the held one again at the
// run's pace and ends as a run ends. The arrow keys step only while held and where the focus leaves
// them free, and what acts on the scene while stepped back finds the held frame first.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <deque>
#include <map>
#include <set>

#include "fonts.h"
#include "journal.h"
#include "support.h"
#include "valuestable.h"

namespace {

// A hold in these tests lasts a few pumps; one still on after this many never ends.
constexpr int kHeldPumpsAtMost = 200;

struct Snapshot {
    QImage picture;
    QString table;
    QStringList formulas;
};

// Without the focus mark: the button pressed last has it, and that differs from run to run.
Snapshot snap(Form1& f) {
    const platform::FocusMarksHidden noMarks;
    const ValuesTable& t = additionOf<ValuesTable>(f);
    return {freshRepaint(f), t.text(), t.formulas()};
}

void press(Form1& f, Qt::Key k, Qt::KeyboardModifiers m = {}) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
    QTest::keyClick(target, k, m);
}

const FrameJournal& journalOf(const Form1& f) {
    return additionOf<RunHold>(f).journal();
}

// A run that counts its frames in the order it shows them (the 40.0 frame twice in a run with Q),
// holds it at the frames asked, calls onHeld at each pump while held, and presses "次" at each stop
// while not held.
struct Stepper : Harness {
    int frame = -1;
    QStringList texts; // the time field as it changed
    QStringList stops;
    std::deque<int> holdAt;
    std::function<void(Form1&, int pump)> onHeld;
    std::function<void(Form1&)> each;
    QString lastText;
    int same = 0;
    int heldFor = 0;
    bool asked = false;
    Stepper() {
        QObject::connect(form.get(), &Form1::frameShown, form.get(), [this] { ++frame; });
        QObject::connect(form.get(), &Form1::sceneReset, form.get(), [this] { frame = -1; });
        QObject::connect(form->Text1.edit(), &QLineEdit::textChanged, form->Text1.edit(),
                         [this](const QString& t) { texts << t; });
        onPump = [this](Form1& f) {
            if (held(f)) {
                if (++heldFor > kHeldPumpsAtMost)
                    qFatal("held for %d pumps at \"%s\": the hold never ended", heldFor,
                           qPrintable(f.Text1.Text()));
                asked = false;
                if (onHeld)
                    onHeld(f, heldFor - 1);
                return;
            }
            heldFor = 0;
            if (each)
                each(f);
            if (!asked && !holdAt.empty() && frame == holdAt.front()) {
                asked = true;
                holdAt.pop_front();
                press(f, Qt::Key_Pause);
                return;
            }
            const QString t = f.Text1.Text;
            same = t == lastText ? same + 1 : 0;
            lastText = t;
            if (same == 6 && f.Command6.Enabled) {
                stops << t;
                click(f.Command6);
            }
        };
    }
};

// Frames by their place in the order a run shows them; in a run with Q, 400 is the first 40.0 and
// 401 the second, at the change of phase.
struct Case {
    const char* name;
    bool withQ; // only in the runs with Q
    int heldAt;
    std::vector<std::pair<Qt::Key, bool>> keys; // the key, with Shift
    int steppedTo;
};
constexpr std::pair<Qt::Key, bool> kBack{Qt::Key_Left, false}, kForward{Qt::Key_Right, false},
    kBackLong{Qt::Key_Left, true}, kForwardLong{Qt::Key_Right, true};

const std::vector<Case>& cases() {
    static const std::vector<Case> all{
        {"early frames", false, 30, {kBack, kBack, kBack}, 27},
        {"five minutes back", false, 123, {kBackLong}, 73},
        {"back past the first frame", false, 123, {kBackLong, kBackLong, kBackLong}, 0},
        {"back and forward", false, 60, {kBackLong, kForward}, 11},
        {"before a stop", false, 50, {kBack, kBack, kBack}, 47},
        {"P's arrival", false, 400, {kBack}, 399},
        {"the second 40.0", true, 402, {kBack}, 401},
        {"the first 40.0", true, 402, {kBack, kBack}, 400},
        {"back across the change of phase", true, 451, {kBackLong, kBackLong}, 351},
        {"forward across the change of phase", true, 470, {kBackLong, kBackLong, kForwardLong}, 420},
    };
    return all;
}

struct Run {
    int button;
    const char* name;
};
constexpr Run kRuns[] = {{1, "P auto"}, {2, "PQ auto"}, {4, "P manual"}, {5, "PQ manual"}};
bool withQ(int button) {
    return button == 2 || button == 5;
}

// Each run held at every frame the cases step to, and let go each time by the hold key: what it
// shows there, the time field's changes and stops (those of an uninterrupted run), and its end.
struct Reference {
    std::map<int, Snapshot> at;
    QStringList texts, stops;
    Snapshot end;
};
// Made once for the rows of a run, which come together.
const Reference& reference(int button) {
    static int madeFor = 0;
    static Reference ref;
    if (madeFor == button)
        return ref;
    madeFor = button;
    ref = {};
    std::set<int> frames;
    for (const Case& c : cases())
        if (!c.withQ || withQ(button))
            frames.insert(c.steppedTo);
    Stepper s;
    s.form->gamen.client()->setFocus();
    s.holdAt.assign(frames.begin(), frames.end());
    s.onHeld = [&](Form1& f, int) {
        ref.at[s.frame] = snap(f);
        press(f, Qt::Key_Pause);
    };
    Harness::click(runButton(*s.form, button));
    ref.texts = s.texts;
    ref.stops = s.stops;
    ref.end = snap(*s.form);
    return ref;
}

QString differs(const Snapshot& got, const Snapshot& want) {
    if (got.table != want.table)
        return QStringLiteral("table:\n%1\nwanted:\n%2").arg(got.table, want.table);
    if (got.formulas != want.formulas)
        return QStringLiteral("formulas: %1, wanted %2").arg(got.formulas.join('/'), want.formulas.join('/'));
    const Difference d = compare(got.picture, want.picture);
    return d.pixels == 0 ? QString() : describe(d);
}

} // namespace

class Step : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::registerFontSubstitutes(); }

    void stepBackAndForward_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("index");
        for (const Run& run : kRuns)
            for (std::size_t i = 0; i < cases().size(); ++i) {
                const Case& c = cases()[i];
                if (c.withQ && !withQ(run.button))
                    continue;
                QTest::addRow("%s, %s", run.name, c.name) << run.button << int(i);
            }
    }
    void stepBackAndForward() {
        QFETCH(int, button);
        QFETCH(int, index);
        const Case& c = cases()[std::size_t(index)];
        const Reference& ref = reference(button);

        Stepper s;
        Form1& f = *s.form;
        f.gamen.client()->setFocus();
        s.holdAt = {c.heldAt};
        Snapshot heldPicture, stepped, back;
        int steppedTo = -1, backTo = -1, releasedAt = -1, lastStepped = -1;
        QString shownWhenLetGo;
        std::int64_t waitedBefore = 0;
        QStringList repaints; // the screen against a whole repaint, a pump after each step
        const auto checkScreen = [&](const char* when) {
            const Difference d = compare(shown(f), freshRepaint(f), kCutTolerance);
            if (d.pixels != 0)
                repaints << QStringLiteral("%1: %2").arg(QLatin1String(when), describe(d));
        };
        s.onHeld = [&](Form1& g, int pump) {
            const FrameJournal& j = journalOf(g);
            if (pump == 0) {
                heldPicture = snap(g);
                for (const auto& [key, shift] : c.keys)
                    press(g, key, shift ? Qt::ShiftModifier : Qt::NoModifier);
                steppedTo = j.shown();
                stepped = snap(g);
            } else if (pump == 1) {
                checkScreen("stepped back");
                // Forward, never past the held frame.
                for (int n = 0; n <= (c.heldAt - steppedTo) / 50 + 1; ++n)
                    press(g, Qt::Key_Right, Qt::ShiftModifier);
                backTo = j.shown();
                back = snap(g);
            } else if (pump == 2) {
                checkScreen("forward again");
                press(g, Qt::Key_Left, Qt::ShiftModifier);
                press(g, Qt::Key_Left);
                lastStepped = j.shown();
                releasedAt = int(s.texts.size());
                shownWhenLetGo = g.Text1.Text;
                waitedBefore = s.waited;
                press(g, Qt::Key_Pause); // let go here: the frames up to the held one come again
            }
        };
        std::int64_t waitedInReplay = -1;
        s.each = [&](Form1& g) {
            if (releasedAt >= 0 && waitedInReplay < 0 && !journalOf(g).away())
                waitedInReplay = s.waited - waitedBefore;
        };
        Harness::click(runButton(f, button));

        QCOMPARE(steppedTo, c.steppedTo);
        QCOMPARE(differs(stepped, ref.at.at(c.steppedTo)), QString());
        QCOMPARE(backTo, c.heldAt);
        QCOMPARE(differs(back, heldPicture), QString());
        QCOMPARE(repaints, QStringList());
        // The frames again from the one shown when let go, each after the speed box's 20 ms.
        QVERIFY(lastStepped >= 0);
        const int replayed = c.heldAt - lastStepped;
        QVERIFY(waitedInReplay >= 20 * (replayed - 1));
        // Then on as the run goes, its stops made once each, to the same end.
        QCOMPARE(s.texts.mid(releasedAt), ref.texts.mid(ref.texts.indexOf(shownWhenLetGo) + 1));
        QCOMPARE(s.stops, ref.stops);
        QCOMPARE(differs(snap(f), ref.end), QString());
    }

    // The arrows step only while held and where the focus leaves them free; elsewhere they keep
    // their own meaning: a text field's caret, the speed box's, the palette's selection.
    void stepKeys_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("steps");
        QTest::newRow("held, the graph") << "graph"
                                         << "held" << true;
        QTest::newRow("held, a button") << "button"
                                        << "held" << true;
        QTest::newRow("held, the table") << "table"
                                         << "held" << true;
        QTest::newRow("held, the time field") << "Text1"
                                              << "held" << false;
        QTest::newRow("held, the gap tag") << "Text3"
                                           << "held" << false;
        QTest::newRow("held, the speed box") << "speed"
                                             << "held" << false;
        QTest::newRow("held, an option button") << "option"
                                                << "held" << false;
        QTest::newRow("playing") << "graph"
                                 << "playing" << false;
        QTest::newRow("at a stop") << "graph"
                                   << "stop" << false;
    }
    void stepKeys() {
        QFETCH(QString, focus);
        QFETCH(QString, when);
        QFETCH(bool, steps);
        Stepper s;
        Form1& f = *s.form;
        f.gamen.client()->setFocus();
        ValuesTable& table = additionOf<ValuesTable>(f);
        if (focus == "table") {
            press(f, Qt::Key_T);
            QVERIFY(table.panel() && table.panel()->isVisible());
            table.grid()->setFocus();
        }
        QWidget* target = nullptr;
        if (focus == "graph")
            target = f.gamen.client();
        else if (focus == "button")
            target = f.end.button();
        else if (focus == "Text1")
            target = f.Text1.edit();
        else if (focus == "Text3")
            target = f.Text3.edit();
        else if (focus == "speed")
            target = f.Combo1.combo();
        else if (focus == "option")
            target = f.Option1(1).radio();
        else
            target = table.grid();
        bool tried = false;
        int before = -1, after = -1, caretBefore = -1, caretAfter = -1;
        QWidget* focusAfter = nullptr;
        const auto tryKey = [&](Form1& g) {
            tried = true;
            if (target != table.grid())
                target->setFocus();
            auto* edit = qobject_cast<QLineEdit*>(target);
            if (auto* combo = qobject_cast<QComboBox*>(target))
                edit = combo->lineEdit();
            if (edit)
                edit->end(false);
            before = journalOf(g).shown();
            caretBefore = edit ? edit->cursorPosition() : -1;
            press(g, Qt::Key_Left);
            after = journalOf(g).shown();
            caretAfter = edit ? edit->cursorPosition() : -1;
            focusAfter = QApplication::focusWidget();
        };
        if (when == "held") {
            s.holdAt = {123};
            s.onHeld = [&](Form1& g, int pump) {
                if (pump == 0)
                    tryKey(g);
                else
                    press(g, Qt::Key_Pause);
            };
        }
        s.each = [&](Form1& g) {
            if (tried)
                return;
            if ((when == "playing" && s.frame == 123) ||
                (when == "stop" && s.same >= 3 && g.Text1.Text == QStringLiteral(" 15.0")))
                tryKey(g);
        };
        Harness::click(f.Command5);
        QVERIFY(tried);
        QCOMPARE(after, steps ? before - 1 : before);
        if (focus == "Text1" || focus == "Text3" || focus == "speed")
            QCOMPARE(caretAfter, caretBefore - 1);
        if (focus == "option")
            QVERIFY(focusAfter != target && qobject_cast<QRadioButton*>(focusAfter)); // the next option
    }

    // While stepped back, what acts on the scene finds the held frame first and then does there what
    // it does: the same picture, the same frames after it and the same end as the same act on the
    // held frame itself.
    void actsOnTheHeldFrame_data() {
        QTest::addColumn<QString>("act");
        for (const char* a : {"a check box", "next", "reset", "right click", "a run", "typing"})
            QTest::newRow(a) << QString(a);
    }
    void actsOnTheHeldFrame() {
        QFETCH(QString, act);
        struct Outcome {
            bool away = false;
            Snapshot after, end;
            QStringList texts, stops;
        };
        const auto play = [&act](bool stepBack) {
            Outcome o;
            Stepper s;
            Form1& f = *s.form;
            f.gamen.client()->setFocus();
            s.holdAt = {123};
            qsizetype mark = 0;
            s.onHeld = [&](Form1& g, int pump) {
                if (pump > 0) {
                    press(g, Qt::Key_Pause); // after the acts that leave the hold on
                    return;
                }
                if (stepBack)
                    press(g, Qt::Key_Left, Qt::ShiftModifier);
                o.away = journalOf(g).away();
                mark = s.texts.size();
                if (act == "a check box")
                    Harness::toggle(g.Check6); // its handler reads the time shown
                else if (act == "next")
                    Harness::click(g.Command6);
                else if (act == "reset")
                    Harness::click(g.Command3);
                else if (act == "right click")
                    QTest::mouseClick(g.gamen.client(), Qt::RightButton, {}, QPoint(600, 300));
                else if (act == "a run")
                    Harness::click(g.Command1); // plays whole, nested in the hold
                else {
                    g.Text1.edit()->setFocus();
                    QTest::keyClicks(g.Text1.edit(), QStringLiteral("5"));
                }
                o.after = snap(g);
            };
            Harness::click(f.Command5);
            o.texts = s.texts.mid(mark);
            // Stepped back, the held frame's time comes back first.
            if (stepBack && !o.texts.isEmpty() && o.texts.front() == QStringLiteral(" 12.3"))
                o.texts.removeFirst();
            o.stops = s.stops;
            o.end = snap(f);
            return o;
        };
        const Outcome held = play(false);
        const Outcome stepped = play(true);
        QVERIFY(!held.away && stepped.away);
        QCOMPARE(differs(stepped.after, held.after), QString());
        QCOMPARE(stepped.texts, held.texts);
        QCOMPARE(stepped.stops, held.stops);
        QCOMPARE(differs(stepped.end, held.end), QString());
    }

    // A switch ticked while held belongs to the held frame: stepped back, the frames show as the run
    // showed them, without its overlay; forward again, the held frame comes back with it.
    void switchWhileHeld() {
        Stepper s;
        Form1& f = *s.form;
        f.gamen.client()->setFocus();
        s.holdAt = {123};
        float parked = 0, placed = 0, steppedBack = -1;
        Snapshot withLine, forward;
        s.onHeld = [&](Form1& g, int pump) {
            if (pump == 0) {
                parked = g.Line6.X1;
                Harness::toggle(g.Check3);
                placed = g.Line6.X1;
                withLine = snap(g);
                press(g, Qt::Key_Left);
                steppedBack = g.Line6.X1;
                press(g, Qt::Key_Right);
                forward = snap(g);
            } else {
                press(g, Qt::Key_Pause);
            }
        };
        Harness::click(f.Command2);
        QVERIFY(placed != parked);
        QCOMPARE(steppedBack, parked);
        QCOMPARE(differs(forward, withLine), QString());
    }

    // The hold key while the frames play again holds the run there, still stepped back; let go, the
    // frames up to the held one come again and the run ends as it ends.
    void holdAgainWhileReplaying() {
        const Reference& ref = reference(2);
        Stepper s;
        Form1& f = *s.form;
        f.gamen.client()->setFocus();
        s.holdAt = {123};
        int holds = 0, heldAgainAt = -1;
        bool signShown = false;
        s.onHeld = [&](Form1& g, int pump) {
            if (pump > 0)
                return;
            if (++holds == 1) {
                press(g, Qt::Key_Left, Qt::ShiftModifier);
            } else {
                heldAgainAt = journalOf(g).shown();
                signShown = additionOf<RunHold>(g).sign()->isVisible();
                press(g, Qt::Key_Left);
            }
            press(g, Qt::Key_Pause);
        };
        s.each = [&](Form1& g) {
            if (holds == 1 && journalOf(g).away() && journalOf(g).shown() == 90)
                press(g, Qt::Key_Pause);
        };
        Harness::click(f.Command2);
        QCOMPARE(holds, 2);
        QCOMPARE(heldAgainAt, 90);
        QVERIFY(signShown);
        QCOMPARE(s.texts.mid(s.texts.indexOf(QStringLiteral(" 12.4"))),
                 ref.texts.mid(ref.texts.indexOf(QStringLiteral(" 12.4"))));
        QCOMPARE(differs(snap(f), ref.end), QString());
    }

    // A reset empties the journal: held again after it, the run steps back only to the reset's first
    // frame.
    // A reader asking for the scene hears the frame stepped to; back at the held frame, what it
    // heard before the steps.
    void readerDescribesTheShownFrame() {
        Stepper s;
        Form1& f = *s.form;
        f.gamen.client()->setFocus();
        s.holdAt = {123};
        QString held, stepped, back, afterReplay;
        std::set<QString> inReplay;
        s.onHeld = [&](Form1& g, int pump) {
            if (pump == 0) {
                held = g.gamen.client()->accessibleDescription();
                press(g, Qt::Key_Left, Qt::ShiftModifier);
                stepped = g.gamen.client()->accessibleDescription();
                press(g, Qt::Key_Right, Qt::ShiftModifier);
                back = g.gamen.client()->accessibleDescription();
                press(g, Qt::Key_Left, Qt::ShiftModifier);
            } else {
                press(g, Qt::Key_Pause); // let go stepped back: the frames up to the held one again
            }
        };
        // Frame by frame while they play again, the words stay; at the held frame they are its own.
        bool replaying = false;
        s.each = [&](Form1& g) {
            const bool away = journalOf(g).away();
            if (away)
                inReplay.insert(g.gamen.client()->accessibleDescription());
            else if (replaying && afterReplay.isEmpty())
                afterReplay = g.gamen.client()->accessibleDescription();
            replaying = away;
        };
        Harness::click(f.Command1);
        QCOMPARE(stepped, QStringLiteral("7.3分　Ｐさん 584メートル　Ｑさん 0メートル　差 584メートル"));
        QVERIFY(!held.isEmpty());
        QCOMPARE(back, held);
        QCOMPARE(inReplay, std::set<QString>{stepped});
        QCOMPARE(afterReplay, held);
    }

    void resetEmptiesTheJournal() {
        Stepper s;
        Form1& f = *s.form;
        f.gamen.client()->setFocus();
        s.holdAt = {123};
        int count = -1, shown = -1;
        bool again = false;
        s.onHeld = [&](Form1& g, int pump) {
            if (!again) {
                again = true;
                Harness::click(g.Command3); // the reset ends the hold; the run goes on from it
                s.holdAt = {5};             // counted from the reset
                return;
            }
            if (pump == 0) {
                count = journalOf(g).count();
                press(g, Qt::Key_Left, Qt::ShiftModifier);
                shown = journalOf(g).shown();
            } else {
                press(g, Qt::Key_Pause);
            }
        };
        Harness::click(f.Command2);
        QCOMPARE(count, 6);
        QCOMPARE(shown, 0);
    }
};

QTEST_MAIN(Step)
#include "test_step.moc"
