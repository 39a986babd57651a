// Number texts under a comma locale. The program takes its locale from the environment, and every
// number it writes or reads must still use ".". ctest runs this with LC_ALL=de_DE.UTF-8 from a
// locale that its set-up step writes with localedef, and the test fails unless the process really
// uses it, so that it cannot pass by finding none.
#include <clocale>
#include <cstring>

#include "numtext_table.h"
#include "support.h"

class Locale : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // As the program does: QApplication has set the locale from the environment, main sets it once more.
        std::setlocale(LC_ALL, "");
        const char* point = std::localeconv()->decimal_point;
        const QString numeric = QString::fromLocal8Bit(std::setlocale(LC_NUMERIC, nullptr));
        QVERIFY2(std::strcmp(point, ",") == 0,
                 qPrintable(
                     QStringLiteral("LC_NUMERIC \"%1\" has \"%2\" as its decimal point, not \",\"; run this "
                                    "through ctest, which makes de_DE.UTF-8 and sets LOCPATH")
                         .arg(numeric, QString::fromLocal8Bit(point))));
    }

    void numberToText_data() { numtext_table::numberToTextRows(); }
    void numberToText() { numtext_table::numberToText(); }
    void numberReadsBack_data() { numtext_table::numberReadsBackRows(); }
    void numberReadsBack() { numtext_table::numberReadsBack(); }
    void textToNumber_data() { numtext_table::textToNumberRows(); }
    void textToNumber() { numtext_table::textToNumber(); }
    void delayFromText_data() { numtext_table::delayFromTextRows(); }
    void delayFromText() { numtext_table::delayFromText(); }

    void distanceNumbers() {
        Harness h;
        QStringList captions;
        for (int i = 0; i < 4; ++i)
            captions << h.form->Label16(i).Caption;
        QCOMPARE(captions, (QStringList{" 800", " 1600", " 2400", " 3200"}));
    }

    // A manual run with every overlay on stops at the whole five minutes only, and each stop shows
    // the time and the gap as they are written everywhere else.
    void manualRun_data() {
        QTest::addColumn<bool>("withQ");
        QTest::addColumn<QStringList>("stops");
        QTest::addColumn<QStringList>("gaps");
        const QStringList phaseOne{" 5.0", " 10.0", " 15.0", " 20.0", " 25.0", " 30.0", " 35.0"};
        QTest::addRow("P") << false << phaseOne << QStringList();
        QTest::addRow("P and Q") << true << (phaseOne + QStringList{" 40.0", " 45.0", " 50.0"})
                                 << QStringList{" 100", " 200", " 300", " 400", " 500",
                                                " 600", " 700", " 800", " 800", " 800"};
    }
    void manualRun() {
        QFETCH(bool, withQ);
        QFETCH(QStringList, stops);
        QFETCH(QStringList, gaps);
        Harness h;
        Form1& f = *h.form;
        for (platform::CheckBox* c : {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6})
            Harness::toggle(*c);
        // No delay: the frames pump no events, so every pump is a pause's, and one that finds "次"
        // unpressed is a stop.
        f.Combo1.Text = QStringLiteral("0");
        QStringList seen, timeTags, gapTags;
        h.onPump = [&](Form1& form) {
            if (form.nextPressed != 0)
                return;
            seen << form.Text1.Text();
            timeTags << form.Text2.Text();
            if (withQ)
                gapTags << form.Text3.Text();
            Harness::click(form.Command6);
        };
        Harness::click(withQ ? f.Command5 : f.Command4);
        QCOMPARE(seen, stops);
        QCOMPARE(timeTags, stops);
        QCOMPARE(gapTags, gaps);
        QCOMPARE(f.Text1.Text(), withQ ? QStringLiteral(" 53.3") : QStringLiteral(" 40.0"));
        QCOMPARE(f.Text2.Text(), f.Text1.Text());
    }
};

QTEST_MAIN(Locale)
#include "test_locale.moc"
