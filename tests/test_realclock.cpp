// Runs on the real tick counter, with the real sleeping wait: a run at a delay of a few milliseconds,
// and a run started inside one of its sleeps, in a frame's wait or in a pause. The checks are on the
// order of what happens and on minimum lengths only; how long anything takes is never bounded.
#include <QLineEdit>
#include <QTimer>
#include <memory>
#include <utility>
#include <vector>

#include "classroom.h"
#include "form1.h"
#include "runtime.h"
#include "seams.h"
#include "support.h"

namespace {

constexpr int kDelay = 3;

struct Pump {
    QString text;
    std::uint32_t tick; // read just before the pass
    float qTop;
};

struct Frame {
    QString text;
    std::uint32_t tick;
};

// The window on the real clock: only the pump is watched, nothing is faked.
struct RealClock {
    std::unique_ptr<Form1> form;
    std::vector<Pump> pumps;
    std::vector<Frame> frames; // every change of Text1
    bool inPump = false;
    bool inPauseSleep = false;             // in the sleep of a wait with no deadline: a pause
    std::function<void(Form1&)> afterPump; // between passes, outside any pump
    std::function<void()> onPauseSleep;    // as a pause's sleep begins; events it posts wake it

    RealClock() {
        platform::setRuntimeHooks({
            .tick = {},
            .onPump =
                [this] {
                    inPump = true;
                    pumps.push_back({form->Text1.Text(), platform::GetTickCount(), form->Shape1(1).Top});
                },
            .wait =
                [this](std::int64_t ms) {
                    if (ms < 0 && onPauseSleep)
                        std::exchange(onPauseSleep, nullptr)();
                    const bool outer = std::exchange(inPauseSleep, ms < 0);
                    platform::sleepForEvents(ms);
                    inPauseSleep = outer;
                },
            .afterPump =
                [this] {
                    inPump = false;
                    if (afterPump) {
                        auto act = afterPump; // it may replace itself
                        act(*form);
                    }
                },
        });
        form = std::make_unique<Form1>();
        addClassroom(*form);
        form->show();
        (void)QTest::qWaitForWindowExposed(form.get());
        const auto frame = [this](const QString& t) { frames.push_back({t, platform::GetTickCount()}); };
        QObject::connect(form->Text1.edit(), &QLineEdit::textChanged, form->Text1.edit(), frame);
        form->Combo1.Text = QString::number(kDelay);
    }
    ~RealClock() {
        form.reset();
        platform::setRuntimeHooks({});
    }

    // The frames from index `from` on, as their texts.
    QStringList texts(std::size_t from, std::size_t to) const {
        QStringList l;
        for (std::size_t i = from; i < to && i < frames.size(); ++i)
            l << frames[i].text;
        return l;
    }
};

QString minutes(int n) {
    if (n >= 1 && n <= 9)
        return QStringLiteral("0.%1").arg(n);
    return QStringLiteral(" %1.%2").arg(n / 10).arg(n % 10);
}
QStringList minutes(int from, int to) {
    QStringList l;
    for (int n = from; n <= to; ++n)
        l << minutes(n);
    return l;
}

} // namespace

class RealClockRuns : public QObject {
    Q_OBJECT
private slots:
    // RunPQManual stopped at 45.0, and RunPAuto started in the pause's sleep: the inner run plays
    // 0.0 to 40.0, then the pause ends at once, with no further pass of events, and the outer run
    // goes on at 40.2.
    void autoRunInPauseSleep() {
        RealClock c;
        Form1& f = *c.form;
        // "次" is pressed from a timer, whose events also wake a pause's sleep, up to the stop at
        // 40.0 in phase two; then not until the inner run has ended, so that the run stops at 45.0.
        QTimer next;
        next.setTimerType(Qt::PreciseTimer);
        QObject::connect(&next, &QTimer::timeout, &f, [&f] {
            if (f.Command6.Enabled && f.nextPressed == 0)
                Harness::click(f.Command6);
        });
        next.start(1);
        bool started = false, inSleep = false;
        std::size_t innerFrom = 0, innerTo = 0, pumpsAtReturn = 0;
        c.afterPump = [&](Form1& form) {
            if (!started && form.Text1.Text() == minutes(401))
                next.stop();
            if (started || form.Text1.Text() != minutes(450))
                return;
            started = true;
            // As the run goes to sleep in its pause, which nothing ends, however loaded the machine.
            c.onPauseSleep = [&] {
                QTimer::singleShot(0, &form, [&] {
                    inSleep = c.inPauseSleep && !c.inPump;
                    innerFrom = c.frames.size();
                    Harness::click(form.Command1);
                    innerTo = c.frames.size();
                    pumpsAtReturn = c.pumps.size();
                    next.start(1);
                });
            };
        };
        Harness::click(f.Command5);
        QVERIFY(started);
        QVERIFY2(inSleep, "the inner run did not start in the pause's sleep");

        // The inner run: its reset, then 0.0 to 40.0.
        QCOMPARE(c.texts(innerFrom, innerTo), QStringList{"0.0"} + minutes(0, 400));
        // The pause ended without another pass: the next pump already belongs to the 40.2 frame's wait.
        QVERIFY(c.pumps.size() > pumpsAtReturn);
        QCOMPARE(c.pumps[pumpsAtReturn].text, minutes(402));
        QCOMPARE(c.pumps[pumpsAtReturn].qTop, 298.5f);
        QCOMPARE(c.texts(innerTo, c.frames.size()), minutes(402, 533));
        QCOMPARE(f.runY, std::int16_t(66));
        checkFrameLengths(c);
    }

    // RunPQAuto, and RunPAuto started in the sleep of a frame's wait from 10.0 on: after the inner run
    // the wait makes exactly one more pass, whose reading lies past its own delay, and ends; the
    // outer run, its phase one over, plays phase two.
    void autoRunInWaitSleep() {
        RealClock c;
        Form1& f = *c.form;
        bool armed = false, done = false;
        std::size_t pumpsAtReturn = 0, frameAt = 0;
        c.afterPump = [&](Form1& form) {
            if (done || armed || form.runY > 500 || form.runY <= 200 || c.frames.empty())
                return; // from 10.0 on, in phase one
            armed = true;
            const std::size_t frame = c.frames.size() - 1;
            QTimer::singleShot(0, &form, [&, frame] {
                armed = false;
                if (c.inPump || done || c.frames.size() - 1 != frame)
                    return; // not in this frame's sleep; try the next frame
                done = true;
                frameAt = frame;
                Harness::click(form.Command1);
                pumpsAtReturn = c.pumps.size();
            });
        };
        Harness::click(f.Command2);
        QVERIFY2(done, "no frame's wait slept");

        // One more pass, its reading at least the delay after the frame was written; then the
        // phase-two frame at 40.0 moves Q.
        QVERIFY(c.pumps.size() >= pumpsAtReturn + 2);
        const Pump& extra = c.pumps[pumpsAtReturn];
        QCOMPARE(extra.text, minutes(400));
        QCOMPARE(extra.qTop, 600.f);
        QVERIFY(std::uint32_t(extra.tick - c.frames[frameAt].tick) >= std::uint32_t(kDelay));
        QCOMPARE(c.pumps[pumpsAtReturn + 1].qTop, 300.f);
        QCOMPARE(f.runY, std::int16_t(66));
        QCOMPARE(f.Text1.Text(), minutes(533));
        checkFrameLengths(c);
    }

private:
    // Each frame is on screen for at least the delay: from its writing to the next frame's.
    static void checkFrameLengths(const RealClock& c) {
        int checked = 0;
        for (std::size_t i = 0; i + 1 < c.frames.size(); ++i) {
            const Frame &a = c.frames[i], &b = c.frames[i + 1];
            if (a.text == "0.0" || b.text == "0.0") // a reset, not a frame
                continue;
            ++checked;
            QVERIFY2(std::uint32_t(b.tick - a.tick) >= std::uint32_t(kDelay),
                     qPrintable(QStringLiteral("%1 to %2: %3 ms").arg(a.text, b.text).arg(b.tick - a.tick)));
        }
        QVERIFY(checked > 500);
    }
};

QTEST_MAIN(RealClockRuns)
#include "test_realclock.moc"
