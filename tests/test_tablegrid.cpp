// What the table's grid shows, cell by cell, against the walk's own numbers at every pump: through
// each kind of run, resets during and after a run, and a run nested in a manual run's stop. The
// values behind the grid have their own test (test_table); here a cell the grid fails to write, or
// leaves standing, shows.
#include <QTableWidget>
#include <array>
#include <optional>

#include "fonts.h"
#include "keys.h"
#include "support.h"
#include "valuestable.h"

namespace {

constexpr int kRows = ValuesTable::kRows;
constexpr int kColumns = ValuesTable::kColumns;
// The columns' times in tenths of a minute, and the time texts that show them.
const int kTenths[kColumns] = {0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 533};
const char* const kTimes[kColumns] = {" 0.0",  " 5.0",  " 10.0", " 15.0", " 20.0", " 25.0",
                                      " 30.0", " 35.0", " 40.0", " 45.0", " 50.0", " 53.3"};

// The walk at n tenths: P 8 m a tenth until the goal at 3200 m, Q 6 m a tenth, and their gap.
QString walkAt(int row, int n) {
    const int p = 8 * std::min(n, 400), q = 6 * n;
    return QString::number(row == 0 ? p : row == 1 ? q : p - q);
}

// The grid as it should read: a column fills as its time is shown, a reset or a new run empties all.
struct Expected {
    std::array<std::array<std::optional<QString>, kColumns>, kRows> cells{};
    bool withQ = false;
    void clear() { cells = {}; }
    void timeShown(const QString& t) {
        for (int c = 0; c < kColumns; ++c)
            if (t == QLatin1String(kTimes[c]))
                for (int r = 0; r < (withQ ? kRows : 1); ++r)
                    cells[std::size_t(r)][std::size_t(c)] = walkAt(r, kTenths[c]);
    }
    // The first few cells where the grid differs.
    QStringList against(const QTableWidget& grid) const {
        QStringList out;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                const QString want = cells[std::size_t(r)][std::size_t(c)].value_or(QString());
                const QString shows = grid.item(r, c)->text();
                if (shows != want && out.size() < 4)
                    out << QStringLiteral("row %1, %2 min: \"%3\", not \"%4\"")
                               .arg(r)
                               .arg(QString::fromLatin1(kTimes[c]).trimmed(), shows, want);
            }
        return out;
    }
};

} // namespace

class TableGrid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::registerFontSubstitutes(); }

    void gridShowsTheWalk_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("during"); // "", a reset at a time text, or "nested" at 15.0
        QTest::addRow("P automatic") << 1 << QString();
        QTest::addRow("P and Q automatic") << 2 << QString();
        QTest::addRow("P manual") << 4 << QString();
        QTest::addRow("P and Q manual") << 5 << QString();
        QTest::addRow("P and Q automatic, reset at 20.0") << 2 << QStringLiteral(" 20.0");
        QTest::addRow("P and Q automatic, reset at 45.0") << 2 << QStringLiteral(" 45.0");
        QTest::addRow("P and Q manual, P automatic nested at 15.0") << 5 << QStringLiteral("nested");
    }
    void gridShowsTheWalk() {
        QFETCH(int, button);
        QFETCH(QString, during);
        Harness h;
        Form1& f = *h.form;
        ValuesTable& table = additionOf<ValuesTable>(f);
        table.toggle();
        QTableWidget* grid = table.grid();
        QVERIFY(grid);
        Expected want;
        QStringList faults;
        const auto check = [&](const QString& when) {
            const QStringList wrong = want.against(*grid);
            if (!wrong.isEmpty() && faults.size() < 6)
                faults << when + QStringLiteral(": ") + wrong.join(QStringLiteral("; "));
        };
        check(QStringLiteral("at rest"));
        // A new run empties the table; an automatic P run inside a stop fills P's row alone.
        want.withQ = button == 2 || button == 5;
        PauseSpy spy;
        QString last;
        bool acted = false;
        h.onPump = [&](Form1& form) {
            const QString t = form.Text1.Text;
            if (t != last) {
                last = t;
                if (t == QLatin1String(" 0.0"))
                    want.clear(); // the first frame of a run, the outer or a nested one
                want.timeShown(t);
            }
            check(QStringLiteral("at \"%1\"").arg(t));
            if (!acted && t == during) {
                acted = true;
                Harness::click(form.Command3);
                want.clear();
                check(QStringLiteral("\"初期画面\" at \"%1\"").arg(t));
            }
            if (!spy.paused())
                return;
            if (!acted && during == "nested" && t == QLatin1String(" 15.0")) {
                acted = true;
                const bool outerQ = want.withQ;
                want.withQ = false;
                Harness::click(form.Command1);
                want.withQ = outerQ;
                last.clear(); // the outer run goes on at the time the inner one left on screen
                check(QStringLiteral("after the nested run"));
            }
            Harness::click(form.Command6);
        };
        Harness::click(runButton(f, button));
        h.onPump = nullptr;
        QVERIFY(during.isEmpty() || acted);
        check(QStringLiteral("after the run"));
        // Every column a full run filled is emptied by "初期画面".
        Harness::click(f.Command3);
        want.clear();
        check(QStringLiteral("\"初期画面\" after the run"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // Zoomed with the table open: the window is drawn anew at the new scale, the table whole in it,
    // and what a run then writes into the table is drawn there too.
    void drawnAnewAtAZoom() {
#if !PW_SCALE_PRIVATE
        QSKIP("built without the zoom");
#endif
        Harness h;
        Form1& f = *h.form;
        additionOf<ValuesTable>(f).toggle();
        QWidget* window = &f;
        QVERIFY(additionOf<ValuesTable>(f).isOpen());
        const qreal start = window->devicePixelRatioF();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.findChild<WindowKeys*>()->zoomIn();
        QTRY_VERIFY(window->devicePixelRatioF() > start);
        const auto screenIsFresh = [&] {
            QCoreApplication::processEvents();
            const QImage screen = shown(*window);
            return screen.size() == (QSizeF(window->size()) * window->devicePixelRatioF()).toSize() &&
                   compare(screen, freshRepaint(*window)).pixels == 0;
        };
        QTRY_VERIFY(screenIsFresh());
        Harness::click(f.Command2);
        QTRY_VERIFY(screenIsFresh());
        QCOMPARE(additionOf<ValuesTable>(f).grid()->item(0, kColumns - 1)->text(), QStringLiteral("3200"));
    }
};

QTEST_MAIN(TableGrid)
#include "test_tablegrid.moc"
