// Bad input: delay texts that are empty, not numbers, out of range or huge; texts typed into the
// time display before a switch reads it; a storm of clicks on every control during runs; the right
// button during a nested run. Nothing may crash or hang, and every run goes on to its end.
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

#include "support.h"

namespace {

// Replaces a line edit's text the way a user does: select everything, then type. Full-width text
// comes from an input method, which commits it whole; so do the long texts, as a paste would.
void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 128; });
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Delete);
    } else if (ascii && text.size() <= 64) {
        QTest::keyClicks(edit, text);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
    }
}

QString repeat(const char* piece, int times) {
    return QString::fromUtf8(piece).repeated(times);
}

bool finiteAndNear(float v) {
    return std::isfinite(v) && v > -2000 && v < 2000;
}

// Every overlay coordinate is a usable number.
void checkOverlays(Form1& f) {
    for (platform::Line* l :
         {&f.Line3(0), &f.Line3(1), &f.Line4(0), &f.Line4(1), &f.Line5, &f.Line6, &f.Line9, &f.Line10})
        for (float v : {float(l->X1), float(l->Y1), float(l->X2), float(l->Y2)})
            QVERIFY2(finiteAndNear(v), qPrintable(QString::number(v)));
    for (platform::TextBox* t : {&f.Text2, &f.Text3})
        QVERIFY(finiteAndNear(t->Top) && finiteAndNear(t->Left));
}

} // namespace

class BadInput : public QObject {
    Q_OBJECT
private slots:
    // The delay text is read afresh every frame; a P-alone run waits 401 times that delay in all.
    void delayTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("delay"); // per frame, 0 for none
        const qint64 most = INT32_MAX;     // out-of-range values are clamped to the 32-bit range
        QTest::addRow("empty") << "" << qint64(0);
        QTest::addRow("blank") << " " << qint64(0);
        QTest::addRow("letters") << "abc" << qint64(0);
        QTest::addRow("negative") << "-5" << qint64(0);
        QTest::addRow("overflow") << "1e400" << most;
        QTest::addRow("negative overflow") << "-1e400" << qint64(0);
        QTest::addRow("2^31") << "2147483648" << most;
        QTest::addRow("eleven nines") << "99999999999" << most;
        QTest::addRow("half to even, down") << "2.5" << qint64(2);
        QTest::addRow("half to even, up") << "3.5" << qint64(4);
        QTest::addRow("hexadecimal reads its 0") << "0x10" << qint64(0);
        QTest::addRow("full-width digits") << "１２" << qint64(12);
        QTest::addRow("units after the digits") << " 20ms" << qint64(20);
        QTest::addRow("10,000 digits") << "1" + repeat("0", 9999) << most;
        QTest::addRow("10,000 letters") << repeat("x", 10000) << qint64(0);
        QTest::addRow("10,000 blanks, then 7") << repeat(" ", 9999) + "7" << qint64(7);
        QTest::addRow("10,000 full-width zeros, then 1") << repeat("０", 9999) + "1" << qint64(1);
        QTest::addRow("a tiny fraction") << "0." + repeat("0", 9997) + "1" << qint64(0);
    }
    void delayTexts() {
        QFETCH(QString, text);
        QFETCH(qint64, delay);
        Harness h;
        Form1& f = *h.form;
        type(f.Combo1.combo()->lineEdit(), text);
        QCOMPARE(f.Combo1.Text(), text);
        Harness::click(f.Command1);
        QCOMPARE(f.runY, std::int16_t(199));
        QCOMPARE(f.Text1.Text(), QStringLiteral(" 40.0"));
        QCOMPARE(h.waited, 401 * delay);
        QCOMPARE(h.pumps, delay > 0 ? 802 : 0); // no pass at all without a wait
    }

    // After a P-and-Q run (runY 66) each switch reads whatever stands in Text1.
    void typedTimeText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("gap"); // Check6: 20 times the value read, " 800" from 40 on
        QTest::addColumn<float>("timeX"); // Check3: graph x at runY, which a reading of 40 sets to 200
        QTest::addRow("empty") << ""
                               << " 0" << 604.f;
        QTest::addRow("letters") << "abc"
                                 << " 0" << 604.f;
        QTest::addRow("negative") << "-5"
                                  << "-100" << 604.f;
        QTest::addRow("overflow") << "1e400"
                                  << " 800" << 604.f;
        QTest::addRow("negative overflow") << "-1e400"
                                           << "-1.79769313486232E+308" << 604.f;
        QTest::addRow("forty") << "40"
                               << " 800" << 470.f;
        QTest::addRow("full-width forty in blanks") << " ４０ "
                                                    << " 800" << 470.f;
        QTest::addRow("hexadecimal") << "0x10"
                                     << " 0" << 604.f;
        QTest::addRow("fraction") << "2.5"
                                  << " 50" << 604.f;
        QTest::addRow("full-width digits") << "１２"
                                           << " 240" << 604.f;
        QTest::addRow("just below forty") << "39.99"
                                          << " 799.8" << 604.f;
        QTest::addRow("10,000 nines") << repeat("9", 10000) << " 800" << 604.f;
    }
    void typedTimeText() {
        QFETCH(QString, text);
        Harness h;
        Form1& f = *h.form;
        f.Combo1.Text = QStringLiteral("0");
        Harness::click(f.Command2);
        QCOMPARE(f.runY, std::int16_t(66));
        type(f.Text1.edit(), text);
        for (platform::CheckBox* b : {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6}) {
            Harness::toggle(*b);
            QCOMPARE(b->Value, 1);
        }
        checkOverlays(f);
        QCOMPARE(f.Text2.Text(), text); // the time tag shows the time display as it stands
        QTEST(f.Text3.Text(), "gap");
        QTEST(float(f.Line6.X1), "timeX");
        // Unticking parks everything whatever was read.
        for (platform::CheckBox* b : {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check6})
            Harness::toggle(*b);
        QCOMPARE(float(f.Line6.X1), 520.f);
        QCOMPARE(f.Text3.Text(), QStringLiteral("000"));
        QCOMPARE(f.Text2.Text(), QStringLiteral("0.0"));
    }

    // Every button, box and palette entry clicked in turn, single and double, on every pass of a
    // run's waits and pauses; each run button click starts a run inside the current one. Afterwards
    // every run started has finished and a new run plays as from rest.
    void clickStorm() {
        constexpr int kClicks = 480; // 20 rounds of every target
        Harness h;
        Form1& f = *h.form;
        f.Combo1.Text = QStringLiteral("1");
        std::vector<QAbstractButton*> targets{f.Command1.button(), f.Command2.button(), f.Command3.button(),
                                              f.Command4.button(), f.Command5.button(), f.Command6.button()};
        for (platform::CheckBox* b : {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6})
            targets.push_back(b->box());
        for (const auto& [index, option] : f.Option1)
            targets.push_back(option->radio());

        int started = 0, finished = 0;
        QObject guard;
        for (auto* b : {&f.Command1, &f.Command2, &f.Command4, &f.Command5}) {
            // released comes just before clicked, whose first receiver plays the run.
            connect(b->button(), &QPushButton::released, &guard, [&started] { ++started; });
            connect(b->button(), &QPushButton::clicked, &guard, [&finished] { ++finished; });
        }
        int clicks = 0, idle = 0;
        std::int16_t lastY = 0;
        h.onPump = [&](Form1& form) {
            if (clicks < kClicks) {
                const int n = clicks++; // counted first: a run button's click pumps again inside
                QAbstractButton* t = targets[std::size_t(n) % targets.size()];
                const QPoint at = qobject_cast<QPushButton*>(t) ? t->rect().center() : QPoint(8, 8);
                if (n % 3 == 2)
                    QTest::mouseDClick(t, Qt::LeftButton, {}, at);
                else
                    QTest::mouseClick(t, Qt::LeftButton, {}, at);
                return;
            }
            // Then let every pause end: "次" when it can, "初期画面" when it cannot.
            if (form.Command6.Enabled && form.nextPressed == 0)
                Harness::click(form.Command6);
            idle = form.runY == lastY ? idle + 1 : 0;
            lastY = form.runY;
            if (idle > 3 && form.nextPressed == 0)
                Harness::click(form.Command3);
        };
        Harness::click(f.Command5);
        h.onPump = nullptr;
        ++started, ++finished; // the first run, started by the test itself
        QCOMPARE(clicks, kClicks);
        QVERIFY2(started > kClicks / 8, qPrintable(QString::number(started)));
        QCOMPARE(finished, started);
        checkOverlays(f);

        for (platform::CheckBox* b : {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6})
            if (b->Value == 1)
                Harness::toggle(*b);
        Harness::click(f.Command2);
        QCOMPARE(f.runY, std::int16_t(66));
        QCOMPARE(f.Text1.Text(), QStringLiteral(" 53.3"));
        QCOMPARE(float(f.Shape1(0).Top), 200.f);
        QCOMPARE(float(f.Shape1(1).Top), 200.25f);
    }

    // The right button in a run nested in another wipes the drawing and resets under both; the
    // inner run plays on to 40.0, then the outer one finds its phase one over and plays phase two.
    void rightClickInNestedRun() {
        Harness h;
        Form1& f = *h.form;
        f.Combo1.Text = QStringLiteral("1");
        QWidget* g = f.gamen.client();
        int pumps = 0;
        bool inner = false, wiped = false;
        std::int16_t yAtWipe = 0;
        h.onPump = [&](Form1& form) {
            ++pumps;
            if (pumps == 100) { // outer P-and-Q run at about 5 minutes
                inner = true;
                Harness::click(form.Command1);
                return;
            }
            if (inner && !wiped && form.runY == 500) { // the inner run at 10.0
                QTest::mousePress(g, Qt::LeftButton, {}, QPoint(300, 300));
                QTest::mouseMove(g, QPoint(360, 330));
                QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(360, 330));
                QVERIFY(f.gamen->surface().pixelColor(330, 315) == QColor(255, 0, 0));
                QTest::mouseClick(g, Qt::RightButton, {}, QPoint(600, 300));
                wiped = true;
                yAtWipe = form.runY;
                QCOMPARE(form.Text1.Text(), QStringLiteral("0.0"));
                QCOMPARE(float(form.Shape1(0).Top), 600.f);
            }
        };
        Harness::click(f.Command2);
        h.onPump = nullptr;
        QVERIFY(wiped);
        QCOMPARE(yAtWipe, std::int16_t(500));
        QVERIFY(f.gamen->surface().pixelColor(330, 315) == QColor(255, 255, 255));
        QCOMPARE(f.runY, std::int16_t(66));
        QCOMPARE(f.Text1.Text(), QStringLiteral(" 53.3"));
        QCOMPARE(float(f.Shape1(0).Top), 200.f); // the inner run's last frame
        QCOMPARE(float(f.Shape1(1).Top), 200.25f);
    }
};

QTEST_MAIN(BadInput)
#include "test_badinput.moc"
