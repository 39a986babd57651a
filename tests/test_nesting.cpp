// A hundred runs, each started inside the previous one's wait or pause, all finish; the outer runs then
// go on with the shared runY as the nesting rules say, and the state they leave is checked. The stack
// each level costs is measured and printed, with the depth the current stack limit allows.
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include "support.h"

namespace {

constexpr int kDepth = 100;

enum Kind { PAuto, PQAuto, PManual, PQManual };

platform::CommandButton& button(Form1& f, Kind k) {
    platform::CommandButton* b[] = {&f.Command1, &f.Command2, &f.Command4, &f.Command5};
    return *b[k];
}

struct Outcome {
    int finished = 0;  // run handlers that returned
    int resets = 0;    // "初期画面" presses needed to free a pause
    long perLevel = 0; // bytes of stack one level of nesting costs
};

// Starts run 1 with kindOf(1); on the first pump of run n (its first wait or pause) starts run n + 1,
// up to kDepth. Then "次" is pressed whenever it is enabled and not yet pressed; a pause that can no longer
// end by itself ("次" disabled, nothing pressed, several passes without a new frame) is freed with
// "初期画面".
Outcome nest(Harness& h, const char* delay, const std::function<Kind(int)>& kindOf) {
    Form1& f = *h.form;
    f.Combo1.Text = QString::fromLatin1(delay);
    Outcome out;
    int started = 0, idle = 0;
    std::int16_t lastY = 0;
    std::vector<std::uintptr_t> stackAt(kDepth + 1, 0); // where a local of each level's pump lies

    QObject guard;
    for (Kind k : {PAuto, PQAuto, PManual, PQManual})
        QObject::connect(button(f, k).button(), &QPushButton::clicked, &guard, [&out] { ++out.finished; });

    h.onPump = [&](Form1& form) {
        const char here = 0;
        if (started < kDepth) {
            // A click runs its handler to the end, so this pump is the newest run's first one.
            stackAt[started] = reinterpret_cast<std::uintptr_t>(&here);
            ++started;
            Harness::click(button(form, kindOf(started)));
            return;
        }
        if (form.Command6.Enabled && form.nextPressed == 0) {
            Harness::click(form.Command6);
            idle = 0;
            return;
        }
        idle = form.runY == lastY ? idle + 1 : 0;
        lastY = form.runY;
        if (idle > 3 && !form.Command6.Enabled && form.nextPressed == 0) {
            Harness::click(form.Command3);
            ++out.resets;
            idle = 0;
        }
    };
    ++started;
    Harness::click(button(f, kindOf(1)));
    h.onPump = nullptr;
    if (stackAt[1] != 0 && stackAt[kDepth - 1] != 0) // the stack grows down
        out.perLevel = long(stackAt[1] - stackAt[kDepth - 1]) / (kDepth - 2);
    return out;
}

} // namespace

class Nesting : public QObject {
    Q_OBJECT
private slots:
    void hundredDeep_data() {
        QTest::addColumn<QString>("delay");
        QTest::addColumn<QList<int>>("kinds"); // run n has kinds[(n - 1) % size]...
        QTest::addColumn<int>("innermost");    // ...but run 100 this kind, unless it is -1
        QTest::addColumn<int>("resets");
        QTest::addColumn<int>("runY");
        QTest::addColumn<float>("pTop");
        QTest::addColumn<float>("qTop");
        QTest::addColumn<QString>("time");
        // Inner P-and-Q runs leave 66; each outer one, in phase one, finds it over and plays phase two.
        QTest::addRow("P and Q auto, in waits")
            << "1" << QList<int>{PQAuto} << -1 << 0 << 66 << 200.f << 200.25f << " 53.3";
        // Each outer P-alone run steps the shared counter once more and ends: 199 - 99.
        QTest::addRow("P auto, in waits")
            << "1" << QList<int>{PAuto} << -1 << 0 << 100 << 200.f << 600.f << " 40.0";
        // A manual inner run leaves the outer pause waiting with "次" disabled; a reset frees it, so
        // P stays on the start line while each outer run plays phase two.
        QTest::addRow("P and Q manual, in pauses")
            << "0" << QList<int>{PQManual} << -1 << kDepth - 1 << 66 << 600.f << 200.25f << " 53.3";
        QTest::addRow("P manual, in pauses")
            << "0" << QList<int>{PManual} << -1 << kDepth - 1 << 100 << 600.f << 600.f << "0.0";
        // An automatic inner run leaves nextPressed at 1: the pause around it ends at once, without a
        // reset; the manual run around that one leaves the next pause out waits for one.
        QTest::addRow("manual outer, auto innermost, in pauses")
            << "0" << QList<int>{PQManual} << int(PAuto) << kDepth - 2 << 66 << 600.f << 200.25f << " 53.3";
        // The four kinds in turn, each started in the wait of the frame at 0.0: a manual outer run
        // pauses on its own time text after the inner run, "次" ends it; then 66 and 65 alternate.
        QTest::addRow("all kinds, in waits") << "1" << QList<int>{PAuto, PQAuto, PManual, PQManual} << -1 << 0
                                             << 65 << 200.f << 200.25f << " 53.3";
    }
    void hundredDeep() {
        QFETCH(QString, delay);
        QFETCH(QList<int>, kinds);
        QFETCH(int, innermost);
        Harness h;
        const Outcome out = nest(h, qPrintable(delay), [&](int n) {
            return Kind(n == kDepth && innermost >= 0 ? innermost : kinds[(n - 1) % kinds.size()]);
        });
        Form1& f = *h.form;
        QCOMPARE(out.finished, kDepth);
        QTEST(out.resets, "resets");
        QTEST(int(f.runY), "runY");
        QTEST(float(f.Shape1(0).Top), "pTop");
        QTEST(float(f.Shape1(1).Top), "qTop");
        QTEST(f.Text1.Text(), "time");
        QVERIFY(!f.Command6.Enabled);

#if defined(_WIN32)
        // The main thread's stack as reserved by the link, all of it the program's to use.
        ULONG_PTR low = 0, high = 0;
        GetCurrentThreadStackLimits(&low, &high);
        const double limit = double(high - low);
#else
        rlimit rl{};
        getrlimit(RLIMIT_STACK, &rl);
        const double limit = rl.rlim_cur == RLIM_INFINITY ? -1 : double(rl.rlim_cur);
#endif
        qInfo("stack per nesting level: %ld bytes; limit %s; room for about %s levels", out.perLevel,
              limit < 0 ? "unlimited" : qPrintable(QString::number(limit / 1048576, 'f', 0) + " MiB"),
              limit < 0 || out.perLevel <= 0
                  ? "unbounded"
                  : qPrintable(QString::number(qint64(limit / double(out.perLevel)))));
#if defined(_WIN32)
        // Windows has no limit to raise at start-up: the .exe must reserve room for 10,000 levels.
        QVERIFY(out.perLevel > 0);
        QVERIFY2(limit / double(out.perLevel) >= 10000, qPrintable(QString::number(limit)));
#endif
    }
};

QTEST_MAIN(Nesting)
#include "test_nesting.moc"
