// The walk arithmetic: number/text conversions, the time and gap texts, Q's top and every geometry
// row, at the values where a wrong number kind or a wrong rounding shows.
#include <QTest>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>

#include "numtext.h"
#include "numtext_table.h"
#include "walk.h"

using sim::Prop;

namespace {

// fromStdString decodes UTF-8, so the Japanese scene texts compare character by character and not
// byte by byte.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Row functions under one signature; the markers' Left is the layout's 144 (P) and 200 (Q).
enum class RowFn { TraceP, TraceQ, GuidePWindow, GuidePGraph, GuideQWindow, GuideQGraph, GapBar, TimeLine };

// Brings functions with different parameter lists under one call, so a data table can carry an
// enumerator in a column and the test body needs no cases of its own. A new enumerator needs its
// case here, or it falls through to the empty row at the end.
sim::LineRow row(RowFn f, std::int16_t runY) {
    switch (f) {
    case RowFn::TraceP:
        return sim::traceP(runY);
    case RowFn::TraceQ:
        return sim::traceQ(runY);
    case RowFn::GuidePWindow:
        return sim::guidePWindow(runY, 144.0f);
    case RowFn::GuidePGraph:
        return sim::guidePGraph(runY);
    case RowFn::GuideQWindow:
        return sim::guideQWindow(runY, 200.0f);
    case RowFn::GuideQGraph:
        return sim::guideQGraph(runY);
    case RowFn::GapBar:
        return sim::gapBar(runY);
    case RowFn::TimeLine:
        return sim::timeLine(runY);
    }
    // Reached only by a value outside the enumerators, since each of the eight cases returns.
    return {};
}

// Looks a value up by property, whatever its place in the row, and takes the first match. Order
// and repeated writes therefore go unseen here; rowOrder checks those through ordered().
double valueOf(const sim::LineRow& r, Prop p) {
    for (const sim::Write& w : r.writes)
        if (w.prop == p)
            return w.value;
    // NaN equals nothing, itself included, so a property the row never writes fails the exact
    // comparison in rowValues, whatever value was wanted.
    return std::numeric_limits<double>::quiet_NaN();
}

// Spells the writes out in sequence, such as "X1 Y1 X2 Y2", so that one string comparison catches
// a missing, extra, repeated or swapped write.
QString ordered(const sim::LineRow& r) {
    // Indexed by the enum's numeric value, so this list has to follow the declaration order of
    // sim::Prop.
    static const char* const names[] = {"X1", "Y1", "X2", "Y2", "Top", "Left"};
    QStringList parts;
    for (const sim::Write& w : r.writes)
        parts << QString::fromLatin1(names[int(w.prop)]);
    return parts.join(QLatin1Char(' '));
}

// The time text a tenth-of-a-minute count must give, from the table of its forms.
QString expectedTimeText(int n) {
    // Zero needs its own branch: the one below would give "0.0" without the leading space.
    if (n == 0)
        return QStringLiteral(" 0.0");
    // Below one minute there is no leading space: n = 9 gives "0.9", while n = 10 gives " 1.0".
    if (n < 10)
        return QStringLiteral("0.%1").arg(n);
    // Integer division and remainder keep the expected text free of floating point: n = 533 gives
    // 53 and 3, so " 53.3".
    return QStringLiteral(" %1.%2").arg(n / 10).arg(n % 10);
}

} // namespace

// Lets RowFn travel through addColumn and QFETCH. The macro has to stand at global scope, outside
// the unnamed namespace, and ahead of the first use of the type as a column.
Q_DECLARE_METATYPE(RowFn)

class Sim : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the slot named with _data first and then the plain one once per row, so the two
    // names must stay paired. The rows and the checks come from numtext_table; these slots only
    // make them visible to Qt Test as members of this class.
    void numberToText_data() { numtext_table::numberToTextRows(); }
    void numberToText() { numtext_table::numberToText(); }

    void numberReadsBack_data() { numtext_table::numberReadsBackRows(); }
    void numberReadsBack() { numtext_table::numberReadsBack(); }

    void textToNumber_data() { numtext_table::textToNumberRows(); }
    void textToNumber() { numtext_table::textToNumber(); }

    void delayFromText_data() { numtext_table::delayFromTextRows(); }
    void delayFromText() { numtext_table::delayFromText(); }

    // The count of tenths is 600 - runY, so 585 gives 15 and " 1.5". The rows sit on both sides of
    // each change of form: 600 to 599 drops the leading space, 591 to 590 brings it back.
    void timeText_data() {
        QTest::addColumn<int>("runY");
        QTest::addColumn<QString>("text");
        QTest::addRow("600") << 600 << " 0.0";
        QTest::addRow("599") << 599 << "0.1";
        QTest::addRow("591") << 591 << "0.9";
        QTest::addRow("590") << 590 << " 1.0";
        QTest::addRow("585") << 585 << " 1.5";
        QTest::addRow("500") << 500 << " 10.0";
        QTest::addRow("200") << 200 << " 40.0";
        QTest::addRow("199") << 199 << " 40.1";
        QTest::addRow("67") << 67 << " 53.3";
        QTest::addRow("66") << 66 << " 53.4";
        // No guard outside the runs: the rules apply to whatever they get.
        QTest::addRow("5") << 5 << " 59.5";
        // Beyond the start the count is negative: -1 is expected as "0.1" with no minus, -10 as
        // "-1.0" with one.
        QTest::addRow("601") << 601 << "0.1";
        QTest::addRow("610") << 610 << "-1.0";
    }
    void timeText() {
        QFETCH(int, runY);
        QFETCH(QString, text);
        QCOMPARE(q(sim::TimeText(std::int16_t(runY))), text);
    }

    void timeTextFormsOverTheRun() {
        // Walks all 534 values from the start to Q's arrival, so a single tenth that rounds or
        // prints differently cannot hide between the chosen rows of timeText.
        for (int runY = 600; runY >= 67; --runY) {
            const int n = 600 - runY;
            const QString t = q(sim::TimeText(std::int16_t(runY)));
            QCOMPARE(t, expectedTimeText(n));
            // For " 53.3" the size is 5 and the point is at index 3, which leaves 2: the point and
            // one digit. A whole number printed without its ".0" would fail here.
            QCOMPARE(t.size() - t.indexOf(QLatin1Char('.')), 2); // one digit after the point
            QCOMPARE(t.startsWith(QLatin1Char(' ')), n == 0 || n >= 10);
        }
    }

    // Q's top falls by 0.75 for each step of runY: 600 - 0.75 * (600 - runY). For 67 that is 600 -
    // 399.75 = 200.25. The rows 600 to 596 pass through all four quarter fractions, and the last
    // two go on beyond the arrival without a clamp.
    void qTop_data() {
        QTest::addColumn<int>("runY");
        QTest::addColumn<double>("top");
        QTest::addRow("600") << 600 << 600.0;
        QTest::addRow("599") << 599 << 599.25;
        QTest::addRow("598") << 598 << 598.5;
        QTest::addRow("597") << 597 << 597.75;
        QTest::addRow("596") << 596 << 597.0;
        QTest::addRow("590") << 590 << 592.5;
        QTest::addRow("200") << 200 << 300.0;
        QTest::addRow("67") << 67 << 200.25;
        QTest::addRow("66") << 66 << 199.5;
        QTest::addRow("5") << 5 << 153.75;
    }
    void qTop() {
        QFETCH(int, runY);
        QFETCH(double, top);
        // Compared with == because QCOMPARE on doubles allows a small relative difference.
        // Multiples of a quarter are exact in binary, so nothing needs a tolerance.
        QVERIFY2(sim::QTop(std::int16_t(runY)) == top,
                 qPrintable(QString::number(sim::QTop(std::int16_t(runY)))));
    }

    // The gap is the time times 20: 53.3 gives 1066. It is worked out from the text alone, so it
    // keeps growing after P's arrival at 40.0, unlike the gap in sceneText, which follows the two
    // positions.
    void gapText_data() {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("gap");
        QTest::addRow("0.0") << " 0.0"
                             << " 0";
        QTest::addRow("0.1") << "0.1"
                             << " 2";
        QTest::addRow("0.5") << "0.5"
                             << " 10";
        QTest::addRow("1.5") << " 1.5"
                             << " 30";
        QTest::addRow("5.0") << " 5.0"
                             << " 100";
        QTest::addRow("40.0") << " 40.0"
                              << " 800";
        QTest::addRow("53.3") << " 53.3"
                              << " 1066";
        // The same zero without its leading space must read as the same number.
        QTest::addRow("reset text") << "0.0"
                                    << " 0";
    }
    void gapText() {
        QFETCH(QString, time);
        QFETCH(QString, gap);
        QCOMPARE(q(sim::GapText(time.toStdString())), gap);
    }

    // Each pixel above 600 counts as 8 metres, so a top of 550 gives 400. At 150 Q's top is 262.5,
    // which gives 2700. The gap is the difference of the two distances without a sign, as the last
    // row shows with Q ahead. The time's leading space is dropped in the sentence.
    void sceneText_data() {
        QTest::addColumn<QString>("time");
        QTest::addColumn<double>("pTop");
        QTest::addColumn<double>("qTop");
        QTest::addColumn<QString>("text");
        // Q's top comes from sim::QTop itself, so a mistake there shows in these rows as well as
        // in qTop.
        const auto at = [](std::int16_t runY) { return sim::QTop(runY); };
        QTest::addRow("start") << "0.0" << 600.0 << 600.0
                               << "0.0分　Ｐさん 0メートル　Ｑさん 0メートル　差 0メートル";
        QTest::addRow("5.0, both") << " 5.0" << 550.0 << at(550)
                                   << "5.0分　Ｐさん 400メートル　Ｑさん 300メートル　差 100メートル";
        QTest::addRow("0.5, both") << "0.5" << 595.0 << at(595)
                                   << "0.5分　Ｐさん 40メートル　Ｑさん 30メートル　差 10メートル";
        QTest::addRow("P alone at 20.0")
            << " 20.0" << 400.0 << 600.0 << "20.0分　Ｐさん 1600メートル　Ｑさん 0メートル　差 1600メートル";
        QTest::addRow("P arrived, Q at 45.0")
            << " 45.0" << 200.0 << at(150)
            << "45.0分　Ｐさん 3200メートル　Ｑさん 2700メートル　差 500メートル";
        QTest::addRow("the end, 53.3")
            << " 53.3" << 200.0 << at(67) << "53.3分　Ｐさん 3200メートル　Ｑさん 3198メートル　差 2メートル";
        // A reset during phase two: P back at the start, Q going on ahead of him.
        QTest::addRow("Q ahead after a reset")
            << " 45.0" << 600.0 << at(150)
            << "45.0分　Ｐさん 0メートル　Ｑさん 2700メートル　差 2700メートル";
    }
    void sceneText() {
        QFETCH(QString, time);
        QFETCH(double, pTop);
        QFETCH(double, qTop);
        QFETCH(QString, text);
        QCOMPARE(q(sim::SceneText(time.toStdString(), pTop, qTop)), text);
    }

    void gapTextHasNoRoundingNoise() {
        // Feeds each time text straight into GapText, as a chain, and expects twice the count of
        // tenths, computed in integers. Tenths such as 53.3 are not exact in binary, so an
        // unrounded product could print as a long fraction instead of " 1066".
        for (int runY = 600; runY >= 67; --runY) {
            const int n = 600 - runY;
            QCOMPARE(q(sim::GapText(sim::TimeText(std::int16_t(runY)))), QStringLiteral(" %1").arg(2 * n));
        }
    }

    // rowValues finds each value by its property and cannot see the sequence of writes, so the
    // sequence is pinned down here. The traces and the gap bar write point by point, the guides
    // and the time line both X values first.
    void rowOrder_data() {
        QTest::addColumn<RowFn>("fn");
        QTest::addColumn<QString>("order");
        QTest::addRow("trace of P") << RowFn::TraceP << "X1 Y1 X2 Y2";
        QTest::addRow("trace of Q") << RowFn::TraceQ << "X1 Y1 X2 Y2";
        QTest::addRow("guide P window") << RowFn::GuidePWindow << "X1 X2 Y1 Y2";
        QTest::addRow("guide P graph") << RowFn::GuidePGraph << "X1 X2 Y1 Y2";
        QTest::addRow("guide Q window") << RowFn::GuideQWindow << "X1 X2 Y1 Y2";
        QTest::addRow("guide Q graph") << RowFn::GuideQGraph << "X1 X2 Y1 Y2";
        QTest::addRow("gap bar") << RowFn::GapBar << "X1 Y1 X2 Y2";
        QTest::addRow("time line") << RowFn::TimeLine << "X1 X2 Y1 Y2";
    }
    void rowOrder() {
        QFETCH(RowFn, fn);
        QFETCH(QString, order);
        for (int runY : {600, 599, 200, 67})
            QCOMPARE(ordered(row(fn, std::int16_t(runY))), order);
    }

    // With n = 600 - runY, the moving X is 70 + n. P's trace ends at 504 - n and Q's at 504 -
    // 0.75n; the graph guides and the gap bar use 503 in place of 504. For runY 590, n is 10: Q's
    // trace ends at (80, 496.5) and the gap bar runs from 493 to 495.5.
    void rowValues_data() {
        QTest::addColumn<RowFn>("fn");
        QTest::addColumn<int>("runY");
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("y1");
        QTest::addColumn<double>("x2");
        QTest::addColumn<double>("y2");
        using F = RowFn;
        // At the start both walkers stand on the graph origin.
        QTest::addRow("600 trace P") << F::TraceP << 600 << 70.0 << 505.0 << 70.0 << 504.0;
        QTest::addRow("600 trace Q") << F::TraceQ << 600 << 70.0 << 505.0 << 70.0 << 504.0;
        // The window guides start 10 left of the marker's Left, so 134 for 144 and 190 for 200.
        // P's lies at runY + 1, Q's at its top + 0.75.
        QTest::addRow("600 guide P window") << F::GuidePWindow << 600 << 134.0 << 601.0 << 280.0 << 601.0;
        QTest::addRow("600 guide Q window") << F::GuideQWindow << 600 << 190.0 << 600.75 << 280.0 << 600.75;
        QTest::addRow("600 guide P graph") << F::GuidePGraph << 600 << 0.0 << 503.0 << 70.0 << 503.0;
        QTest::addRow("600 guide Q graph") << F::GuideQGraph << 600 << 0.0 << 503.0 << 70.0 << 503.0;
        QTest::addRow("600 gap bar") << F::GapBar << 600 << 70.0 << 503.0 << 70.0 << 503.0;
        QTest::addRow("600 time line") << F::TimeLine << 600 << 70.0 << 55.0 << 70.0 << 503.0;
        // One frame in: Q's quarter pixels appear.
        QTest::addRow("599 trace P") << F::TraceP << 599 << 70.0 << 505.0 << 71.0 << 503.0;
        QTest::addRow("599 trace Q") << F::TraceQ << 599 << 70.0 << 505.0 << 71.0 << 503.25;
        QTest::addRow("599 guide P window") << F::GuidePWindow << 599 << 134.0 << 600.0 << 280.0 << 600.0;
        QTest::addRow("599 guide Q window") << F::GuideQWindow << 599 << 190.0 << 600.0 << 280.0 << 600.0;
        QTest::addRow("599 guide P graph") << F::GuidePGraph << 599 << 0.0 << 502.0 << 71.0 << 502.0;
        QTest::addRow("599 guide Q graph") << F::GuideQGraph << 599 << 0.0 << 502.25 << 71.0 << 502.25;
        QTest::addRow("599 gap bar") << F::GapBar << 599 << 71.0 << 502.0 << 71.0 << 502.25;
        QTest::addRow("599 time line") << F::TimeLine << 599 << 71.0 << 55.0 << 71.0 << 503.0;
        QTest::addRow("590 trace Q") << F::TraceQ << 590 << 70.0 << 505.0 << 80.0 << 496.5;
        QTest::addRow("590 guide Q window") << F::GuideQWindow << 590 << 190.0 << 593.25 << 280.0 << 593.25;
        QTest::addRow("590 gap bar") << F::GapBar << 590 << 80.0 << 493.0 << 80.0 << 495.5;
        // P arrives at 40.0 minutes.
        QTest::addRow("200 trace P") << F::TraceP << 200 << 70.0 << 505.0 << 470.0 << 104.0;
        QTest::addRow("200 trace Q") << F::TraceQ << 200 << 70.0 << 505.0 << 470.0 << 204.0;
        QTest::addRow("200 guide P window") << F::GuidePWindow << 200 << 134.0 << 201.0 << 280.0 << 201.0;
        QTest::addRow("200 guide Q window") << F::GuideQWindow << 200 << 190.0 << 300.75 << 280.0 << 300.75;
        QTest::addRow("200 guide P graph") << F::GuidePGraph << 200 << 0.0 << 103.0 << 470.0 << 103.0;
        QTest::addRow("200 guide Q graph") << F::GuideQGraph << 200 << 0.0 << 203.0 << 470.0 << 203.0;
        QTest::addRow("200 gap bar") << F::GapBar << 200 << 470.0 << 103.0 << 470.0 << 203.0;
        QTest::addRow("200 time line") << F::TimeLine << 200 << 470.0 << 55.0 << 470.0 << 503.0;
        // Q arrives at 53.3 minutes, a quarter pixel short of P.
        QTest::addRow("67 trace Q") << F::TraceQ << 67 << 70.0 << 505.0 << 603.0 << 104.25;
        QTest::addRow("67 guide Q window") << F::GuideQWindow << 67 << 190.0 << 201.0 << 280.0 << 201.0;
        QTest::addRow("67 guide Q graph") << F::GuideQGraph << 67 << 0.0 << 103.25 << 603.0 << 103.25;
        QTest::addRow("67 time line") << F::TimeLine << 67 << 603.0 << 55.0 << 603.0 << 503.0;
        // No clamp: P's formulas past its goal run off the graph as they stand.
        QTest::addRow("67 trace P") << F::TraceP << 67 << 70.0 << 505.0 << 603.0 << -29.0;
        QTest::addRow("67 gap bar") << F::GapBar << 67 << 603.0 << -30.0 << 603.0 << 103.25;
        QTest::addRow("66 trace Q") << F::TraceQ << 66 << 70.0 << 505.0 << 604.0 << 103.5;
    }
    void rowValues() {
        QFETCH(RowFn, fn);
        QFETCH(int, runY);
        QFETCH(double, x1);
        QFETCH(double, y1);
        QFETCH(double, x2);
        QFETCH(double, y2);
        const sim::LineRow r = row(fn, std::int16_t(runY));
        for (const auto& [p, want, name] : {std::tuple{Prop::X1, x1, "X1"}, std::tuple{Prop::Y1, y1, "Y1"},
                                            std::tuple{Prop::X2, x2, "X2"}, std::tuple{Prop::Y2, y2, "Y2"}}) {
            const double got = valueOf(r, p);
            // The comparison is exact, and the message names the property and both values, since
            // one row checks four of them.
            QVERIFY2(
                got == want,
                qPrintable(QStringLiteral("%1 = %2, want %3").arg(QLatin1String(name)).arg(got).arg(want)));
            // A round trip through float must lose nothing. The wanted values are multiples of
            // 0.25 below 1024 in size, which fit a float's 24 significant bits.
            QVERIFY2(double(float(got)) == got, "not exact as a 32-bit float");
        }
    }

    // Both tags move right by one per step, while the time tag's top stays at 510. The gap tag's
    // top is 13 above the middle of the gap bar, hence the eighths: at 67 the bar runs from -30 to
    // 103.25, its middle is 36.625 and the tag's top is 23.625.
    void tagRows_data() {
        QTest::addColumn<int>("runY");
        QTest::addColumn<double>("timeTop");
        QTest::addColumn<double>("timeLeft");
        QTest::addColumn<double>("gapTop");
        QTest::addColumn<double>("gapLeft");
        QTest::addRow("600") << 600 << 510.0 << 40.0 << 490.0 << 75.0;
        QTest::addRow("599") << 599 << 510.0 << 41.0 << 489.125 << 76.0;
        QTest::addRow("590") << 590 << 510.0 << 50.0 << 481.25 << 85.0;
        QTest::addRow("200") << 200 << 510.0 << 440.0 << 140.0 << 475.0;
        QTest::addRow("67") << 67 << 510.0 << 573.0 << 23.625 << 608.0;
    }
    void tagRows() {
        QFETCH(int, runY);
        QFETCH(double, timeTop);
        QFETCH(double, timeLeft);
        QFETCH(double, gapTop);
        QFETCH(double, gapLeft);
        const sim::TagRow t = sim::timeTag(std::int16_t(runY));
        const sim::TagRow g = sim::gapTag(std::int16_t(runY));
        QVERIFY(t.top == timeTop);
        QVERIFY(t.left == timeLeft);
        QVERIFY2(g.top == gapTop, qPrintable(QString::number(g.top)));
        QVERIFY(g.left == gapLeft);
    }
};

// Runs without an application object, which is enough while the tests use only strings and
// numbers. A test that needs a widget or an event loop would need another main.
QTEST_APPLESS_MAIN(Sim)
#include "test_sim.moc"
