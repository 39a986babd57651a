// Start-up and reset: what the load step leaves on screen, the parking places every reset restores,
// and what a reset must leave alone after a run has moved everything.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionButton>

#include "atrest.h"
#include "fonts.h"
#include "support.h"

namespace {

using Probe = QVariant (*)(Form1&);
using LineOf = platform::Line& (*)(Form1&);

// The colour of the test stroke. keptByReset expects to read exactly this colour back from the
// screen after the reset.
const QColor kStroke(255, 0, 0);
constexpr QPoint kStrokeAt(645, 280); // gamen pixels, inside the graph

// A tag's parking place as its widget's position.
QPoint at(const atRest::Spot& s) {
    // Widget positions are whole pixels, so the casts drop any fraction of the parking place.
    return QPoint(int(s.left), int(s.top));
}

} // namespace

// Lets the function pointers below serve as test data columns, so that a row can carry the code
// that reads its own value.
Q_DECLARE_METATYPE(Probe)
Q_DECLARE_METATYPE(LineOf)

class StartUp : public QObject {
    Q_OBJECT

    enum class Scene { None, Rest, AfterRunAndReset, TagsUnticked };
    // One window is shared by the tests that need the same scene, and m_scene says which state it
    // is in. The two must change together: a test that alters the window either calls spoil() or
    // names the new scene, or a later test would start from a state it does not expect.
    std::unique_ptr<Harness> m_h;
    Scene m_scene = Scene::None;

    // What the run had put on screen just before "初期画面".
    struct BeforeReset {
        // Copies taken at the end of the run, because the reset that follows overwrites the
        // properties they come from. Only runMovedEverything reads them.
        float line5X1, line6X1, line9X2, line3_0Y1, text2Left, text3Top, shape1_1Top;
        QString text1;
    } m_before{};

    // Returns a window as it stands after loading, reusing the present one while no test has
    // marked it as changed.
    Form1& rest() {
        if (m_scene != Scene::Rest) {
            // Destroys the old window first. Assigning the new one directly would build it while
            // the old one still exists, and two forms would be alive for a moment.
            m_h.reset();
            m_h = std::make_unique<Harness>();
            m_scene = Scene::Rest;
        }
        return *m_h->form;
    }

    // Every box ticked before an automatic run of P and Q, a pen stroke and a display speed of
    // the user's; then "初期画面".
    Form1& afterRunAndReset(bool tagsMayBeUnticked = false) {
        // The scene with the tag boxes unticked is handed out only to a caller that says it can
        // work with it; for the others the run is played again.
        if (m_scene == Scene::AfterRunAndReset || (tagsMayBeUnticked && m_scene == Scene::TagsUnticked))
            return *m_h->form;
        m_h.reset();
        m_h = std::make_unique<Harness>();
        m_scene = Scene::AfterRunAndReset;
        Form1& f = *m_h->form;
        // Differs from the design value "20", so keptByReset can tell a speed that was kept from
        // one that was set back.
        f.Combo1.Text = QStringLiteral("3");
        // Ticked before the run starts, so the guides, traces, bar and tags are moved by the run
        // and the reset has something to put back.
        for (platform::CheckBox* c : {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6})
            Harness::toggle(*c);
        // The stroke is 40 pixels long and 5 wide with kStrokeAt at its centre, so the pixel read
        // later lies well inside it and not on an edge.
        f.gamen.DrawWidth = 5;
        f.gamen.DrawSegment(kStrokeAt.x() - 20, kStrokeAt.y(), kStrokeAt.x() + 20, kStrokeAt.y(), kStroke);
        // Recognisable values that keptByReset looks for again after the run and the reset.
        f.lastX = 12.5f;
        f.lastY = 7.25f;
        // The next statement reads the end state of the run, so this click must not return before
        // the run is over.
        Harness::click(f.Command2);
        // The values fill BeforeReset by position. The first seven are all floats, so a changed
        // order here or in the struct would still compile and mix them up.
        m_before = {f.Line5.X1,   f.Line6.X1,  f.Line9.X2,      f.Line3(0).Y1,
                    f.Text2.Left, f.Text3.Top, f.Shape1(1).Top, f.Text1.Text};
        Harness::click(f.Command3);
        return f;
    }

    // A test that changes the scene makes the next one build it afresh.
    void spoil() { m_scene = Scene::None; }

    // Handles waiting events first so that pending changes take effect, then renders the drawing
    // area into an image. The point is used directly as an image pixel, which matches widget
    // coordinates at a device pixel ratio of 1.
    static QColor gamenPixel(Form1& f, QPoint p) {
        QCoreApplication::processEvents();
        return f.gamen.client()->grab().toImage().pixelColor(p);
    }

private slots:
    // Qt Test calls this once before the first test, so the substitutes are registered before a
    // form is built.
    void initTestCase() { platform::registerFontSubstitutes(); }
    // Called once after the last test; until then the shared window stays alive between tests.
    void cleanupTestCase() { m_h.reset(); }

    // Each row pairs a small reader with the value it must return. The lambdas capture nothing and
    // so convert to plain function pointers; the explicit Probe(...) gives the row the exact
    // column type, which Qt Test requires. Inside, the casts turn a form property into a plain
    // bool, int or float before it goes into the QVariant.
    void replacedAtStartup_data() {
        QTest::addColumn<Probe>("probe");
        QTest::addColumn<QVariant>("expected");
        // The design values that the load step replaces before the window is shown.
        QTest::addRow("Text1 text") << Probe([](Form1& f) { return QVariant(f.Text1.Text()); })
                                    << QVariant("0.0");
        QTest::addRow("Command6 enabled")
            << Probe([](Form1& f) { return QVariant(bool(f.Command6.Enabled)); }) << QVariant(false);
        QTest::addRow("Shape3 visible")
            << Probe([](Form1& f) { return QVariant(bool(f.Shape3.Visible)); }) << QVariant(false);
        QTest::addRow("Text3 top") << Probe([](Form1& f) { return QVariant(float(f.Text3.Top)); })
                                   << QVariant(15.0f);
        // This literal pins a number that parkedLines compares only through the atRest constants;
        // a wrong constant used by both the form and that test would show here.
        QTest::addRow("Line4(0) X1") << Probe([](Form1& f) { return QVariant(float(f.Line4(0).X1)); })
                                     << QVariant(468.0f);
        QTest::addRow("Line3(1) X1") << Probe([](Form1& f) { return QVariant(float(f.Line3(1).X1)); })
                                     << QVariant(425.0f);
        // The scene state the rest of the program starts from.
        QTest::addRow("runY") << Probe([](Form1& f) { return QVariant(int(f.runY)); }) << QVariant(5);
        QTest::addRow("nextPressed") << Probe([](Form1& f) { return QVariant(int(f.nextPressed)); })
                                     << QVariant(1);
        QTest::addRow("penColor") << Probe([](Form1& f) { return QVariant(int(f.penColor)); })
                                  << QVariant(12);
        QTest::addRow("penDown") << Probe([](Form1& f) { return QVariant(int(f.penDown)); }) << QVariant(0);
        QTest::addRow("thin pen") << Probe([](Form1& f) { return QVariant(int(f.gamen.DrawWidth)); })
                                  << QVariant(3);
        QTest::addRow("P on the start line")
            << Probe([](Form1& f) { return QVariant(float(f.Shape1(0).Top)); }) << QVariant(600.0f);
        QTest::addRow("Q on the start line")
            << Probe([](Form1& f) { return QVariant(float(f.Shape1(1).Top)); }) << QVariant(600.0f);
        // Design values that stay.
        QTest::addRow("Text2 text") << Probe([](Form1& f) { return QVariant(f.Text2.Text()); })
                                    << QVariant("0.0");
        // This text and the "0.0" of Text2 are what untickingTagsShowsDesignTexts expects to see
        // again.
        QTest::addRow("Text3 text") << Probe([](Form1& f) { return QVariant(f.Text3.Text()); })
                                    << QVariant("000");
        QTest::addRow("Combo1 text") << Probe([](Form1& f) { return QVariant(f.Combo1.Text()); })
                                     << QVariant("20");
        // The list starts empty and has to stay so, which the two combo tests below check after
        // typing and opening it.
        QTest::addRow("Combo1 list") << Probe([](Form1& f) { return QVariant(f.Combo1.combo()->count()); })
                                     << QVariant(0);
    }
    void replacedAtStartup() {
        QFETCH(Probe, probe);
        QFETCH(QVariant, expected);
        QCOMPARE(probe(rest()), expected);
    }

    // Looks at the Value property and at the radio button itself, so a property that is out of
    // step with what is on screen fails too.
    void onlyFirstOptionSelected() {
        Form1& f = rest();
        QCOMPARE(f.Option1.count(), 12);
        for (const auto& [i, option] : f.Option1) {
            QCOMPARE(bool(option->Value), i == 0);
            QCOMPARE(option->radio()->isChecked(), i == 0);
        }
    }

    void boxesUnticked_data() {
        QTest::addColumn<int>("index");
        // The index counts from 1 like the control names, so the tests that use these rows
        // subtract 1 for their arrays. checkBoxCaptionsHidden takes the same rows.
        for (int i = 1; i <= 6; ++i)
            QTest::addRow("Check%d", i) << i;
    }
    void boxesUnticked() {
        QFETCH(int, index);
        Form1& f = rest();
        platform::CheckBox* boxes[] = {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6};
        QCOMPARE(int(boxes[index - 1]->Value), 0);
    }

    // A label whose caption was never replaced would still begin with "Label", and the text box
    // would still read "Text1".
    void noDesignCaptionShown() {
        Form1& f = rest();
        QVERIFY(f.Text1.Text() != QStringLiteral("Text1"));
        for (platform::Label* l : {&f.Label13, &f.Label14, &f.Label15, &f.Label16(0), &f.Label16(1),
                                   &f.Label16(2), &f.Label16(3), &f.Label17})
            QVERIFY2(!l->Caption().startsWith(QStringLiteral("Label")), qPrintable(l->Caption()));
    }

    // A 17 x 17 box shows the box and nothing of "Check1".."Check6": no dark pixel right of it.
    void checkBoxCaptionsHidden_data() { boxesUnticked_data(); }
    void checkBoxCaptionsHidden() {
        QFETCH(int, index);
        Form1& f = rest();
        platform::CheckBox* boxes[] = {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6};
        QCheckBox* box = boxes[index - 1]->box();
        QStyleOptionButton opt;
        // Takes over the widget's size, state and direction, which the style needs to work out
        // where this box draws its indicator.
        opt.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
        const QImage img = box->grab().toImage();
        // right() is the last column inside the indicator, so the scan starts after one column of
        // margin. With an indicator over columns 0 to 12 in a box 17 wide, columns 14 to 16 are
        // checked in every row. Lightness runs from 0 to 255, and anything at 160 or below counts
        // as caption text.
        for (int y = 0; y < img.height(); ++y)
            for (int x = indicator.right() + 2; x < img.width(); ++x)
                QVERIFY2(img.pixelColor(x, y).lightness() > 160,
                         qPrintable(QStringLiteral("dark at %1,%2").arg(x).arg(y)));
    }

    void gamenHasFocusAtOpen() {
        Form1& f = rest();
        f.activateWindow();
        // focusWidget() can report the drawing area only once the window is active, and activation
        // comes from the window system some time after the request.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(QApplication::focusWidget(), f.gamen.client());
    }

    // An editable QComboBox by default adds the typed text to its list on Return. Here the text
    // must stay in the field and the list must stay empty.
    void returnInComboAddsNoEntry() {
        Form1& f = rest();
        // Called before anything is changed, because a failing check leaves the function at once
        // and the next test must still get a fresh window.
        spoil();
        QComboBox* combo = f.Combo1.combo();
        // Selects the old "20" so that typing replaces it; otherwise the digits would be added to
        // it.
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("35"));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QCOMPARE(f.Combo1.Text(), QStringLiteral("35"));
        QCOMPARE(combo->count(), 0);
    }

    // The arrow, F4 and Alt+Down open the drop-down, an empty list under the box, which Escape, the
    // same key again or a click outside closes; the field keeps its text and takes typing after it.
    void comboDropDownOpensEmpty_data() {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addRow("arrow, Escape") << "arrow"
                                       << "Escape";
        QTest::addRow("F4, F4") << "F4"
                                << "F4";
        QTest::addRow("Alt+Down, Alt+Down") << "Alt+Down"
                                            << "Alt+Down";
        QTest::addRow("arrow, click outside") << "arrow"
                                              << "outside";
    }
    void comboDropDownOpensEmpty() {
        QFETCH(QString, open);
        QFETCH(QString, close);
        Form1& f = rest();
        spoil();
        QComboBox* combo = f.Combo1.combo();
        // view() is the list inside the drop-down; its window() further down gives the popup that
        // holds it.
        QWidget* list = combo->view();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Sends the key named in the data row. Any name other than "F4" and "Alt+Down" is sent as
        // Escape, so a new key needs its own branch.
        const auto key = [](QWidget* w, const QString& name) {
            if (name == "F4")
                QTest::keyClick(w, Qt::Key_F4);
            else if (name == "Alt+Down")
                QTest::keyClick(w, Qt::Key_Down, Qt::AltModifier);
            else
                QTest::keyClick(w, Qt::Key_Escape);
        };
        if (open == "arrow") {
            // Asks the style where it puts the arrow, as an editable box with all its parts shown,
            // so the click lands on the arrow in whatever style is in use.
            QStyleOptionComboBox opt;
            opt.initFrom(combo);
            opt.editable = true;
            opt.subControls = QStyle::SC_All;
            const QRect arrow =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo);
            QTest::mouseClick(combo, Qt::LeftButton, {}, arrow.center());
        } else {
            // The keys are sent to the line edit because that is where the user's typing goes in
            // an editable combo box.
            combo->lineEdit()->setFocus();
            key(combo->lineEdit(), open);
        }
        QWidget* popup = list->window();
        QTRY_VERIFY(popup->isVisible());
        // window() would return the form itself if the list were embedded in it, and the
        // visibility check above would then prove nothing.
        QVERIFY(popup != &f);
        QCOMPARE(combo->count(), 0);
        // The popup's top left corner must lie exactly at the lower left corner of the box,
        // compared in screen coordinates because the popup is a window of its own.
        QCOMPARE(popup->geometry().topLeft(), combo->mapToGlobal(QPoint(0, combo->height())));
        QCOMPARE(popup->width(), combo->width());
        // Even with no entries the list needs some height, or there would be nothing to see.
        QVERIFY(popup->height() > 2);
        if (close == "outside") {
            // The position is relative to the popup, so x = -200 lies to the left of it. The event
            // still goes to the popup, since an open popup receives the clicks made outside it.
            QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-200, 200));
        } else {
            key(list, close);
        }
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(f.Combo1.Text(), QStringLiteral("20"));
        // Gives the field the focus again and puts the cursor at the end with nothing selected, so
        // the 5 is added to "20" and makes "205" instead of replacing it.
        combo->lineEdit()->setFocus();
        combo->lineEdit()->end(false);
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("5"));
        QCOMPARE(f.Combo1.Text(), QStringLiteral("205"));
        QCOMPARE(combo->count(), 0);
    }

    void textBoxesTakeTyping() {
        Form1& f = rest();
        spoil();
        for (platform::TextBox* t : {&f.Text1, &f.Text2, &f.Text3}) {
            const QString before = t->Text();
            t->edit()->setFocus();
            // Clears any selection and moves to the end, so the 7 is appended and "0.0" becomes
            // "0.07".
            t->edit()->end(false);
            QTest::keyClicks(t->edit(), QStringLiteral("7"));
            QCOMPARE(t->Text(), before + QLatin1Char('7'));
        }
    }

    // ---- After a run with every overlay shown, "初期画面"

    void runMovedEverything() {
        // Called for its effect of filling m_before; the form it returns has already been reset.
        Form1& f = afterRunAndReset();
        Q_UNUSED(f);
        // Otherwise the parking checks below would prove nothing.
        QCOMPARE(m_before.text1, QStringLiteral(" 53.3"));
        QCOMPARE(m_before.line5X1, 470.0f);   // gap bar frozen at P's arrival
        // The run ends at frame 67, which is 533 steps, so x = 70 + 533 = 603. P's overlays stop
        // after 400 steps, at 70 + 400 = 470.
        QCOMPARE(m_before.line6X1, 603.0f);   // time line at 53.3 minutes
        QCOMPARE(m_before.line9X2, 470.0f);   // P's trace ends at its arrival
        QCOMPARE(m_before.line3_0Y1, 201.0f); // P's window guide
        // The time tag goes on with Q: 40 + 533 = 573.
        QCOMPARE(m_before.text2Left, 573.0f);
        // The gap tag stops with P: 490 - 0.875 * 400 = 140.
        QCOMPARE(m_before.text3Top, 140.0f);
        QCOMPARE(m_before.shape1_1Top, 200.25f);
    }

    void parkedLines_data() {
        QTest::addColumn<bool>("afterRun");
        QTest::addColumn<LineOf>("line");
        QTest::addColumn<float>("x1");
        QTest::addColumn<float>("y1");
        QTest::addColumn<float>("x2");
        QTest::addColumn<float>("y2");
        // Joins a line's name for the row title, the function that fetches it and the parking
        // place it must have.
        struct Parked {
            const char* name;
            LineOf line;
            atRest::Stroke at;
        };
        // The return type is spelled out because a lambda would otherwise return a Line by value
        // and not convert to LineOf.
        static const Parked lines[] = {
            {"Line3(0)", [](Form1& f) -> platform::Line& { return f.Line3(0); }, atRest::guidePWindow},
            {"Line4(0)", [](Form1& f) -> platform::Line& { return f.Line4(0); }, atRest::guideQWindow},
            {"Line3(1)", [](Form1& f) -> platform::Line& { return f.Line3(1); }, atRest::guidePGraph},
            {"Line4(1)", [](Form1& f) -> platform::Line& { return f.Line4(1); }, atRest::guideQGraph},
            {"Line5", [](Form1& f) -> platform::Line& { return f.Line5; }, atRest::gapBar},
            {"Line6", [](Form1& f) -> platform::Line& { return f.Line6; }, atRest::timeLine},
            {"Line9", [](Form1& f) -> platform::Line& { return f.Line9; }, atRest::traceP},
            {"Line10", [](Form1& f) -> platform::Line& { return f.Line10; }, atRest::traceQ},
        };
        // The start-up rows all come before the rows after a run. rest() and afterRunAndReset()
        // replace each other's window, so mixed rows would build a new form, and play a new run,
        // again and again.
        for (bool afterRun : {false, true})
            for (const Parked& p : lines)
                QTest::addRow("%s %s", afterRun ? "after run" : "start-up", p.name)
                    << afterRun << p.line << p.at.x1 << p.at.y1 << p.at.x2 << p.at.y2;
    }
    void parkedLines() {
        QFETCH(bool, afterRun);
        QFETCH(LineOf, line);
        QFETCH(float, x1);
        QFETCH(float, y1);
        QFETCH(float, x2);
        QFETCH(float, y2);
        // Only the scene named by the row is built, and the row's function then picks its line out
        // of that form.
        platform::Line& l = line(afterRun ? afterRunAndReset() : rest());
        QCOMPARE(float(l.X1), x1);
        QCOMPARE(float(l.Y1), y1);
        QCOMPARE(float(l.X2), x2);
        QCOMPARE(float(l.Y2), y2);
    }

    void restoredByReset_data() {
        QTest::addColumn<Probe>("probe");
        QTest::addColumn<QVariant>("expected");
        QTest::addRow("Text1") << Probe([](Form1& f) { return QVariant(f.Text1.Text()); }) << QVariant("0.0");
        QTest::addRow("nextPressed") << Probe([](Form1& f) { return QVariant(int(f.nextPressed)); })
                                     << QVariant(1);
        QTest::addRow("Command6") << Probe([](Form1& f) { return QVariant(bool(f.Command6.Enabled)); })
                                  << QVariant(false);
        QTest::addRow("P's marker top")
            << Probe([](Form1& f) { return QVariant(float(f.Shape1(0).Top)); }) << QVariant(600.0f);
        // The run had carried this marker to 200.25, as runMovedEverything shows, so 600 here is
        // the work of the reset.
        QTest::addRow("Q's marker top")
            << Probe([](Form1& f) { return QVariant(float(f.Shape1(1).Top)); }) << QVariant(600.0f);
        QTest::addRow("Text2 top") << Probe([](Form1& f) { return QVariant(float(f.Text2.Top)); })
                                   << QVariant(atRest::timeTag.top);
        QTest::addRow("Text2 left") << Probe([](Form1& f) { return QVariant(float(f.Text2.Left)); })
                                    << QVariant(atRest::timeTag.left);
        QTest::addRow("Text3 top") << Probe([](Form1& f) { return QVariant(float(f.Text3.Top)); })
                                   << QVariant(atRest::gapTag.top);
        QTest::addRow("Text3 left") << Probe([](Form1& f) { return QVariant(float(f.Text3.Left)); })
                                    << QVariant(atRest::gapTag.left);
        // The rows above read the Top and Left properties. This one and the next read where the
        // widget really is, so a property set without moving the widget would fail.
        QTest::addRow("Text2 widget") << Probe([](Form1& f) { return QVariant(f.Text2.widget()->pos()); })
                                      << QVariant(at(atRest::timeTag));
        QTest::addRow("Text3 widget") << Probe([](Form1& f) { return QVariant(f.Text3.widget()->pos()); })
                                      << QVariant(at(atRest::gapTag));
        QTest::addRow("eraser cursor")
            << Probe([](Form1& f) { return QVariant(bool(f.Shape3.Visible)); }) << QVariant(false);
        QTest::addRow("Option1(0)") << Probe([](Form1& f) { return QVariant(bool(f.Option1(0).Value)); })
                                    << QVariant(true);
        QTest::addRow("penColor") << Probe([](Form1& f) { return QVariant(int(f.penColor)); })
                                  << QVariant(12);
    }
    void restoredByReset() {
        QFETCH(Probe, probe);
        QFETCH(QVariant, expected);
        // The rows only read, so they can all share one played run.
        QCOMPARE(probe(afterRunAndReset()), expected);
    }

    void keptByReset_data() {
        QTest::addColumn<Probe>("probe");
        QTest::addColumn<QVariant>("expected");
        // afterRunAndReset ticked all six boxes, and the reset leaves them so.
        QTest::addRow("Check1") << Probe([](Form1& f) { return QVariant(int(f.Check1.Value)); })
                                << QVariant(1);
        QTest::addRow("Check2") << Probe([](Form1& f) { return QVariant(int(f.Check2.Value)); })
                                << QVariant(1);
        QTest::addRow("Check3") << Probe([](Form1& f) { return QVariant(int(f.Check3.Value)); })
                                << QVariant(1);
        QTest::addRow("Check4") << Probe([](Form1& f) { return QVariant(int(f.Check4.Value)); })
                                << QVariant(1);
        QTest::addRow("Check5") << Probe([](Form1& f) { return QVariant(int(f.Check5.Value)); })
                                << QVariant(1);
        QTest::addRow("Check6") << Probe([](Form1& f) { return QVariant(int(f.Check6.Value)); })
                                << QVariant(1);
        // Parked tags go on showing the last values written into them.
        QTest::addRow("Text2 text") << Probe([](Form1& f) { return QVariant(f.Text2.Text()); })
                                    << QVariant(" 53.3");
        // The gap text stopped when P arrived at 40.0 minutes, and 40 * 20 = 800, while the time
        // text beside it went on to 53.3.
        QTest::addRow("Text3 text") << Probe([](Form1& f) { return QVariant(f.Text3.Text()); })
                                    << QVariant(" 800");
        QTest::addRow("display speed")
            << Probe([](Form1& f) { return QVariant(f.Combo1.Text()); }) << QVariant("3");
        // The automatic run leaves the counter one step past frame 67. The reset does not touch
        // it, so it differs here from the 5 of a fresh start.
        QTest::addRow("runY") << Probe([](Form1& f) { return QVariant(int(f.runY)); }) << QVariant(66);
        QTest::addRow("lastX") << Probe([](Form1& f) { return QVariant(f.lastX); }) << QVariant(12.5f);
        QTest::addRow("lastY") << Probe([](Form1& f) { return QVariant(f.lastY); }) << QVariant(7.25f);
        // Reads the middle of the stroke drawn before the run: neither the run nor the reset may
        // wipe the user's drawing.
        QTest::addRow("pen drawing") << Probe([](Form1& f) { return QVariant(gamenPixel(f, kStrokeAt)); })
                                     << QVariant(kStroke);
        // Packs the two markers' Left into one point so that a single row checks both; a run moves
        // the markers upwards only.
        QTest::addRow("markers' Left")
            << Probe([](Form1& f) { return QVariant(QPointF(f.Shape1(0).Left, f.Shape1(1).Left)); })
            << QVariant(QPointF(144, 200));
        QTest::addRow("top grid line")
            << Probe([](Form1& f) { return QVariant(float(f.Line7(9).Y1)); }) << QVariant(54.0f);
        QTest::addRow("rightmost grid line")
            << Probe([](Form1& f) { return QVariant(float(f.Line8(13).X1)); }) << QVariant(720.0f);
        QTest::addRow("Label16(0)") << Probe([](Form1& f) { return QVariant(f.Label16(0).Caption()); })
                                    << QVariant(" 800");
    }
    void keptByReset() {
        QFETCH(Probe, probe);
        QFETCH(QVariant, expected);
        QCOMPARE(probe(afterRunAndReset()), expected);
    }

    // Unticking the tag boxes is what brings back the design texts, not the reset.
    void untickingTagsShowsDesignTexts() {
        Form1& f = afterRunAndReset();
        // Set before the first toggle, so that even after a failing check no test expecting ticked
        // boxes gets this window. tickingAfterResetShowsNothing can still use it.
        m_scene = Scene::TagsUnticked;
        QCOMPARE(f.Text2.Text(), QStringLiteral(" 53.3"));
        Harness::toggle(f.Check4);
        QCOMPARE(f.Text2.Text(), QStringLiteral("0.0"));
        // Check4 governs the time tag alone; the gap tag keeps its text until Check6 is unticked.
        QCOMPARE(f.Text3.Text(), QStringLiteral(" 800"));
        Harness::toggle(f.Check6);
        QCOMPARE(f.Text3.Text(), QStringLiteral("000"));
        // Unticking changes the texts but leaves both tags in their parking places.
        QCOMPARE(float(f.Text2.Top), atRest::timeTag.top);
        QCOMPARE(float(f.Text3.Top), atRest::gapTag.top);
    }

    // With both markers on the start line a switch has nothing to show.
    void tickingAfterResetShowsNothing() {
        // Either state of the tag boxes will do, because the loop first brings each box to
        // unticked itself.
        Form1& f = afterRunAndReset(/*tagsMayBeUnticked=*/true);
        spoil();
        for (platform::CheckBox* c : {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6}) {
            // A box still ticked from the run is unticked first, so each of the six really goes
            // from off to on, which is the change under test.
            if (c->Value == 1)
                Harness::toggle(*c);
            QCOMPARE(int(c->Value), 0);
            Harness::toggle(*c);
            QCOMPARE(int(c->Value), 1);
        }
        // One or two coordinates are enough for each line: had ticking drawn it for the present
        // position, it would have left its parking place.
        QCOMPARE(float(f.Line3(0).X1), atRest::guidePWindow.x1);
        QCOMPARE(float(f.Line3(0).Y1), atRest::guidePWindow.y1);
        QCOMPARE(float(f.Line4(0).X1), atRest::guideQWindow.x1);
        QCOMPARE(float(f.Line3(1).X1), atRest::guidePGraph.x1);
        QCOMPARE(float(f.Line4(1).X2), atRest::guideQGraph.x2);
        QCOMPARE(float(f.Line5.X1), atRest::gapBar.x1);
        QCOMPARE(float(f.Line5.Y2), atRest::gapBar.y2);
        QCOMPARE(float(f.Line6.X1), atRest::timeLine.x1);
        QCOMPARE(float(f.Line9.X1), atRest::traceP.x1);
        QCOMPARE(float(f.Line10.X1), atRest::traceQ.x1);
        // The tags are checked by their widgets' real positions, as a tag could be moved on screen
        // by the tick alone.
        QCOMPARE(f.Text2.widget()->pos(), at(atRest::timeTag));
        QCOMPARE(f.Text3.widget()->pos(), at(atRest::gapTag));
    }
};

// Widgets, focus and grabbing need a QApplication, which this macro creates before the test
// object.
QTEST_MAIN(StartUp)
#include "test_startup.moc"
