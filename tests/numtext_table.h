/*
 * Pairs each conversion in numtext with a table of rows and a check to run on them. A rows
 * function declares the columns and fills them; its partner fetches one row by column name, calls
 * the function under test and compares. The columns' names and types must therefore match the
 * fetches, and values are streamed in the order the columns were added. No locale is set here, so
 * the same pairs can run under whichever one the including test has chosen.
 */
#pragma once
// The number/text conversion tables with their checks, shared by the plain test and the one under
// a comma locale: the same texts must come out and read back whatever the process locale.
#include <QTest>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "numtext.h"

namespace numtext_table {

inline QString q(const std::string& s) {
    return QString::fromStdString(s);
}

inline void numberToTextRows() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addRow("zero") << 0.0 << " 0";
    QTest::addRow("negative zero") << -0.0 << " 0";
    QTest::addRow("half") << 0.5 << " .5";
    QTest::addRow("one") << 1.0 << " 1";
    QTest::addRow("one and a half") << 1.5 << " 1.5";
    QTest::addRow("533/10") << 533 / 10.0 << " 53.3";
    QTest::addRow("800") << 800.0 << " 800";
    QTest::addRow("3200") << 3200.0 << " 3200";
    QTest::addRow("20 * 0.1") << 20 * 0.1 << " 2";
    // The double sum is 0.30000000000000004; fifteen significant digits round it to
    // 0.300000000000000, and trimming the zeros leaves .3.
    QTest::addRow("0.1 + 0.2 rounds to 15 digits") << 0.1 + 0.2 << " .3";
    QTest::addRow("1/3") << 1 / 3.0 << " .333333333333333";
    QTest::addRow("2/3 rounds up") << 2 / 3.0 << " .666666666666667";
    // An exponent of 14 is the last one written plainly; 1e15 further down is the first to get the
    // exponent form.
    QTest::addRow("15 digits stay plain") << 123456789012345.0 << " 123456789012345";
    QTest::addRow("1e-5 stays plain") << 1e-5 << " .00001";
    QTest::addRow("minus half") << -0.5 << "-.5";
    QTest::addRow("minus one") << -1.0 << "-1";
    QTest::addRow("minus 53.3") << -533 / 10.0 << "-53.3";
    QTest::addRow("minus 800") << -800.0 << "-800";
    // Typed into Text1 and read back by the switches: these need an exponent.
    QTest::addRow("1e15") << 1e15 << " 1E+15";
    QTest::addRow("16 digits") << 1234567890123456.0 << " 1.23456789012346E+15";
    QTest::addRow("1e20") << 1e20 << " 1E+20";
    QTest::addRow("1e100") << 1e100 << " 1E+100";
    QTest::addRow("1.5e-7") << 1.5e-7 << " 1.5E-07";
    // The form is chosen after rounding to 15 digits. These fifteen nines survive it; a sixteenth
    // would round up to 1E-05 and come out as .00001.
    QTest::addRow("just below 1e-5") << 9.99999999999999e-6 << " 9.99999999999999E-06";
    QTest::addRow("-1e20") << -1e20 << "-1E+20";
    QTest::addRow("-2.5e-7") << -2.5e-7 << "-2.5E-07";
    // Rounded up to fifteen digits, this text stands for more than DBL_MAX, so reading it back
    // relies on TextToNumber saturating.
    QTest::addRow("DBL_MAX") << DBL_MAX << " 1.79769313486232E+308";
    QTest::addRow("-DBL_MAX") << -DBL_MAX << "-1.79769313486232E+308";
}
inline void numberToText() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(q(sim::NumberToText(value)), text);
}

inline void numberReadsBackRows() {
    QTest::addColumn<double>("value");
    for (double v : {0.0, 0.5, 1.5, 53.3, 800.0, -0.5, 1 / 3.0, -2 / 3.0, 1e15, 1e20, 1.5e-7, -2.5e-7, 1e-300,
                     6.02214076e23, 1.2345678901234567e-10, 1e308, DBL_MIN, DBL_MAX, -DBL_MAX})
        QTest::addRow("%.17g", v) << v;
    QTest::addRow("denormal") << std::numeric_limits<double>::denorm_min();
}
inline void numberReadsBack() {
    QFETCH(double, value);
    const std::string text = sim::NumberToText(value);
    const double back = sim::TextToNumber(text);
    QVERIFY2(std::isfinite(back), text.c_str());
    // Zero is compared by itself because the relative error below divides by the value.
    if (value == 0) {
        QCOMPARE(back, 0.0);
    } else {
        // Rounding to 15 significant digits moves a value by at most half a unit in the last one,
        // a relative 5e-15 when the leading digit is 1, so 1e-14 leaves room for the rounding of
        // the read.
        const double relative = std::fabs(back - value) / std::fabs(value);
        QVERIFY2(relative <= 1e-14,
                 qPrintable(QStringLiteral("%1 read back as %2").arg(q(text)).arg(back, 0, 'g', 17)));
    }
    // Reading and writing again changes nothing.
    QCOMPARE(q(sim::NumberToText(back)), q(text));
}

inline void textToNumberRows() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // Delay texts
    QTest::addRow("20") << "20" << 20.0;
    QTest::addRow("leading blank") << " 20" << 20.0;
    QTest::addRow("unit after") << "20ms" << 20.0;
    QTest::addRow("2.5") << "2.5" << 2.5;
    QTest::addRow("3.5") << "3.5" << 3.5;
    QTest::addRow("-0.5") << "-0.5" << -0.5;
    QTest::addRow("empty") << "" << 0.0;
    QTest::addRow("letters") << "abc" << 0.0;
    // Blanks are dropped before the number is scanned, so the digits on both sides join up; a
    // carriage return is no blank and ends the number.
    QTest::addRow("blank inside") << "1 2" << 12.0;
    QTest::addRow("blank after sign") << "- 5" << -5.0;
    QTest::addRow("blanks in exponent") << "1 E 2" << 100.0;
    QTest::addRow("tab inside") << "1\t2" << 12.0;
    QTest::addRow("newline inside") << "2\n0" << 20.0;
    QTest::addRow("carriage return stops") << "1\r2" << 1.0;
    QTest::addRow("E exponent") << "1E2" << 100.0;
    QTest::addRow("D exponent") << "1D2" << 100.0;
    QTest::addRow("lower-case e") << "1e2" << 100.0;
    QTest::addRow("signed exponent") << "25E-1" << 2.5;
    // The exponent is taken only if a digit follows it; otherwise the number ends before the E and
    // 1 stands.
    QTest::addRow("exponent without digits") << "1e" << 1.0;
    QTest::addRow("exponent sign only") << "1E+" << 1.0;
    QTest::addRow("sign only") << "-" << 0.0;
    QTest::addRow("point only") << "." << 0.0;
    QTest::addRow("point first") << ".5" << 0.5;
    QTest::addRow("plus sign") << "+3" << 3.0;
    // After the first sign the scan needs a digit or a point, so the second sign leaves it without
    // a digit and the result is 0.
    QTest::addRow("two signs") << "--5" << 0.0;
    QTest::addRow("second point stops") << "1.2.3" << 1.2;
    QTest::addRow("sign after stops") << "5-" << 5.0;
    QTest::addRow("hex is not read") << "0x10" << 0.0;
    QTest::addRow("full-width digits") << "１２" << 12.0;
    QTest::addRow("full-width sign and point") << "－１．５" << -1.5;
    QTest::addRow("above double range") << "1e400" << DBL_MAX;
    QTest::addRow("below double range") << "-1e400" << -DBL_MAX;
    // With no exponent, the size shows only in the 400 digits after the first, which is how
    // overflow is told from underflow here.
    QTest::addRow("401 digits") << "1" + QString(400, QLatin1Char('0')) << DBL_MAX;
    QTest::addRow("underflow") << "1e-400" << 0.0;
    // Texts the program writes itself
    QTest::addRow("time text") << " 53.3" << 53.3;
    QTest::addRow("time text below 1") << "0.1" << 0.1;
    QTest::addRow("reset time text") << "0.0" << 0.0;
    QTest::addRow("parked gap tag") << "000" << 0.0;
    QTest::addRow("distance number") << " 3200" << 3200.0;
}
inline void textToNumber() {
    QFETCH(QString, text);
    QFETCH(double, value);
    const double got = sim::TextToNumber(text.toStdString());
    // Exact: the pause test compares the value read with whole numbers.
    QVERIFY2(got == value, qPrintable(QString::number(got, 'g', 17)));
}

inline void delayFromTextRows() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("delay");
    QTest::addRow("20") << "20" << 20;
    QTest::addRow("empty") << "" << 0;
    QTest::addRow("letters") << "abc" << 0;
    QTest::addRow("half to even down") << "2.5" << 2;
    QTest::addRow("half to even up") << "3.5" << 4;
    QTest::addRow("0.5") << "0.5" << 0;
    QTest::addRow("1.5") << "1.5" << 2;
    QTest::addRow("2.51") << "2.51" << 3;
    QTest::addRow("-0.5") << "-0.5" << 0;
    QTest::addRow("-1.5") << "-1.5" << -2;
    QTest::addRow("INT32_MAX") << "2147483647" << INT32_MAX;
    QTest::addRow("INT32_MAX + 1") << "2147483648" << INT32_MAX;
    // The tie goes to the even 2147483648, one past the range, and is clamped. In the next row the
    // even neighbour is 2147483646, which fits.
    QTest::addRow("rounds past INT32_MAX") << "2147483647.5" << INT32_MAX;
    QTest::addRow("rounds below INT32_MAX") << "2147483646.5" << 2147483646;
    QTest::addRow("eleven nines") << "99999999999" << INT32_MAX;
    QTest::addRow("INT32_MIN") << "-2147483648" << INT32_MIN;
    QTest::addRow("INT32_MIN - 1") << "-2147483649" << INT32_MIN;
    QTest::addRow("rounds to INT32_MIN") << "-2147483647.5" << INT32_MIN;
    // TextToNumber has already saturated this to DBL_MAX, so the clamp compares a finite number.
    QTest::addRow("1e400") << "1e400" << INT32_MAX;
    QTest::addRow("-1e400") << "-1e400" << INT32_MIN;
}
inline void delayFromText() {
    QFETCH(QString, text);
    QFETCH(int, delay);
    QCOMPARE(sim::DelayFromText(text.toStdString()), delay);
}

} // namespace numtext_table
