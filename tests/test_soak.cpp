// A thousand runs in one process must leave the window as it was: no control, element or other
// object created or lost, the grid unchanged, and each run ending one step past its last frame.
#include "soak.h"

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRuns = 200; // leaks are LeakSanitizer's to find; counts need no thousand runs
#else
constexpr int kRuns = 1000;
#endif
} // namespace

class Soak : public QObject {
    Q_OBJECT
private slots:
    void thousandRunsCreateNothing() {
        Harness h;
        Form1& f = *h.form;
        const soak::Counts before = soak::count(f);
        QCOMPARE(before.line7, 10);
        QCOMPARE(before.line8, 14);

        const soak::Stats s = soak::play(h, kRuns, 25);
        QCOMPARE(s.runs, kRuns);

        QCOMPARE(s.wrongEnds, 0);
        QVERIFY(s.resets > kRuns / 10 && s.toggles > kRuns / 2 && s.strokes > kRuns / 10 &&
                s.wipes > kRuns / 100);
        QVERIFY(s.nexts > kRuns);

        const soak::Counts after = soak::count(f);
        QCOMPARE(after.line7, 10);
        QCOMPARE(after.line8, 14);
        QCOMPARE(after.formElements, before.formElements);
        QCOMPARE(after.gamenElements, before.gamenElements);
        QCOMPARE(after.widgets, before.widgets);
        QCOMPARE(after.allWidgets, before.allWidgets);
        QCOMPARE(after.objects, before.objects);
        // The window still works as at first: a reset gives the rest picture.
        Harness::click(f.Command3);
        QCOMPARE(f.Text1.Text(), QStringLiteral("0.0"));
        QCOMPARE(float(f.Shape1(0).Top), 600.f);
        QVERIFY(!f.Command6.Enabled);
    }
};

QTEST_MAIN(Soak)
#include "test_soak.moc"
