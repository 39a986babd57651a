// The table of values: each column's numbers read off the walk, columns filled as a run shows their
// time, emptied by a reset and by a new run (also one nested in a run), the formulas under the grid,
// the key T, the copy, and the grid as an accessible table.
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QTableWidget>

#include "fonts.h"
#include "support.h"
#include "valuestable.h"

namespace {

using Row = ValuesTable::Row;
constexpr int kColumns = ValuesTable::kColumns;
// The columns' times in tenths of a minute, as the lesson's table has them.
const int kTenths[kColumns] = {0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 533};

// What the walk gives at n tenths: P 8 m a tenth until the goal at 3200 m, Q 6 m a tenth.
QString pMetres(int n) {
    return QString::number(8 * std::min(n, 400));
}
QString qMetres(int n) {
    return QString::number(6 * n);
}
QString gapMetres(int n) {
    return QString::number(8 * std::min(n, 400) - 6 * n);
}

int tenths(const QString& timeText) {
    return int(sim::TextToNumber(timeText.toStdString()) * 10 + 0.5);
}

int filledColumns(ValuesTable& t, Row row) {
    int n = 0;
    for (int c = 0; c < kColumns; ++c)
        n += t.cell(row, c).isEmpty() ? 0 : 1;
    return n;
}

struct AtWindow : GoesOnAtStops {
    ValuesTable& table() { return additionOf<ValuesTable>(*form); }
};

} // namespace

class Table : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::registerFontSubstitutes(); }

    // After a whole run every column it passed holds the walk's values; a P-alone run fills P's row
    // only and stops at 40.
    void valuesAtEveryColumn_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("withQ");
        QTest::addRow("RunPQAuto") << 2 << true;
        QTest::addRow("RunPAuto") << 1 << false;
        QTest::addRow("RunPQManual") << 5 << true;
        QTest::addRow("RunPManual") << 4 << false;
    }
    void valuesAtEveryColumn() {
        QFETCH(int, button);
        QFETCH(bool, withQ);
        AtWindow w;
        ValuesTable& t = w.table();
        Harness::click(runButton(*w.form, button));
        for (int c = 0; c < kColumns; ++c) {
            const int n = kTenths[c];
            const bool passed = withQ || n <= 400;
            QCOMPARE(t.cell(Row::P, c), passed ? pMetres(n) : QString());
            QCOMPARE(t.cell(Row::Q, c), withQ ? qMetres(n) : QString());
            QCOMPARE(t.cell(Row::Gap, c), withQ ? gapMetres(n) : QString());
        }
        // The gap after P's arrival is the walkers' own, not the tag's frozen 800.
        if (withQ) {
            QCOMPARE(t.cell(Row::Gap, 9), QStringLiteral("500"));
            QCOMPARE(t.cell(Row::Gap, 11), QStringLiteral("2"));
            QCOMPARE(t.cell(Row::Q, 11), QStringLiteral("3198"));
        }
        QStringList formulas{QStringLiteral("Ｐさん　ｙ＝８０×ｘ")};
        if (withQ)
            formulas << QStringLiteral("Ｑさん　ｙ＝６０×ｘ");
        QCOMPARE(t.formulas(), formulas);
    }

    // At every pump of a run the columns up to the time on screen are filled, the later ones empty.
    void fillsAsTheRunPasses_data() {
        QTest::addColumn<int>("button");
        QTest::addRow("RunPQAuto") << 2;
        QTest::addRow("RunPManual") << 4;
    }
    void fillsAsTheRunPasses() {
        QFETCH(int, button);
        AtWindow w;
        ValuesTable& t = w.table();
        int checked = 0;
        QStringList wrong;
        w.each = [&](Form1& f) {
            const int n = tenths(f.Text1.Text);
            const int due =
                int(std::count_if(std::begin(kTenths), std::end(kTenths), [n](int c) { return c <= n; }));
            if (filledColumns(t, Row::P) != due)
                wrong << f.Text1.Text;
            ++checked;
        };
        Harness::click(runButton(*w.form, button));
        QVERIFY(checked > 400);
        QCOMPARE(wrong, QStringList());
    }

    // "初期画面" and a right click empty the table, formulas and all; so does the start of a run, also
    // one started inside a run, which then fills in what it passes.
    void emptiedByResetAndNewRun() {
        AtWindow w;
        Form1& f = *w.form;
        ValuesTable& t = w.table();
        Harness::click(f.Command2);
        QCOMPARE(filledColumns(t, Row::Q), kColumns);
        Harness::click(f.Command3);
        for (Row r : {Row::P, Row::Q, Row::Gap})
            QCOMPARE(filledColumns(t, r), 0);
        QCOMPARE(t.formulas(), QStringList());

        // A new P-alone run after a P-and-Q run: Q's row empty from its first frame on.
        Harness::click(f.Command2);
        int firstFrameQ = -1;
        w.each = [&](Form1& g) {
            if (firstFrameQ < 0 && g.Text1.Text == QStringLiteral(" 0.0"))
                firstFrameQ = filledColumns(t, Row::Q);
        };
        Harness::click(f.Command1);
        QCOMPARE(firstFrameQ, 0);
        QCOMPARE(filledColumns(t, Row::P), 9);
        QCOMPARE(filledColumns(t, Row::Q), 0);
    }

    void emptiedByNestedRun() {
        AtWindow w;
        Form1& f = *w.form;
        ValuesTable& t = w.table();
        // RunPAuto inside the 15.0 stop of RunPQManual: the inner run starts from an empty table.
        bool nested = false;
        int atInnerStart = -1;
        w.each = [&](Form1& g) {
            if (!nested && w.same == 4 && g.Text1.Text == QStringLiteral(" 15.0")) {
                QCOMPARE(filledColumns(t, Row::Q), 4);
                nested = true;
                Harness::click(g.Command1);
            }
            if (nested && atInnerStart < 0 && g.Text1.Text == QStringLiteral(" 0.0"))
                atInnerStart = filledColumns(t, Row::P) + filledColumns(t, Row::Q);
        };
        Harness::click(f.Command5);
        QVERIFY(nested);
        QCOMPARE(atInnerStart, 1); // P's 0 of the inner run's first frame
        // The outer run's phase two then fills 40 to 53.3 with both walkers, P at the goal.
        for (int c = 0; c < kColumns; ++c) {
            QCOMPARE(t.cell(Row::P, c), pMetres(kTenths[c]));
            QCOMPARE(t.cell(Row::Q, c), c >= 8 ? qMetres(kTenths[c]) : QString());
        }
    }

    // A manual run stopped at 10.0: three columns, and the text for a spreadsheet.
    void textAtTenMinutes() {
        AtWindow w;
        Form1& f = *w.form;
        ValuesTable& t = w.table();
        QString text;
        w.each = [&](Form1& g) {
            if (text.isEmpty() && w.same == 4 && g.Text1.Text == QStringLiteral(" 10.0"))
                text = t.text();
        };
        Harness::click(f.Command5);
        const QString empties = QString(9, QLatin1Char('\t'));
        QCOMPARE(text, QStringLiteral("時間（分）\t0\t5\t10\t15\t20\t25\t30\t35\t40\t45\t50\t53.3\n"
                                      "Ｐさん（ｍ）\t0\t400\t800") +
                           empties + QStringLiteral("\nＱさん（ｍ）\t0\t300\t600") + empties +
                           QStringLiteral("\n２人の差（ｍ）\t0\t100\t200") + empties + QStringLiteral("\n"));
    }

    // T opens the table in the window, below the picture, and closes it; in a text field T is
    // typing. Ctrl+C with the focus in the table copies its text and picture; elsewhere, the window's
    // picture as before.
    void keyAndCopy() {
        AtWindow w;
        Form1& f = *w.form;
        ValuesTable& t = w.table();
        QVERIFY(!t.panel());
        f.gamen.client()->setFocus();
        QTest::keyClick(f.gamen.client(), Qt::Key_T);
        QVERIFY(t.isOpen());
        QCOMPARE(t.panel()->window(), &f);
        QCOMPARE(QApplication::focusWidget(), f.gamen.client()); // opened without taking the focus
        QTRY_COMPARE(f.height(), Form1::kDesignSize.height() + t.panel()->height());
        QCOMPARE(t.panel()->y(), Form1::kDesignSize.height());
        Harness::click(f.Command2);
        QCOMPARE(t.grid()->item(0, 11)->text(), QStringLiteral("3200"));

        t.grid()->setFocus(Qt::TabFocusReason);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(t.grid(), Qt::Key_C, Qt::ControlModifier);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied);
        QCOMPARE(copied->text(), t.text());
        QVERIFY(copied->hasImage());
        QCOMPARE(qvariant_cast<QImage>(copied->imageData()).size(),
                 t.panel()->size() * t.panel()->devicePixelRatioF());
        f.gamen.client()->setFocus();
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(f.gamen.client(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->image().size(),
                 Form1::kDesignSize * std::max(qreal(1), f.devicePixelRatioF()));

        t.grid()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(t.grid(), Qt::Key_T);
        QVERIFY(!t.isOpen());
        QCOMPARE(QApplication::focusWidget(), f.gamen.client()); // back where it came from
        QTRY_COMPARE(f.size(), Form1::kDesignSize);
        QTest::keyClick(f.gamen.client(), Qt::Key_T);
        QVERIFY(t.isOpen());
        QTest::keyClick(f.gamen.client(), Qt::Key_T);
        QVERIFY(!t.isOpen());

        // Typing wins in a text field: T, "." and "B" go into the time text and the delay.
        QLineEdit* time = f.Text1.edit();
        time->setFocus();
        time->selectAll();
        QTest::keyClicks(time, QStringLiteral("t.b"));
        QCOMPARE(f.Text1.Text(), QStringLiteral("t.b"));
        QVERIFY(!t.isOpen());
        QLineEdit* delay = f.Combo1.combo()->lineEdit();
        delay->setFocus();
        delay->selectAll();
        QTest::keyClicks(delay, QStringLiteral("2.5"));
        QCOMPARE(f.Combo1.Text(), QStringLiteral("2.5"));
    }

    // A screen reader sees a table of 3 rows and 12 columns, each cell with its row and column header.
    void accessibleTable() {
        AtWindow w;
        Form1& f = *w.form;
        ValuesTable& t = w.table();
        t.toggle();
        Harness::click(f.Command5);
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(t.grid());
        QVERIFY(grid);
        QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("表"));
        QAccessibleTableInterface* table = grid->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->columnCount(), kColumns);
        QAccessibleInterface* cell = table->cellAt(1, 2);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("600"));
        QAccessibleTableCellInterface* c = cell->tableCellInterface();
        QVERIFY(c);
        // Qt hands out new header cells that nobody holds; the cache takes them, to free them.
        const auto release = [](const QList<QAccessibleInterface*>& cells) {
            for (QAccessibleInterface* i : cells)
                QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(i));
        };
        const QList<QAccessibleInterface*> column = c->columnHeaderCells();
        const QList<QAccessibleInterface*> row = c->rowHeaderCells();
        QCOMPARE(column.size(), 1);
        QCOMPARE(column.first()->text(QAccessible::Name), QStringLiteral("10分")); // the unit spoken
        QCOMPARE(row.size(), 1);
        QCOMPARE(row.first()->text(QAccessible::Name), QStringLiteral("Ｑさん（メートル）"));
        release(column);
        release(row);
    }
};

QTEST_MAIN(Table)
#include "test_table.moc"
