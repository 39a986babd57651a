// What a screen reader hears, where Tab goes, and the presenter clicker's PageDown.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <utility>
#include <vector>

#include "support.h"

namespace {

// The window's focusable controls by their layout names.
std::vector<std::pair<QString, QWidget*>> controls(Form1& f) {
    // Both lookups below search this list by name or by widget. The gamen entry is its client
    // widget, the one that takes the focus, so a focus on the picture is found under this name.
    std::vector<std::pair<QString, QWidget*>> c{
        {"gamen", f.gamen.client()},       {"end", f.end.widget()},
        {"Text1", f.Text1.widget()},       {"Combo1", f.Combo1.widget()},
        {"Command3", f.Command3.widget()}, {"Check1", f.Check1.widget()},
        {"Check2", f.Check2.widget()},     {"Check3", f.Check3.widget()},
        {"Text2", f.Text2.widget()},       {"Check4", f.Check4.widget()},
        {"Check5", f.Check5.widget()},     {"Text3", f.Text3.widget()},
        {"Check6", f.Check6.widget()},     {"Command1", f.Command1.widget()},
        {"Command2", f.Command2.widget()}, {"Command4", f.Command4.widget()},
        {"Command5", f.Command5.widget()}, {"Command6", f.Command6.widget()},
    };
    // Twelve options, named as the data tables spell them, for example "Option1(7)"; a table name
    // must match one of these exactly.
    for (int i = 0; i <= 11; ++i)
        c.emplace_back(QStringLiteral("Option1(%1)").arg(i), f.Option1(i).widget());
    return c;
}

// A name that is not in the list ends the program through qFatal, which does not return, so
// callers never get a null widget.
QWidget* control(Form1& f, const QString& name) {
    for (const auto& [n, w] : controls(f))
        if (n == name)
            return w;
    qFatal("no control %s", qPrintable(name));
}

// The reverse lookup, for readable failure messages: a widget outside the list gives its class
// name, and no focus at all gives "(none)".
QString nameOf(Form1& f, const QWidget* w) {
    for (const auto& [n, c] : controls(f))
        if (c == w)
            return n;
    return w ? QString::fromUtf8(w->metaObject()->className()) : QStringLiteral("(none)");
}

// A widget without an accessible interface gives an empty name, the same as one with no name set.
QString accessibleName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

// Presses Tab (or Shift+Tab) `count` times from gamen and names where the focus lands each time.
QStringList tabWalk(Form1& f, int count, bool backwards) {
    f.gamen->setFocus(Qt::OtherFocusReason);
    QStringList seen;
    for (int i = 0; i < count; ++i) {
        // The focus widget is asked for again before each press, since the previous Tab has moved
        // it; the key must start from where the focus is now.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        seen << nameOf(f, QApplication::focusWidget());
    }
    return seen;
}

// A manual run with a hand at every stop where it waits for "次". `atStop` acts once at the stop's
// first pump; if the run is still waiting some pumps later, the stop is noted as stuck and "次" is
// pressed, so that a key that failed to act cannot hang the test.
struct StopsPlayed {
    // The time texts of Text1, in the order met. A stop that had to be freed by the fallback press
    // is in both lists.
    QStringList stops, stuck;
};
// Works through the pump hook: the click on the run button returns only when the run is over, and
// meanwhile each pump calls the hook, which recognises a stop by an unchanged time text with "次"
// enabled.
StopsPlayed playStops(Harness& h, platform::CommandButton& run,
                      const std::function<void(Form1&, QString)>& atStop) {
    // Under the fake clock a frame pumps at most three times with one time text; a stop keeps pumping it.
    constexpr int kStop = 4, kStuck = kStop + 10;
    StopsPlayed played;
    QString last;
    int streak = 0;
    h.onPump = [&](Form1& f) {
        const QString t = f.Text1.Text();
        // The first pump with a new text gives 0, so a frame pumped three times reaches 2 and the
        // fifth pump at one text reaches kStop. A disabled "次" starts the count again.
        streak = f.Command6.Enabled && t == last ? streak + 1 : 0;
        last = t;
        // Compared for equality and not with >=, so atStop acts once per stop although the count
        // goes on rising while the run waits.
        if (streak == kStop) {
            played.stops << t;
            atStop(f, t);
        } else if (streak == kStuck) {
            // Ten pumps after atStop the text is still the same, so whatever atStop did has not
            // let the run go on.
            played.stuck << t;
            Harness::click(f.Command6);
        }
    };
    Harness::click(run);
    // The hook refers to locals of this function and must not outlive it.
    h.onPump = nullptr;
    return played;
}

// Counts the PageDown presses that reach a widget, that is, that the window did not take.
struct KeyProbe : QObject {
    Q_OBJECT
public:
    int pageDowns = 0;
    // Only looks on: returning false lets the event go on to the widget it was meant for.
    // Auto-repeated presses and presses with modifiers are counted too.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_PageDown)
            ++pageDowns;
        return false;
    }
};

// What typing could change in a field: its text and its cursor.
QString fieldState(QWidget* w) {
    // A combo box is read through its line edit. A widget with no text field, such as a check box
    // or gamen, gives an empty string, so comparing before and after then holds trivially.
    QLineEdit* e = qobject_cast<QLineEdit*>(w);
    if (auto* c = qobject_cast<QComboBox*>(w))
        e = c->lineEdit();
    return e ? QStringLiteral("%1|%2").arg(e->text()).arg(e->cursorPosition()) : QString();
}

// Exactly as Text1 shows them, with the leading space; tests compare these strings whole, and "
// 5.0" picks out the first stop.
const QStringList kManualStops{" 5.0",  " 10.0", " 15.0", " 20.0", " 25.0",
                               " 30.0", " 35.0", " 40.0", " 45.0", " 50.0"};

} // namespace

// Each test builds its own Harness, so no run, focus or typed text carries over from one data row
// to the next.
class Classroom : public QObject {
    Q_OBJECT
private slots:
    // ---- Names a screen reader speaks

    void accessibleNames_data() {
        QTest::addColumn<QString>("name");
        const std::pair<const char*, const char*> rows[] = {
            {"Check5", "グラフ"},
            {"Check1", "位置"},
            {"Check2", "２人の差"},
            {"Check6", "２人の差の値"},
            {"Check3", "時間"},
            {"Check4", "時間の値"},
            {"gamen", "グラフ画面"},
            {"Text1", "時間（分）"},
            {"Text2", "時間の値（分）"},
            {"Text3", "２人の差の値（メートル）"},
            {"Combo1", "表示速度"},
            {"Command1", "自動 Ｐさん"},
            {"Command2", "自動 Ｐさん・Ｑさん"},
            {"Command4", "手動 Ｐさん"},
            {"Command5", "手動 Ｐさん・Ｑさん"},
            {"Command6", "次"},
            {"Command3", "初期画面"},
            {"end", "終了"},
            {"Option1(4)", "太字 赤"},
            {"Option1(5)", "太字 黄"},
            {"Option1(6)", "太字 青"},
            {"Option1(10)", "太字 緑"},
            {"Option1(11)", "太字 紫"},
            {"Option1(7)", "太字 消しゴム"},
            {"Option1(0)", "細字 赤"},
            {"Option1(1)", "細字 黄"},
            {"Option1(2)", "細字 青"},
            {"Option1(8)", "細字 緑"},
            {"Option1(9)", "細字 紫"},
            {"Option1(3)", "細字 消しゴム"},
        };
        // The control's name serves as the row's tag and is read back by currentDataTag() in the
        // test, so the table needs a column for the spoken name only.
        for (const auto& [control, name] : rows)
            QTest::addRow("%s", control) << QString::fromUtf8(name);
    }
    void accessibleNames() {
        QFETCH(QString, name);
        Harness h;
        QCOMPARE(accessibleName(control(*h.form, QString::fromUtf8(QTest::currentDataTag()))), name);
    }

    void comboKeepsItsValue() {
        // Named by the drawn label beside it, the combo box must still say what is typed in it.
        Harness h;
        h.form->Combo1.Text = QStringLiteral("35");
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(h.form->Combo1.widget());
        QCOMPARE(a->role(), QAccessible::ComboBox);
        QCOMPARE(a->text(QAccessible::Value), QStringLiteral("35"));
        QVERIFY(a->state().editable);
        QVERIFY(a->state().focusable);
    }

    // The speed box is narrower than "100": typed, it scrolls; once the focus leaves, its start shows
    // again, as drawn for a box that was never scrolled.
    void comboShowsItsStartAfterTheFocus() {
        Harness h;
        Form1& f = *h.form;
        h.form->show();
        (void)QTest::qWaitForWindowExposed(&f);
        QComboBox* box = f.Combo1.combo();
        QLineEdit* field = box->lineEdit();
        // Paints the field alone into an image, so that scrolling shows up as a difference in
        // pixels.
        const auto drawn = [field] {
            QImage img(field->size(), QImage::Format_RGB32);
            field->render(&img);
            return img;
        };
        f.Combo1.Text = QStringLiteral("100");
        // With the cursor at the start the field is not scrolled; this image, taken before the box
        // gets the focus, is the one the last comparison expects.
        field->setCursorPosition(0);
        const QImage start = drawn();
        f.Combo1.Text = QStringLiteral("20");
        box->setFocus(Qt::TabFocusReason);
        // Selected, the "20" is replaced by the typed digits; otherwise they would be added to it.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("100"));
        QVERIFY(drawn() != start); // scrolled to the caret
        f.Command3.widget()->setFocus(Qt::TabFocusReason);
        QVERIFY(!box->hasFocus());
        QCOMPARE(f.Combo1.Text(), QStringLiteral("100"));
        QCOMPARE(drawn(), start);
    }

    void namesAreDistinct() {
        // Two controls with one name cannot be told apart by ear (the two "Ｐさん" buttons).
        Harness h;
        // Maps each spoken name to the control that has it, so that a clash can report both
        // controls.
        QHash<QString, QString> seen;
        for (const auto& [control, w] : controls(*h.form)) {
            const QString name = accessibleName(w);
            QVERIFY2(!name.isEmpty(), qPrintable(control));
            QVERIFY2(!seen.contains(name), qPrintable(control + " and " + seen.value(name) + ": " + name));
            seen.insert(name, control);
        }
    }

    // ---- Keyboard focus

    void focusOrder_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("selected");
        QTest::addRow("at start-up") << "rest"
                                     << "Option1(0)";
        QTest::addRow("stopped for 次") << "stop"
                                        << "Option1(0)"; // "次" enabled joins the order
        QTest::addRow("wide eraser chosen") << "Option1(7)"
                                            << "Option1(7)";
        QTest::addRow("purple thick pen chosen") << "Option1(11)"
                                                 << "Option1(11)";
        QTest::addRow("reset after a choice") << "reset"
                                              << "Option1(0)";
    }
    void focusOrder() {
        QFETCH(QString, state);
        QFETCH(QString, selected);
        Harness h;
        Form1& f = *h.form;
        // The window must be active first: without that QApplication::focusWidget() can be null
        // and the walks have nowhere to send their keys.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(nameOf(f, QApplication::focusWidget()),
                 QStringLiteral("gamen")); // first when the window opens

        // The stops after gamen, where the walk starts; gamen itself comes last, when Tab has gone
        // round.
        QStringList order{"end",      "Text1",    "Combo1",   "Command3", "Check1", "Check2",
                          "Check3",   "Text2",    "Check4",   "Check5",   "Text3",  "Check6",
                          "Command1", "Command2", "Command4", "Command5"};
        if (state == "stop")
            order << "Command6";
        order << selected << "gamen"; // the palette is one stop, at its selected option; then round again
        QStringList back = order;
        std::reverse(back.begin(), back.end());
        // Reversed, the list begins with gamen, where the backward walk already stands. Moving it
        // to the end gives the selected option first, then Command5 (or Command6 at a stop), and
        // so on to "end" and gamen.
        back.removeFirst();
        back << "gamen";

        QStringList forward, backward;
        // Each walk presses as many times as its list is long, 18 at rest and 19 at a stop, so a
        // correct forward walk ends on gamen, where the backward one starts.
        const auto walk = [&] {
            forward = tabWalk(f, int(order.size()), false);
            backward = tabWalk(f, int(back.size()), true);
        };
        if (state == "stop") {
            // The walk has to happen inside the run, since "次" is enabled only while it waits. One
            // stop is enough; this and the later ones are then released by a click.
            playStops(h, f.Command4, [&](Form1& form, const QString& t) {
                if (t == " 5.0")
                    walk();
                Harness::click(form.Command6);
            });
        } else {
            if (state.startsWith("Option1")) {
                QTest::mouseClick(control(f, state), Qt::LeftButton, {}, QPoint(6, 8));
                // Makes sure the click chose the option before Tab is tried. The index is cut from
                // the name: "Option1(11)" without its first 8 characters is "11)", and without the
                // last one "11".
                QVERIFY(f.Option1(state.mid(8).chopped(1).toInt()).Value);
            } else if (state == "reset") {
                // Another option is chosen first, so that finding Option1(0) afterwards shows that
                // Command3 put the selection back.
                QTest::mouseClick(f.Option1(7).widget(), Qt::LeftButton, {}, QPoint(6, 8));
                Harness::click(f.Command3);
            }
            walk();
        }
        // Checked out here and not in the walk, where a failed QCOMPARE would leave only the
        // lambda. If the stop was never met, both lists are empty and this fails.
        QCOMPARE(forward, order);
        QCOMPARE(backward, back);
    }

    // ---- The presenter remote

    void pageDownPressesNext_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        const Qt::KeyboardModifiers none;
        QTest::addRow("gamen") << "gamen" << none;
        QTest::addRow("typing the time") << "Text1" << none;
        QTest::addRow("typing the speed") << "Combo1" << none;
        QTest::addRow("time tag") << "Text2" << none;
        QTest::addRow("gap tag") << "Text3" << none;
        QTest::addRow("a check box") << "Check2" << none;
        QTest::addRow("the palette") << "Option1(0)" << none;
        QTest::addRow("次 itself") << "Command6" << none;
        QTest::addRow("a run button") << "Command5" << none;
        QTest::addRow("keypad PageDown") << "gamen" << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }
    void pageDownPressesNext() {
        QFETCH(QString, focus);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        Harness h;
        QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
        QSignalSpy clicks(h.form->Command6.button(), &QPushButton::clicked);
        QString before, after;
        QWidget *focused = nullptr, *focusAfter = nullptr;
        // Nothing here clicks "次", so the run goes on only if the key does it. The variables are
        // overwritten at each stop, and the checks after the run see the last stop's values.
        const StopsPlayed played = playStops(h, h.form->Command5, [&](Form1& f, const QString&) {
            control(f, focus)->setFocus(Qt::OtherFocusReason);
            focused = QApplication::focusWidget();
            before = fieldState(focused);
            QTest::keyClick(focused, Qt::Key_PageDown, modifiers);
            after = fieldState(focused);
            focusAfter = QApplication::focusWidget();
        });
        QCOMPARE(played.stops, kManualStops); // every stop was ended by the one key press
        QCOMPARE(played.stuck, QStringList());
        // One click for each of the ten stops; a key press that clicked twice would show here even
        // if the run went through.
        QCOMPARE(clicks.count(), kManualStops.size());
        QCOMPARE(nameOf(*h.form, focused), focus);
        QCOMPARE(after, before);                      // nothing being typed changed
        QCOMPARE(nameOf(*h.form, focusAfter), focus); // the focus stays where it was
    }

    void keysThatAreNotAPress_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<QString>("typed"); // the field afterwards, text|cursor
        const Qt::KeyboardModifiers none;
        // The box holds "20" with the cursor at its end, so the 5 makes "205" with the cursor at
        // 3.
        QTest::addRow("a digit into the speed") << "Combo1" << int(Qt::Key_5) << none << false << "205|3";
        QTest::addRow("a digit into the time tag") << "Text2" << int(Qt::Key_7) << none << false << "0.07|4";
        QTest::addRow("PageUp in the speed") << "Combo1" << int(Qt::Key_PageUp) << none << false << "20|2";
        QTest::addRow("Ctrl+PageDown") << "Text1" << int(Qt::Key_PageDown)
                                       << Qt::KeyboardModifiers(Qt::ControlModifier) << false << " 5.0|4";
        // gamen has no text field, so fieldState gives an empty string here; the probe's count is
        // what shows that the key arrived.
        QTest::addRow("PageDown held down") << "gamen" << int(Qt::Key_PageDown) << none << true << "";
    }
    void keysThatAreNotAPress() {
        // They leave the run stopped and reach the focus widget as before.
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, autoRepeat);
        QFETCH(QString, typed);
        Harness h;
        QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
        KeyProbe probe;
        QString after;
        // The key under test is sent at the first stop only; the others are released by a click so
        // that the run reaches its end.
        const StopsPlayed played = playStops(h, h.form->Command5, [&](Form1& f, const QString& t) {
            if (t != " 5.0") {
                Harness::click(f.Command6);
                return;
            }
            QWidget* w = control(f, focus);
            w->setFocus(Qt::OtherFocusReason);
            // Puts the cursor at the end with nothing selected, so that a typed digit is added and
            // does not replace the text.
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->end(false);
            w->installEventFilter(&probe);
            if (autoRepeat) {
                // Built by hand to carry the auto-repeat flag; keyClick would send a fresh press
                // followed by a release.
                QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), true);
                QApplication::sendEvent(w, &press);
            } else {
                QTest::keyClick(w, Qt::Key(key), modifiers);
            }
            w->removeEventFilter(&probe);
            after = fieldState(w);
        });
        // Here being stuck is the wanted result: the key left the run waiting at " 5.0" until
        // playStops pressed "次" itself.
        QCOMPARE(played.stuck, QStringList{" 5.0"});
        QCOMPARE(played.stops, kManualStops);
        QCOMPARE(after, typed);
        if (key == Qt::Key_PageDown)
            QCOMPARE(probe.pageDowns, 1);
    }

    // The speed's drop-down is a window of its own: PageDown there is the list's, even at a stop.
    void pageDownInTheDropDown() {
        Harness h;
        QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
        QSignalSpy clicks(h.form->Command6.button(), &QPushButton::clicked);
        KeyProbe probe;
        bool shown = false;
        // Stays -1 if the stop is never reached, so that case is not taken for "no clicks".
        int clicksAtKey = -1;
        const StopsPlayed played = playStops(h, h.form->Command5, [&](Form1& f, const QString& t) {
            if (t != " 5.0") {
                Harness::click(f.Command6);
                return;
            }
            QComboBox* combo = f.Combo1.combo();
            combo->showPopup();
            QWidget* list = combo->view();
            if (!list->isVisible()) // Qt opens no drop-down for an empty list
                list->window()->show();
            // Being visible is not enough: the list's window must be the active popup, as it is
            // when a user has the drop-down open.
            shown = list->isVisible() && QApplication::activePopupWidget() == list->window();
            list->installEventFilter(&probe);
            QTest::keyClick(list, Qt::Key_PageDown);
            list->removeEventFilter(&probe);
            // Read straight after the key, because the clicks that later release the run would be
            // counted as well.
            clicksAtKey = int(clicks.count());
            combo->hidePopup();
        });
        QVERIFY(shown);
        QCOMPARE(clicksAtKey, 0);
        QCOMPARE(probe.pageDowns, 1);
        QCOMPARE(played.stuck, QStringList{" 5.0"});
    }

    void pageDownWithoutNext_data() {
        QTest::addColumn<QString>("moment");
        QTest::addRow("at start-up") << "rest";
        QTest::addRow("after a manual run") << "after manual";
        QTest::addRow("during an automatic run") << "automatic";
    }
    void pageDownWithoutNext() {
        // "次" is disabled: PageDown raises nothing and goes on to the focus widget.
        QFETCH(QString, moment);
        Harness h;
        Form1& f = *h.form;
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QSignalSpy clicks(f.Command6.button(), &QPushButton::clicked);
        KeyProbe probe;
        f.gamen.client()->installEventFilter(&probe);
        // Both start at -1 and are filled by press; the test compares them to see that the key
        // left nextPressed alone.
        std::int16_t nextBefore = -1, nextAfter = -1;
        // Takes the form as an argument so that it can serve both from inside a run's pump and at
        // rest. The focus goes to gamen, where the probe is installed.
        const auto press = [&](Form1& form) {
            QVERIFY(!form.Command6.Enabled);
            form.gamen->setFocus(Qt::OtherFocusReason);
            nextBefore = form.nextPressed;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            nextAfter = form.nextPressed;
        };
        if (moment == "automatic") {
            bool done = false;
            h.onPump = [&](Form1& form) {
                if (!done && form.Text1.Text() == " 20.0") {
                    // Set before the key is sent, so that further pumps showing the same " 20.0"
                    // do not press again.
                    done = true;
                    press(form);
                }
            };
            Harness::click(f.Command2);
            h.onPump = nullptr;
            // Without this an automatic run that never showed " 20.0" at a pump would go unnoticed
            // here.
            QVERIFY(done);
        } else {
            if (moment == "after manual") {
                playStops(h, f.Command4, [](Form1& form, const QString&) { Harness::click(form.Command6); });
                QCOMPARE(f.nextPressed, std::int16_t(0)); // a later stop would wait again
                // The manual run's own clicks on "次" are dropped, so that the count below covers
                // the PageDown alone.
                clicks.clear();
            }
            press(f);
        }
        // An unchanged nextPressed means that the key is not kept for a later stop, which would
        // otherwise be passed without waiting.
        QCOMPARE(nextAfter, nextBefore);
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(probe.pageDowns, 1);
    }
};

// Supplies main with the QApplication that the widgets need and runs the private slots, each test
// once for every row its _data function adds. The .moc include after it is needed because Q_OBJECT
// classes are defined in this source file.
QTEST_MAIN(Classroom)
#include "test_classroom.moc"
