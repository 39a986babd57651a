// The hold: Pause, "." or "B" holds each of the four runs at the frame on screen; "次", the key again,
// a reset, a right click or a nested run ends it as at a stop, and no frame is lost. Only the hold key
// gives back the run as it was; after the others their own effect stands (the next stop passes at
// once). A stop, and typing in a text field, are left alone.
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "fonts.h"
#include "hold.h"
#include "support.h"

namespace {

// The time text of n tenths of a minute.
QString minutes(int n) {
    if (n >= 1 && n <= 9)
        return QStringLiteral("0.%1").arg(n);
    return QStringLiteral(" %1.%2").arg(n / 10).arg(n % 10);
}

// A hold lasts 20 pumps in these tests: one still on after this many never ends, and the run with it
// would wait until ctest's limit. The watchdog ends the test there.
constexpr int kHeldPumpsAtMost = 200;

// Records every time text written and every stop, pressing "次" at each stop of a manual run.
struct Recorder : Harness {
    QStringList frames;
    QStringList stops;
    QString lastText;
    int same = 0;
    int heldFor = 0; // pumps in a row while held
    std::function<void(Form1&)> each;
    Recorder() {
        QObject::connect(form->Text1.edit(), &QLineEdit::textChanged, form->Text1.edit(),
                         [this](const QString& t) { frames << t; });
        onPump = [this](Form1& f) {
            heldFor = held(f) ? heldFor + 1 : 0;
            if (heldFor > kHeldPumpsAtMost)
                qFatal("held for %d pumps at \"%s\": the hold never ended", heldFor,
                       qPrintable(f.Text1.Text()));
            const QString t = f.Text1.Text;
            same = t == lastText ? same + 1 : 0;
            lastText = t;
            if (each)
                each(f);
            if (same == 6 && f.Command6.Enabled && !held(f)) {
                stops << t;
                click(f.Command6);
            }
        };
    }
};

struct Plain {
    QStringList frames, stops;
};
Plain plainRun(int button) {
    Recorder r;
    Harness::click(runButton(*r.form, button));
    return {r.frames, r.stops};
}

void press(Form1& f, Qt::Key k) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
    QTest::keyClick(target, k);
}

} // namespace

class Hold : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::registerFontSubstitutes(); }

    // Held at a frame of each run, in both phases of the runs with Q, and let go in each way.
    void holdAndGoOn_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("at"); // tenths
        QTest::addColumn<int>("holdKey");
        QTest::addColumn<QString>("end");
        const struct {
            int button;
            const char* name;
        } runs[] = {{1, "RunPAuto"}, {2, "RunPQAuto"}, {4, "RunPManual"}, {5, "RunPQManual"}};
        const struct {
            int key;
            const char* end;
        } ends[] = {{Qt::Key_Pause, "next"}, {Qt::Key_Pause, "Pause"},  {Qt::Key_Period, "."},
                    {Qt::Key_B, "B"},        {Qt::Key_Period, "reset"}, {Qt::Key_Pause, "rightclick"},
                    {Qt::Key_B, "nested"}};
        for (const auto& run : runs)
            for (int at : {123, 475})
                for (const auto& e : ends)
                    if (at < 400 || run.button == 2 || run.button == 5)
                        QTest::addRow("%s at %d, %s", run.name, at, e.end)
                            << run.button << at << e.key << e.end;
    }
    void holdAndGoOn() {
        QFETCH(int, button);
        QFETCH(int, at);
        QFETCH(int, holdKey);
        QFETCH(QString, end);
        const Plain plain = plainRun(button);
        const bool manual = button == 4 || button == 5;
        const bool byKey = end != "next" && end != "reset" && end != "rightclick" && end != "nested";

        Recorder r;
        Form1& f = *r.form;
        f.gamen.client()->setFocus();
        int heldPumps = 0;
        bool asked = false, ended = false, checkedAfter = false, nextDuring = false;
        std::int16_t pressedBefore = -1;
        r.each = [&](Form1& g) {
            if (!asked && g.Text1.Text == minutes(at)) {
                asked = true;
                pressedBefore = g.nextPressed;
                press(g, Qt::Key(holdKey));
                return;
            }
            if (ended && !checkedAfter) {
                // The first pump after the hold: the run goes on.
                checkedAfter = true;
                QVERIFY(!held(g));
                // The hold key gives back what was pressed before; "次", a reset or a right click
                // leave "次" pressed, so that the next stop passes at once.
                if (byKey)
                    QCOMPARE(g.nextPressed, pressedBefore);
                else if (end != "nested")
                    QCOMPARE(g.nextPressed, std::int16_t(1));
            }
            if (!asked || ended)
                return;
            QVERIFY(held(g));
            QCOMPARE(g.Text1.Text(), minutes(at)); // the frame stays on screen
            nextDuring = nextDuring || g.Command6.Enabled;
            if (++heldPumps < 20)
                return;
            ended = true;
            if (end == "next")
                Harness::click(g.Command6);
            else if (end == "reset")
                Harness::click(g.Command3);
            else if (end == "rightclick")
                QTest::mouseClick(g.gamen.client(), Qt::RightButton, {}, QPoint(600, 300));
            else if (end == "nested")
                Harness::click(g.Command1);
            else
                press(g, Qt::Key(holdKey));
        };
        Harness::click(runButton(f, button));
        QVERIFY(asked && ended && checkedAfter);
        QVERIFY(nextDuring); // "次" can end the hold
        QVERIFY(!held(f));
        QVERIFY(!f.Command6.Enabled);

        const int i = int(plain.frames.indexOf(minutes(at)));
        QVERIFY(i >= 0);
        QStringList want = plain.frames;
        QStringList wantStops = plain.stops;
        // The stop after the hold passes at once unless the hold key ended it.
        const auto dropNextStop = [&wantStops](int after) {
            for (qsizetype s = 0; s < wantStops.size(); ++s)
                if (sim::TextToNumber(wantStops[s].toStdString()) * 10 > after) {
                    wantStops.removeAt(s);
                    return;
                }
        };
        if (end == "next") {
            dropNextStop(at);
        } else if (end == "reset" || end == "rightclick") {
            want.insert(i + 1, QStringLiteral("0.0")); // the reset, then the run goes on
            dropNextStop(at);
        } else if (end == "nested") {
            // The automatic P run plays whole; the held run then goes on as after a run in its wait.
            QStringList inner{QStringLiteral("0.0")};
            for (int n = 0; n <= 400; ++n)
                inner << minutes(n);
            QStringList rest;
            // Phase two from 40.0 (the text the inner run left, so no change is seen) or from 40.2.
            if (button == 2 || button == 5) {
                for (int n = at < 400 ? 401 : 402; n <= 533; ++n)
                    rest << minutes(n);
            }
            want = plain.frames.mid(0, i + 1) + inner + rest;
            // Of the stops, those before the hold, then phase two's as the run passes them again.
            wantStops.clear();
            for (const QString& s : plain.stops)
                if (sim::TextToNumber(s.toStdString()) * 10 < at)
                    wantStops << s;
            if (button == 5)
                // The inner run's reset left "次" pressed: the first of them passes at once.
                wantStops << QStringList{minutes(400), minutes(450), minutes(500)}.mid(at < 400 ? 1 : 2);
            if (button == 4)
                QCOMPARE(f.runY, std::int16_t(198));
        }
        QCOMPARE(r.frames, want);
        if (manual)
            QCOMPARE(r.stops, wantStops);
    }

    // While held the switches work: the time line comes to the frame on screen.
    void switchesWhileHeld() {
        Recorder r;
        Form1& f = *r.form;
        f.gamen.client()->setFocus();
        int phase = 0;
        r.each = [&](Form1& g) {
            if (phase == 0 && g.Text1.Text == minutes(123)) {
                press(g, Qt::Key_Pause);
                phase = 1;
            } else if (phase == 1 && held(g)) {
                Harness::toggle(g.Check3);
                QCOMPARE(g.Line6.X1, 193.0f);
                QCOMPARE(g.Line6.X2, 193.0f);
                press(g, Qt::Key_Pause);
                phase = 2;
            }
        };
        Harness::click(f.Command2);
        QCOMPARE(phase, 2);
        QCOMPARE(f.Line6.X1, 603.0f); // and the run moved it on
    }

    // While held, and only then, "一時停止中" stands in the window clear of the graph and the course,
    // an alert to a screen reader (which speaks an alert as it shows), also while a run nested in the
    // hold plays.
    void signWhileHeld() {
        Recorder r;
        Form1& f = *r.form;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QLabel* sign = additionOf<RunHold>(f).sign();
        QVERIFY(sign->isHidden());
        f.gamen.client()->setFocus();
        int phase = 0;
        // The inner run plays in the hold's loop, where the pump's hook is not called again.
        QObject::connect(f.Text1.edit(), &QLineEdit::textChanged, sign, [&](const QString& t) {
            if (phase == 3 && t == minutes(200)) {
                QVERIFY(sign->isVisible()); // the outer run is still held
                phase = 4;
            }
        });
        r.each = [&](Form1& g) {
            const bool heldNow = held(g);
            if (phase == 0 && g.Text1.Text == minutes(123)) {
                QVERIFY(sign->isHidden());
                press(g, Qt::Key_Pause);
                phase = 1;
            } else if (phase == 1 && heldNow) {
                QVERIFY(sign->isVisible());
                QCOMPARE(sign->text(), QStringLiteral("一時停止中"));
                const QRect at = sign->geometry();
                QVERIFY(f.rect().contains(at));
                QVERIFY(!at.intersects(g.gamen.geometry()));
                // Nor over the course, its walkers and names, nor over the header's captions and boxes.
                for (const platform::Element* e : std::initializer_list<const platform::Element*>{
                         &g.Shape2, &g.Shape1_0, &g.Shape1_1, &g.Label4_0, &g.Label5, &g.Line1, &g.Line2,
                         &g.Image1, &g.Label1, &g.Label2, &g.Label3, &g.Label6, &g.Label7, &g.Label8,
                         &g.Label9, &g.Label10, &g.Label11, &g.Label12})
                    QVERIFY(!QRectF(at).intersects(e->boundingRect()));
                for (const QWidget* w :
                     {g.Text1.widget(), g.Combo1.widget(), g.end.widget(), g.Check2.widget(),
                      g.Check3.widget(), g.Check4.widget(), g.Check1.widget()})
                    QVERIFY(!at.intersects(w->geometry()));
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(sign);
                QCOMPARE(a->role(), QAccessible::AlertMessage);
                QCOMPARE(a->text(QAccessible::Name), QStringLiteral("一時停止中"));
                phase = 3;
                Harness::click(g.Command1); // a run nested in the hold
            } else if (phase == 1) {
                return;
            } else if (phase == 4 && g.Text1.Text() == minutes(450)) {
                QVERIFY(sign->isHidden()); // the inner run's end ended the hold; the outer run goes on
                phase = 5;
            }
        };
        Harness::click(f.Command2);
        QCOMPARE(phase, 5);
        QVERIFY(sign->isHidden());
    }

    // At a stop the key does nothing, and typing "." or "B" into a text field is typing.
    void stopAndTextFieldsLeftAlone() {
        const Plain plain = plainRun(5);
        Recorder r;
        Form1& f = *r.form;
        f.gamen.client()->setFocus();
        bool atStop = false, typed = false;
        r.each = [&](Form1& g) {
            if (!atStop && r.same == 5 && g.Text1.Text == minutes(50)) {
                atStop = true;
                press(g, Qt::Key_Pause);
                QVERIFY(!held(g));
            }
            if (!typed && g.Text1.Text == minutes(123)) {
                typed = true;
                QLineEdit* delay = g.Combo1.combo()->lineEdit();
                delay->setFocus();
                delay->selectAll();
                QTest::keyClicks(delay, QStringLiteral("20.b"));
                QVERIFY(!held(g));
                QCOMPARE(g.Combo1.Text(), QStringLiteral("20.b"));
            }
        };
        Harness::click(f.Command5);
        QVERIFY(atStop && typed);
        QCOMPARE(r.frames, plain.frames);
        QCOMPARE(r.stops, plain.stops);
    }
};

QTEST_MAIN(Hold)
#include "test_hold.moc"
