/*
 * Drives the form through the harness, at rest and after one automatic run, where the counter
 * stops at 66 while the time and Q's marker still show frame 67.
 */
#include "support.h"

class Smoke : public QObject {
    Q_OBJECT
private slots:
    void startsAtRest() {
        Harness h;
        QCOMPARE(h.form->Text1.Text(), QStringLiteral("0.0"));
        QCOMPARE(h.form->runY, std::int16_t(5));
        QVERIFY(!h.form->Command6.Enabled);
    }
    void autoRunEndsPastLastFrame() {
        Harness h;
        Harness::click(h.form->Command2);
        QCOMPARE(h.form->runY, std::int16_t(66));
        QCOMPARE(h.form->Text1.Text(), QStringLiteral(" 53.3"));
        QCOMPARE(float(h.form->Shape1(1).Top), 200.25f);
    }
};

QTEST_MAIN(Smoke)
#include "test_smoke.moc"
