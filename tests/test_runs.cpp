// The four runs driven by real clicks under the fake clock: delays, pauses, "次", resets and nested
// runs, and the wait itself.
#include <QComboBox>
#include <QLineEdit>
#include <climits>
#include <vector>

#include "atrest.h"
#include "support.h"

namespace {

// ---- What the screen shows, compared as plain values

struct Seg {
    float x1, y1, x2, y2;
    friend bool operator==(const Seg&, const Seg&) = default;
};
char* toString(const Seg& s) {
    return QTest::toString(QStringLiteral("(%1, %2)-(%3, %4)").arg(s.x1).arg(s.y1).arg(s.x2).arg(s.y2));
}

struct Tag {
    QString text;
    float top, left;
    friend bool operator==(const Tag&, const Tag&) = default;
};
char* toString(const Tag& t) {
    return QTest::toString(QStringLiteral("\"%1\" top %2 left %3").arg(t.text).arg(t.top).arg(t.left));
}

Seg seg(const platform::Line& l) {
    return {l.X1, l.Y1, l.X2, l.Y2};
}
Tag tag(const platform::TextBox& t) {
    return {t.Text, t.Top, t.Left};
}

struct Scene {
    QString time;
    float pTop, qTop;
    Seg guidePW, guidePG, guideQW, guideQG, gap, timeLine, traceP, traceQ;
    Tag timeTag, gapTag;
};

Scene scene(Form1& f) {
    return {f.Text1.Text,    f.Shape1(0).Top, f.Shape1(1).Top, seg(f.Line3(0)), seg(f.Line3(1)),
            seg(f.Line4(0)), seg(f.Line4(1)), seg(f.Line5),    seg(f.Line6),    seg(f.Line9),
            seg(f.Line10),   tag(f.Text2),    tag(f.Text3)};
}

// Parking places of the overlays.
constexpr Seg parkedAt(const atRest::Stroke& s) {
    return {s.x1, s.y1, s.x2, s.y2};
}
const Seg kParkedGuidePW = parkedAt(atRest::guidePWindow), kParkedGuideQW = parkedAt(atRest::guideQWindow),
          kParkedGuidePG = parkedAt(atRest::guidePGraph), kParkedGuideQG = parkedAt(atRest::guideQGraph),
          kParkedGap = parkedAt(atRest::gapBar), kParkedTimeLine = parkedAt(atRest::timeLine),
          kParkedTraceP = parkedAt(atRest::traceP), kParkedTraceQ = parkedAt(atRest::traceQ);

// The time text of n tenths of a minute.
QString minutes(int n) {
    if (n >= 1 && n <= 9)
        return QStringLiteral("0.%1").arg(n);
    return QStringLiteral(" %1.%2").arg(n / 10).arg(n % 10);
}

// ---- A session at the window: records every pump and every time text written, and presses "次"
// whenever the run stops for it.

struct Pump {
    QString text;
    std::uint32_t tick;
    bool next; // "次" enabled
    std::int16_t runY;
    float pTop, qTop;
};

struct Frame {
    QString text;
    std::uint32_t tick;
    std::size_t pumpsBefore;
};

class Session {
public:
    // Under the fake clock a frame's wait pumps twice and a pause that passes at once pumps once more;
    // only a pause waiting for "次" keeps pumping the same time text beyond that.
    static constexpr int kStopPumps = 6;
    static constexpr std::size_t kMaxPumps = 200000;

    std::vector<Pump> pumps;
    std::vector<Frame> frames; // every change of Text1
    QStringList stops;         // Text1 at each stop waiting for "次"
    QStringList afterStops;    // Text1 at the first pump after each stop
    // What the user does at a stop; pressing "次" unless a test says otherwise.
    std::function<void(Form1&, const QString& at)> atStop = [](Form1& f, const QString&) {
        Harness::click(f.Command6);
    };
    // Called on every pump, after the stop handling.
    std::function<void(Form1&, const Pump&)> atPump;

    Harness h;
    Form1& f;

    explicit Session(std::uint32_t startTick = 0) : h(startTick), f(*h.form) {
        const auto frame = [this](const QString& t) { frames.push_back({t, h.tick, pumps.size()}); };
        QObject::connect(f.Text1.edit(), &QLineEdit::textChanged, f.Text1.edit(), frame);
        h.onPump = [this](Form1&) { pumped(); };
    }

    void play(int button) { Harness::click(runButton(f, button)); }
    void setDelay(const QString& text) { f.Combo1.Text = text; }
    void tickAll() {
        for (platform::CheckBox* c : {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6})
            Harness::toggle(*c);
    }

private:
    void pumped() {
        // A run that never ends (a wait or a pause that does not see its end) fails here, not at the timeout.
        if (pumps.size() > kMaxPumps)
            qFatal("the run does not end; Text1 reads \"%s\"", qPrintable(f.Text1.Text()));
        const Pump p{f.Text1.Text, h.tick, f.Command6.Enabled, f.runY, f.Shape1(0).Top, f.Shape1(1).Top};
        const bool same = !pumps.empty() && pumps.back().next && pumps.back().text == p.text;
        m_streak = !p.next ? 0 : same ? m_streak + 1 : 1;
        pumps.push_back(p);
        if (m_stopPending) {
            afterStops << p.text;
            m_stopPending = false;
        }
        if (m_streak == kStopPumps) {
            stops << p.text;
            m_streak = 0; // a second stop at the same time text counts again
            auto act = atStop;
            act(f, p.text);
            m_stopPending = true;
        }
        if (atPump) {
            auto act = atPump;
            act(f, p);
        }
    }
    int m_streak = 0;
    bool m_stopPending = false;
};

struct Endless {};

QStringList texts(std::initializer_list<int> tenths) {
    QStringList l;
    for (int n : tenths)
        l << minutes(n);
    return l;
}

} // namespace

class Runs : public QObject {
    Q_OBJECT
private slots:
    // ---- The display speed

    void delayTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::uint32_t>("start");
        QTest::addColumn<std::int64_t>("wait");
        QTest::addRow("start-up 20") << "20" << 0u << std::int64_t(20);
        QTest::addRow("blank and unit") << " 20ms" << 0u << std::int64_t(20);
        QTest::addRow("half to even, down") << "2.5" << 0u << std::int64_t(2);
        QTest::addRow("half to even, up") << "3.5" << 0u << std::int64_t(4);
        QTest::addRow("zero") << "0" << 0u << std::int64_t(0);
        QTest::addRow("negative") << "-5" << 0u << std::int64_t(0);
        QTest::addRow("minus one half") << "-0.5" << 0u << std::int64_t(0);
        QTest::addRow("empty") << "" << 0u << std::int64_t(0);
        QTest::addRow("letters") << "abc" << 0u << std::int64_t(0);
        QTest::addRow("too long, clamped") << "1e400" << 0u << std::int64_t(INT32_MAX);
        QTest::addRow("too negative") << "-1e400" << 0u << std::int64_t(0);
        QTest::addRow("counter passes 2^31") << "20" << 0x7FFFFFFBu << std::int64_t(20);
        QTest::addRow("counter wraps at 2^32") << "20" << 0xFFFFFFFBu << std::int64_t(20);
    }
    void delayTexts() {
        QFETCH(QString, text);
        QFETCH(std::uint32_t, start);
        QFETCH(std::int64_t, wait);
        Session s(start);
        s.setDelay(text);
        s.play(2);

        // 534 different time texts; " 40.0" stays for two frames, the last of phase one and the first of two.
        QCOMPARE(s.frames.size(), std::size_t(534));
        QCOMPARE(s.f.runY, std::int16_t(66));
        for (std::size_t i = 0; i < s.frames.size(); ++i) {
            const Frame& fr = s.frames[i];
            QCOMPARE(fr.text, minutes(int(i)));
            const bool last = i + 1 == s.frames.size();
            const std::uint32_t until = last ? s.h.tick : s.frames[i + 1].tick;
            const std::size_t pumpsUntil = last ? s.pumps.size() : s.frames[i + 1].pumpsBefore;
            const std::int64_t frameCount = fr.text == minutes(400) ? 2 : 1;
            QCOMPARE(std::int64_t(std::uint32_t(until - fr.tick)), wait * frameCount);
            if (wait > 0)
                QVERIFY2(pumpsUntil - fr.pumpsBefore >= std::size_t(frameCount), qPrintable(fr.text));
        }
        if (wait <= 0)
            QCOMPARE(s.pumps.size(), std::size_t(0)); // no event is processed during the whole run
    }

    void delayChangeTakesEffectNextFrame() {
        Session s;
        bool typed = false;
        s.atPump = [&](Form1& f, const Pump& p) {
            if (typed || p.text != minutes(100))
                return;
            typed = true;
            QLineEdit* field = f.Combo1.combo()->lineEdit();
            field->selectAll();
            QTest::keyClicks(field, QStringLiteral("5"));
        };
        s.play(1);
        QVERIFY(typed);
        QCOMPARE(s.f.Combo1.Text(), QStringLiteral("5"));
        QCOMPARE(s.frames.size(), std::size_t(401));
        for (std::size_t i = 0; i + 1 < s.frames.size(); ++i)
            QCOMPARE(s.frames[i + 1].tick - s.frames[i].tick, i <= 100 ? 20u : 5u);
        QCOMPARE(s.h.tick - s.frames.back().tick, 5u);
    }

    // ---- Pauses and "次"

    void pausePoints_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("stops");
        QTest::addColumn<int>("lastTenths");
        QTest::addRow("RunPManual") << 4 << texts({50, 100, 150, 200, 250, 300, 350}) << 400;
        QTest::addRow("RunPQManual") << 5 << texts({50, 100, 150, 200, 250, 300, 350, 400, 450, 500}) << 533;
    }
    void pausePoints() {
        QFETCH(int, button);
        QFETCH(QStringList, stops);
        QFETCH(int, lastTenths);
        Session s;
        s.play(button);
        QCOMPARE(s.stops, stops);
        // After "次" the next frame follows at once; at 40.0 it is 40.1, so the stop came after the
        // second 40.0.
        QStringList next;
        for (const QString& t : stops)
            next << minutes(int(sim::TextToNumber(t.toStdString()) * 10 + 0.5) + 1);
        QCOMPARE(s.afterStops, next);
        QCOMPARE(s.f.Text1.Text(), minutes(lastTenths));

        // 0.0 pauses too, but passes at once: "次" becomes enabled there without a stop.
        auto firstEnabled =
            std::find_if(s.pumps.begin(), s.pumps.end(), [](const Pump& p) { return p.next; });
        QVERIFY(firstEnabled != s.pumps.end());
        QCOMPARE(firstEnabled->text, minutes(0));
        QVERIFY(!s.stops.contains(minutes(0)));
    }

    void nextEnabling_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("manual");
        QTest::addRow("RunPAuto") << 1 << false;
        QTest::addRow("RunPQAuto") << 2 << false;
        QTest::addRow("RunPManual") << 4 << true;
        QTest::addRow("RunPQManual") << 5 << true;
    }
    void nextEnabling() {
        QFETCH(int, button);
        QFETCH(bool, manual);
        Session s;
        QVERIFY(!s.f.Command6.Enabled);
        s.play(button);
        QVERIFY(!s.f.Command6.Enabled);
        QVERIFY(!s.pumps.empty());
        bool enabled = false;
        for (const Pump& p : s.pumps) {
            // Disabled through the first frame's wait, then enabled by the 0.0 pause up to the end.
            if (p.next)
                QVERIFY2(manual && (enabled || p.text == minutes(0)), qPrintable(p.text));
            else
                QVERIFY2(!enabled, qPrintable(p.text));
            enabled = enabled || p.next;
        }
        QCOMPARE(enabled, manual);
        if (manual)
            QVERIFY(!s.pumps.front().next);
    }

    void nextTwiceBetweenPauses() {
        Session s;
        int presses = 0;
        s.atPump = [&](Form1& f, const Pump& p) {
            if (presses == 0 && p.text == minutes(60)) {
                Harness::click(f.Command6);
                Harness::click(f.Command6);
                presses = 2;
            }
        };
        s.play(4);
        QCOMPARE(presses, 2);
        QCOMPARE(s.stops, texts({50, 150, 200, 250, 300, 350}));
    }

    // ---- Frames

    void fiveMinutesEveryBoxTicked() {
        Session s;
        s.tickAll();
        for (platform::CheckBox* c :
             {&s.f.Check1, &s.f.Check2, &s.f.Check3, &s.f.Check4, &s.f.Check5, &s.f.Check6})
            QCOMPARE(c->Value(), 1);
        // At rest ticking shows nothing: the walkers are on the start line.
        const Scene rest = scene(s.f);
        QCOMPARE(rest.traceP, kParkedTraceP);
        QCOMPARE(rest.gap, kParkedGap);
        QCOMPARE(rest.gapTag.top, atRest::gapTag.top);

        std::vector<Scene> at;
        s.atStop = [&](Form1& f, const QString&) {
            at.push_back(scene(f));
            Harness::click(f.Command6);
        };
        s.play(5);
        QVERIFY(!at.empty());
        const Scene& five = at.front();
        QCOMPARE(five.time, QStringLiteral(" 5.0"));
        QCOMPARE(five.pTop, 550.f);
        QCOMPARE(five.qTop, 562.5f);
        QCOMPARE(five.traceP, (Seg{70, 505, 120, 454}));
        QCOMPARE(five.traceQ, (Seg{70, 505, 120, 466.5}));
        QCOMPARE(five.gap, (Seg{120, 453, 120, 465.5}));
        QCOMPARE(five.gapTag, (Tag{" 100", 446.25, 125}));
        QCOMPARE(five.timeTag, (Tag{" 5.0", 510, 90}));
        QCOMPARE(five.guidePW, (Seg{134, 551, 280, 551}));
        QCOMPARE(five.guidePG, (Seg{0, 453, 120, 453}));
        QCOMPARE(five.guideQW, (Seg{190, 563.25, 280, 563.25}));
        QCOMPARE(five.guideQG, (Seg{0, 465.5, 120, 465.5}));
        QCOMPARE(five.timeLine, (Seg{120, 55, 120, 503}));
    }

    void runYAfterRun_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("runY");
        QTest::addColumn<QString>("time");
        QTest::addColumn<float>("qTop");
        QTest::addRow("RunPAuto") << 1 << 199 << " 40.0" << 600.f;
        QTest::addRow("RunPQAuto") << 2 << 66 << " 53.3" << 200.25f;
        QTest::addRow("RunPManual") << 4 << 199 << " 40.0" << 600.f;
        QTest::addRow("RunPQManual") << 5 << 66 << " 53.3" << 200.25f;
    }
    void runYAfterRun() {
        QFETCH(int, button);
        QFETCH(int, runY);
        QFETCH(QString, time);
        QFETCH(float, qTop);
        Session s;
        s.play(button);
        QCOMPARE(int(s.f.runY), runY);
        QCOMPARE(s.f.Text1.Text(), time);
        QCOMPARE(float(s.f.Shape1(0).Top), 200.f);
        QCOMPARE(float(s.f.Shape1(1).Top), qTop);
    }

    void phaseTwoLeavesP_data() {
        QTest::addColumn<int>("button");
        QTest::addRow("RunPQAuto") << 2;
        QTest::addRow("RunPQManual") << 5;
    }
    void phaseTwoLeavesP() {
        QFETCH(int, button);
        Session s;
        s.tickAll();
        std::vector<Scene> phaseTwo;
        s.atPump = [&](Form1& f, const Pump& p) {
            if (p.qTop < 300)
                phaseTwo.push_back(scene(f));
        };
        s.play(button);
        QVERIFY(phaseTwo.size() >= 133);
        phaseTwo.push_back(scene(s.f));
        for (const Scene& sc : phaseTwo) {
            QCOMPARE(sc.pTop, 200.f);
            QCOMPARE(sc.traceP, (Seg{70, 505, 470, 104}));
            QCOMPARE(sc.guidePW, (Seg{134, 201, 280, 201}));
            QCOMPARE(sc.guidePG, (Seg{0, 103, 470, 103}));
            QCOMPARE(sc.gap, (Seg{470, 103, 470, 203}));
            QCOMPARE(sc.gapTag, (Tag{" 800", 140, 475}));
        }
        // Q's overlays follow Q, here at 45.0 and at the end.
        const auto at45 = std::find_if(phaseTwo.begin(), phaseTwo.end(),
                                       [](const Scene& sc) { return sc.time == " 45.0"; });
        QVERIFY(at45 != phaseTwo.end());
        QCOMPARE(at45->qTop, 262.5f);
        QCOMPARE(at45->traceQ, (Seg{70, 505, 520, 166.5}));
        QCOMPARE(at45->guideQW, (Seg{190, 263.25, 280, 263.25}));
        QCOMPARE(at45->guideQG, (Seg{0, 165.5, 520, 165.5}));
        QCOMPARE(at45->timeLine, (Seg{520, 55, 520, 503}));
        QCOMPARE(at45->timeTag, (Tag{" 45.0", 510, 490}));
        const Scene& end = phaseTwo.back();
        QCOMPARE(end.qTop, 200.25f);
        QCOMPARE(end.traceQ, (Seg{70, 505, 603, 104.25}));
        QCOMPARE(end.guideQW, (Seg{190, 201, 280, 201}));
        QCOMPARE(end.guideQG, (Seg{0, 103.25, 603, 103.25}));
        QCOMPARE(end.timeLine, (Seg{603, 55, 603, 503}));
        QCOMPARE(end.timeTag, (Tag{" 53.3", 510, 573}));
    }

    // ---- Resets under a running loop

    void resetDuringPause() {
        Session s;
        s.tickAll();
        std::vector<Scene> reset;
        bool nextAfterReset = true;
        s.atStop = [&](Form1& f, const QString& at) {
            if (at != minutes(100))
                return Harness::click(f.Command6);
            Harness::click(f.Command3);
            reset.push_back(scene(f));
            nextAfterReset = f.Command6.Enabled;
        };
        s.play(5);
        QCOMPARE(reset.size(), std::size_t(1));
        QVERIFY(!nextAfterReset);
        const Scene& r = reset.front();
        QCOMPARE(r.time, QStringLiteral("0.0"));
        QCOMPARE(r.pTop, 600.f);
        QCOMPARE(r.qTop, 600.f);
        QCOMPARE(r.traceP, kParkedTraceP);
        QCOMPARE(r.traceQ, kParkedTraceQ);
        QCOMPARE(r.guidePW, kParkedGuidePW);
        QCOMPARE(r.guideQW, kParkedGuideQW);
        QCOMPARE(r.guidePG, kParkedGuidePG);
        QCOMPARE(r.guideQG, kParkedGuideQG);
        QCOMPARE(r.gap, kParkedGap);
        QCOMPARE(r.timeLine, kParkedTimeLine);
        // Parked tags keep their last text.
        QCOMPARE(r.timeTag, (Tag{" 10.0", atRest::timeTag.top, atRest::timeTag.left}));
        QCOMPARE(r.gapTag, (Tag{" 200", atRest::gapTag.top, atRest::gapTag.left}));

        // The reset ended the pause: the run goes on at 10.1 and stops again from 15.0 on.
        QCOMPARE(s.stops, texts({50, 100, 150, 200, 250, 300, 350, 400, 450, 500}));
        QCOMPARE(s.afterStops.at(1), minutes(101));
        const auto resumed = std::find_if(s.pumps.begin(), s.pumps.end(),
                                          [](const Pump& p) { return p.text == minutes(101); });
        QVERIFY(resumed != s.pumps.end());
        QCOMPARE(resumed->pTop, 499.f);
        QCOMPARE(resumed->qTop, 524.25f);
        // "次" stays disabled until the 15.0 pause enables it.
        for (auto p = resumed; p != s.pumps.end() && p->text != minutes(150); ++p)
            QVERIFY2(!p->next, qPrintable(p->text));
        QCOMPARE(s.f.runY, std::int16_t(66));
    }

    void resetDuringPhaseTwo() {
        Session s;
        s.tickAll();
        bool done = false;
        std::vector<Scene> reset, after;
        s.atPump = [&](Form1& f, const Pump& p) {
            if (done) {
                after.push_back(scene(f));
            } else if (p.text == minutes(450)) {
                Harness::click(f.Command3);
                done = true;
                reset.push_back(scene(f));
            }
        };
        s.play(2);
        QVERIFY(done);
        QCOMPARE(reset.front().pTop, 600.f);
        QCOMPARE(reset.front().qTop, 600.f);
        QCOMPARE(reset.front().traceQ, kParkedTraceQ);
        after.push_back(scene(s.f));
        // The reset shows for the rest of the 45.0 wait; the next frame brings Q back.
        const auto next =
            std::find_if(after.begin(), after.end(), [](const Scene& sc) { return sc.time != "0.0"; });
        QVERIFY(next != after.end());
        QCOMPARE(next->time, minutes(451));
        QCOMPARE(next->qTop, 261.75f);
        QCOMPARE(next->traceQ, (Seg{70, 505, 521, 165.75}));
        for (const Scene& sc : after) {
            QCOMPARE(sc.pTop, 600.f);
            QCOMPARE(sc.traceP, kParkedTraceP);
            QCOMPARE(sc.guidePW, kParkedGuidePW);
            QCOMPARE(sc.guidePG, kParkedGuidePG);
            QCOMPARE(sc.gap, kParkedGap);
            QCOMPARE(sc.gapTag.top, atRest::gapTag.top);
            QCOMPARE(sc.gapTag.left, atRest::gapTag.left);
        }
        const Scene& end = after.back();
        QCOMPARE(end.time, QStringLiteral(" 53.3"));
        QCOMPARE(end.qTop, 200.25f);
        QCOMPARE(end.traceQ, (Seg{70, 505, 603, 104.25}));
        QCOMPARE(end.guideQG, (Seg{0, 103.25, 603, 103.25}));
        QCOMPARE(end.timeLine, (Seg{603, 55, 603, 503}));
    }

    // ---- Nested runs

    // RunPAuto during the 45.0 pause of RunPQManual: the outer pause then ends at once and phase two
    // goes on from 40.2.
    void autoRunInsidePhaseTwoPause() {
        Session s;
        bool nested = false;
        std::size_t innerFrom = 0, innerTo = 0, innerPumps = 0;
        s.atStop = [&](Form1& f, const QString& at) {
            if (nested || at != minutes(450))
                return Harness::click(f.Command6);
            nested = true;
            innerFrom = s.frames.size();
            Harness::click(f.Command1);
            innerTo = s.frames.size();
            innerPumps = s.pumps.size();
        };
        s.play(5);
        QVERIFY(nested);

        // The inner run reset the scene and played 0.0 to 40.0 without a stop, "次" disabled.
        QStringList inner;
        for (std::size_t i = innerFrom; i < innerTo; ++i)
            inner << s.frames[i].text;
        QStringList expected{QStringLiteral("0.0")};
        for (int n = 0; n <= 400; ++n)
            expected << minutes(n);
        QCOMPARE(inner, expected);

        // The outer pause passed without another pump; the next pump is already the outer frame at 40.2.
        QCOMPARE(s.frames[innerTo].text, minutes(402));
        QCOMPARE(s.frames[innerTo].pumpsBefore, innerPumps);
        const Pump& next = s.pumps.at(innerPumps);
        QCOMPARE(next.text, minutes(402));
        QCOMPARE(next.runY, std::int16_t(198));
        QCOMPARE(next.qTop, 298.5f);
        QCOMPARE(next.pTop, 200.f);
        QVERIFY(!next.next); // the inner reset disabled "次"; the automatic run left it so
        QCOMPARE(s.stops, texts({50, 100, 150, 200, 250, 300, 350, 400, 450, 450, 500}));
        QCOMPARE(s.f.runY, std::int16_t(66));
        QCOMPARE(s.f.Text1.Text(), QStringLiteral(" 53.3"));
        QVERIFY(!s.f.Command6.Enabled);
    }

    // RunPQManual during a pause of RunPManual: the inner run leaves nextPressed 0 and "次" disabled, so
    // the outer pause holds until "初期画面"; then the outer run, its phase over, ends at once.
    void manualRunInsidePause() {
        Session s;
        bool nested = false, innerDone = false;
        std::size_t heldFrom = 0;
        int heldPumps = 0;
        bool nextWhileHeld = false;
        s.atStop = [&](Form1& f, const QString& at) {
            if (nested || at != minutes(100))
                return Harness::click(f.Command6);
            nested = true;
            Harness::click(f.Command5);
            innerDone = true;
            heldFrom = s.pumps.size();
        };
        s.atPump = [&](Form1& f, const Pump& p) {
            if (!innerDone || s.pumps.size() <= heldFrom)
                return;
            ++heldPumps;
            QCOMPARE(p.text, QStringLiteral(" 53.3"));
            nextWhileHeld = nextWhileHeld || p.next;
            if (heldPumps == 3)
                Harness::click(f.Command6); // disabled: nothing happens
            if (heldPumps == 8)
                Harness::click(f.Command3);
        };
        s.play(4);
        QVERIFY(innerDone);
        QCOMPARE(heldPumps, 8); // held until the reset, and not one pump after it
        QVERIFY(!nextWhileHeld);
        QCOMPARE(s.stops, texts({50, 100, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500}));
        QCOMPARE(s.f.Text1.Text(), QStringLiteral("0.0"));
        QCOMPARE(float(s.f.Shape1(0).Top), 600.f);
        QCOMPARE(float(s.f.Shape1(1).Top), 600.f);
        QVERIFY(!s.f.Command6.Enabled);
        QCOMPARE(s.f.runY, std::int16_t(65));
    }

    // A run started inside another run's wait: the outer wait makes one more pass, without sleeping,
    // and ends; the outer run goes on from the shared runY.
    void runInsideWait_data() {
        QTest::addColumn<int>("outer");
        QTest::addColumn<QString>("at");
        QTest::addColumn<int>("inner");
        QTest::addColumn<QString>("innerLast");
        QTest::addColumn<QString>("nextText"); // the pump after the extra pass; empty: the outer run ended
        QTest::addColumn<float>("nextQTop");
        QTest::addColumn<bool>("nextEnabled");
        QTest::addColumn<int>("runY");
        QTest::addRow("P-and-Q phase one, P inner: plays phase two") << 2 << " 10.0" << 1 << " 40.0"
                                                                     << " 40.0" << 300.f << false << 66;
        QTest::addRow("P-and-Q phase two, P inner: resumes at 40.2") << 2 << " 45.0" << 1 << " 40.0"
                                                                     << " 40.2" << 298.5f << false << 66;
        QTest::addRow("P, P-and-Q inner: ends at once") << 1 << " 10.0" << 2 << " 53.3"
                                                        << "" << 0.f << false << 65;
        QTest::addRow("manual P at 5.0, P inner: pauses and passes") << 4 << " 5.0" << 1 << " 40.0"
                                                                     << " 40.0" << 600.f << true << 198;
    }
    void runInsideWait() {
        QFETCH(int, outer);
        QFETCH(QString, at);
        QFETCH(int, inner);
        QFETCH(QString, innerLast);
        QFETCH(QString, nextText);
        QFETCH(float, nextQTop);
        QFETCH(bool, nextEnabled);
        QFETCH(int, runY);
        Session s;
        bool started = false, done = false;
        std::uint32_t doneTick = 0;
        std::vector<Pump> after;
        s.atPump = [&](Form1& f, const Pump& p) {
            if (done) {
                after.push_back(p);
            } else if (!started && p.text == at) {
                started = true;
                Harness::click(runButton(f, inner));
                done = true;
                doneTick = s.h.tick;
            }
        };
        s.play(outer);
        QVERIFY(done);
        QVERIFY(s.stops.isEmpty());
        QVERIFY(!after.empty());
        QCOMPARE(after[0].text, innerLast);
        QCOMPARE(after[0].tick, doneTick); // the deadline has passed: no sleep before the pass
        if (nextText.isEmpty()) {
            QCOMPARE(after.size(), std::size_t(1));
        } else {
            QVERIFY(after.size() >= 2);
            QCOMPARE(after[1].text, nextText);
            QCOMPARE(after[1].qTop, nextQTop);
            QCOMPARE(after[1].next, nextEnabled);
        }
        QCOMPARE(int(s.f.runY), runY);
        QVERIFY(!s.f.Command6.Enabled);
    }

    // ---- FrameDelay itself, against a scripted counter

    void frameDelayRules_data() {
        QTest::addColumn<std::int32_t>("delay");
        QTest::addColumn<std::uint32_t>("start");
        QTest::addColumn<std::uint32_t>("firstPumpCost"); // ms the first pass's events take
        QTest::addColumn<std::uint32_t>("pumpCost");      // ms every later pass takes
        QTest::addColumn<std::int64_t>("wake");           // ms after which a sleep wakes; -1: at its deadline
        QTest::addRow("zero") << 0 << 0u << 0u << 0u << std::int64_t(-1);
        QTest::addRow("negative") << -5 << 0u << 0u << 0u << std::int64_t(-1);
        QTest::addRow("most negative") << INT32_MIN << 0u << 0u << 0u << std::int64_t(-1);
        QTest::addRow("one") << 1 << 0u << 0u << 0u << std::int64_t(-1);
        QTest::addRow("twenty") << 20 << 0u << 0u << 0u << std::int64_t(-1);
        QTest::addRow("woken early by events") << 20 << 0u << 0u << 0u << std::int64_t(6);
        QTest::addRow("events take time") << 20 << 0u << 3u << 3u << std::int64_t(-1);
        QTest::addRow("events take longer than the delay") << 5 << 0u << 10u << 10u << std::int64_t(-1);
        QTest::addRow("a run nested in the first pass") << 20 << 0u << 10000u << 0u << std::int64_t(-1);
        QTest::addRow("across 2^31") << 20 << 0x7FFFFFFBu << 0u << 0u << std::int64_t(-1);
        QTest::addRow("across 2^31, woken early") << 20 << 0x7FFFFFFBu << 1u << 1u << std::int64_t(3);
        QTest::addRow("across 2^32") << 20 << 0xFFFFFFFBu << 0u << 0u << std::int64_t(-1);
        QTest::addRow("across 2^32, woken early") << 20 << 0xFFFFFFFBu << 1u << 1u << std::int64_t(3);
        QTest::addRow("longest, across 2^32") << INT32_MAX << 0xFFFFFFFBu << 0u << 0u << std::int64_t(-1);
    }
    void frameDelayRules() {
        QFETCH(std::int32_t, delay);
        QFETCH(std::uint32_t, start);
        QFETCH(std::uint32_t, firstPumpCost);
        QFETCH(std::uint32_t, pumpCost);
        QFETCH(std::int64_t, wake);
        Harness h(start);
        std::vector<std::uint32_t> readings; // the counter as each pass read it, just before its pump
        platform::setRuntimeHooks({
            .tick = [&] { return h.tick; },
            .onPump =
                [&] {
                    readings.push_back(h.tick);
                    if (readings.size() > 100000)
                        throw Endless{}; // straight out of FrameDelay: no Qt frame lies between
                    h.tick += readings.size() == 1 ? firstPumpCost : pumpCost;
                },
            .wait =
                [&](std::int64_t ms) {
                    h.tick += std::uint32_t(wake < 0 ? std::max<std::int64_t>(ms, 1) : wake);
                },
            .afterPump = {},
        });
        try {
            h.form->FrameDelay(delay);
        } catch (const Endless&) {
            QFAIL("the wait does not end");
        }
        if (delay <= 0) {
            QCOMPARE(readings.size(), std::size_t(0));
            QCOMPARE(h.tick, start);
            return;
        }
        QVERIFY(!readings.empty());
        for (std::size_t i = 0; i + 1 < readings.size(); ++i)
            QVERIFY2(std::int64_t(std::uint32_t(readings[i] - start)) < delay,
                     qPrintable(QString::number(i)));
        QVERIFY(std::int64_t(std::uint32_t(readings.back() - start)) >= delay);
        if (firstPumpCost == 0 && pumpCost == 0 && wake < 0)
            QCOMPARE(std::int64_t(std::uint32_t(h.tick - start)),
                     std::int64_t(delay)); // sleeps exactly to the deadline
    }
};

QTEST_MAIN(Runs)
#include "test_runs.moc"
