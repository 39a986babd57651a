// The table as the class predicts it: the formulas hidden until shown (F, the button, a reader's
// toggle), what they show after which run, their copy; the prediction mode's hidden cells, revealed
// one at a time by a click, Space or Return, copied and read as hidden, and the mode over a reset,
// a new run and the second 40.0 frame.
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>

#include "announcer.h"
#include "fonts.h"
#include "formulas.h"
#include "prediction.h"
#include "support.h"
#include "valuestable.h"

namespace {

using Row = ValuesTable::Row;
constexpr int kRows = ValuesTable::kRows;
constexpr int kColumns = ValuesTable::kColumns;

const QString kP = QStringLiteral("Ｐさん　ｙ＝８０×ｘ");
const QString kQ = QStringLiteral("Ｑさん　ｙ＝６０×ｘ");
const QString kLegend = QStringLiteral("ｘ：時間（分）　ｙ：道のり（ｍ）");
const QString kHidden = QStringLiteral("？");

// A table opened with the keys in it; manual runs go on at their stops.
struct Classroom : GoesOnAtStops {
    Classroom() {
        table().toggle();
        focusTable();
    }
    ValuesTable& table() const { return additionOf<ValuesTable>(*form); }
    QTableWidget& grid() const { return *table().grid(); }
    QPushButton& formulasButton() const { return *table().formulasBlock()->button(); }
    QPushButton& predictButton() const { return *table().prediction().button(); }
    void focusTable() const {
        // The top-level window the table is in, as a click on it activates it. Not qWaitForWindowActive:
        // a tool window counts as active as soon as it shows.
        QWidget* top = table().panel()->window();
        top->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), top);
        grid().setFocus();
    }
    // What a reader was told last.
    QString told() const {
        const Announcer* a = Announcer::of(*form);
        return a ? a->lastSaid() : QString();
    }
    // The formula lines as they stand under the grid: the visible labels' texts.
    QStringList visibleLines() const {
        QStringList out;
        for (const QLabel* l : table().formulasBlock()->findChildren<QLabel*>())
            if (l->isVisible())
                out << l->text();
        return out;
    }
    QStringList cells() const {
        QStringList out;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                out << table().cell(Row(r), c);
        return out;
    }
    int hiddenCells() const { return int(cells().count(kHidden)); }
    QString copied() const {
        QTest::keyClick(&grid(), Qt::Key_C, Qt::ControlModifier);
        const QMimeData* m = QGuiApplication::clipboard()->mimeData();
        return m ? m->text() : QString();
    }
    QImage copiedPicture() const {
        QTest::keyClick(&grid(), Qt::Key_C, Qt::ControlModifier);
        const QMimeData* m = QGuiApplication::clipboard()->mimeData();
        return m ? qvariant_cast<QImage>(m->imageData()) : QImage();
    }
    // A cell's place in the copied picture, whose pixels are the window's device pixels.
    QRect inPicture(int row, int column) const {
        const QRect r = grid().visualItemRect(grid().item(row, column));
        const QPoint at = grid().viewport()->mapTo(table().panel(), r.topLeft());
        const qreal dpr = table().panel()->devicePixelRatioF();
        return QRect((QPointF(at) * dpr).toPoint(), (QSizeF(r.size()) * dpr).toSize()).adjusted(2, 2, -2, -2);
    }
};

QAccessibleInterface* cellAccess(QTableWidget& grid, int row, int column) {
    QAccessibleInterface* g = QAccessible::queryAccessibleInterface(&grid);
    return g && g->tableInterface() ? g->tableInterface()->cellAt(row, column) : nullptr;
}

// Whether any digit is in `text`: a reader must hear no number of a hidden cell.
bool hasDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

class Predict : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::registerFontSubstitutes(); }

    // Hidden by default; each way of showing them shows the due formulas and the legend, told to a
    // reader, the window keeping its size; the same way hides them again.
    void formulasShownAndHidden_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : {"F", "click", "reader", "Space on the button"})
            QTest::newRow(how) << how;
    }
    void formulasShownAndHidden() {
        QFETCH(QString, how);
        Classroom w;
        Harness::click(w.form->Command2);
        const QString table = w.table().text();
        QCOMPARE(w.visibleLines(), QStringList());
        QCOMPARE(w.table().formulasBlock()->lines(), QStringList());
        const QSize size = w.table().panel()->size();
        const auto press = [&] {
            if (how == QLatin1String("F")) {
                w.focusTable();
                QTest::keyClick(&w.grid(), Qt::Key_F);
            } else if (how == QLatin1String("click")) {
                QTest::mouseClick(&w.formulasButton(), Qt::LeftButton);
            } else if (how == QLatin1String("reader")) {
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&w.formulasButton());
                QVERIFY(a && a->actionInterface());
                a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            } else {
                w.formulasButton().setFocus();
                QTest::keyClick(&w.formulasButton(), Qt::Key_Space);
            }
        };
        press();
        QCOMPARE(w.visibleLines(), QStringList({kP, kQ, kLegend}));
        QVERIFY(w.formulasButton().isChecked());
        QStringList heard; // what a reader finds under the grid
        for (QLabel* l : w.table().formulasBlock()->findChildren<QLabel*>())
            if (l->isVisible())
                heard << QAccessible::queryAccessibleInterface(l)->text(QAccessible::Name);
        QCOMPARE(heard, QStringList({kP, kQ, QStringLiteral("ｘ：時間（分）　ｙ：道のり（メートル）")}));
        QCOMPARE(w.told(), QStringLiteral("式を表示しました"));
        QCOMPARE(w.table().text(), table + QLatin1Char('\n') + kP + QLatin1Char('\n') + kQ +
                                       QLatin1Char('\n') + kLegend + QLatin1Char('\n'));
        QCoreApplication::processEvents();
        QCOMPARE(w.table().panel()->size(), size);
        press();
        QCOMPARE(w.visibleLines(), QStringList());
        QVERIFY(!w.formulasButton().isChecked());
        QCOMPARE(w.told(), QStringLiteral("式をかくしました"));
        QCOMPARE(w.table().text(), table);
        QCOMPARE(w.table().panel()->size(), size);
        // The button is named for a reader.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&w.formulasButton());
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("式を表示"));
        QVERIFY(a->state().checkable);
    }

    // Shown, a row's formula stands once the row has a value, the legend with them; the teacher's
    // choice stays over "初期画面" and the next run, and Ctrl+C copies what stands there.
    void formulasFollowTheRows_data() {
        QTest::addColumn<QList<int>>("buttons"); // runs, 3 for "初期画面", 0 for F
        QTest::addColumn<QStringList>("lines");
        const QStringList both{kP, kQ, kLegend}, pOnly{kP, kLegend};
        QTest::newRow("before any run") << QList<int>{0} << QStringList();
        QTest::newRow("P alone") << QList<int>{0, 1} << pOnly;
        QTest::newRow("P and Q") << QList<int>{0, 2} << both;
        QTest::newRow("P and Q, manual") << QList<int>{0, 5} << both;
        QTest::newRow("shown after the run") << QList<int>{1, 0} << pOnly;
        QTest::newRow("after 初期画面") << QList<int>{0, 2, 3} << QStringList();
        QTest::newRow("P alone after P and Q") << QList<int>{0, 2, 1} << pOnly;
        QTest::newRow("a run after 初期画面") << QList<int>{0, 2, 3, 4} << pOnly;
        QTest::newRow("shown and hidden again") << QList<int>{0, 2, 0} << QStringList();
    }
    void formulasFollowTheRows() {
        QFETCH(QList<int>, buttons);
        QFETCH(QStringList, lines);
        Classroom w;
        for (int b : buttons) {
            if (b == 0) {
                w.focusTable();
                QTest::keyClick(&w.grid(), Qt::Key_F);
            } else {
                Harness::click(b == 3 ? w.form->Command3 : runButton(*w.form, b));
            }
        }
        QCOMPARE(w.visibleLines(), lines);
        QCOMPARE(w.table().formulasBlock()->lines(), lines);
        w.focusTable();
        const QString text = w.copied();
        const QStringList tail = text.split(QLatin1Char('\n')).mid(4);
        QCOMPARE(tail, lines.isEmpty() ? QStringList{QString()}
                                       : QStringList{QString()} + lines + QStringList{QString()});
    }

    // F and Y act only with the keys in the table: in the main window's graph nothing happens, and in
    // a text field they are typed.
    void keysOnlyInTheTable_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("letter");
        QTest::newRow("F") << int(Qt::Key_F) << "f";
        QTest::newRow("Y") << int(Qt::Key_Y) << "y";
    }
    void keysOnlyInTheTable() {
        QFETCH(int, key);
        QFETCH(QString, letter);
        Classroom w;
        Form1& f = *w.form;
        Harness::click(f.Command2);
        const auto state = [&] {
            return std::pair(w.formulasButton().isChecked(), w.predictButton().isChecked());
        };
        f.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &f);
        f.gamen.client()->setFocus();
        QTest::keyClick(f.gamen.client(), Qt::Key(key));
        QCOMPARE(state(), std::pair(false, false));
        QLineEdit* time = f.Text1.edit();
        time->setFocus();
        time->selectAll();
        QTest::keyClick(time, Qt::Key(key));
        QCOMPARE(f.Text1.Text(), letter);
        QCOMPARE(state(), std::pair(false, false));
        w.focusTable();
        QTest::keyClick(&w.grid(), Qt::Key(key));
        QCOMPARE(state(), std::pair(key == Qt::Key_F, key == Qt::Key_Y));
        QCOMPARE(w.hiddenCells(), key == Qt::Key_Y ? kRows * kColumns : 0);
    }

    // The mode hides every filled cell; each way reveals the one cell it is on, once, and no other;
    // turning the mode off reveals the rest.
    void revealedOneAtATime_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : {"click", "Space", "Return", "Enter"})
            QTest::newRow(how) << how;
    }
    void revealedOneAtATime() {
        QFETCH(QString, how);
        Classroom w;
        Harness::click(w.form->Command2);
        const QStringList values = w.cells();
        QTest::mouseClick(&w.predictButton(), Qt::LeftButton);
        QVERIFY(w.table().prediction().on());
        QCOMPARE(w.cells(), QStringList(kRows * kColumns, kHidden));
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                QCOMPARE(w.grid().item(r, c)->text(), kHidden);

        const auto reveal = [&](int row, int column) {
            if (how == QLatin1String("click")) {
                QTest::mouseClick(w.grid().viewport(), Qt::LeftButton, {},
                                  w.grid().visualItemRect(w.grid().item(row, column)).center());
                return;
            }
            w.focusTable();
            w.grid().setCurrentCell(row, column);
            const Qt::Key key = how == QLatin1String("Space")    ? Qt::Key_Space
                                : how == QLatin1String("Return") ? Qt::Key_Return
                                                                 : Qt::Key_Enter;
            QTest::keyClick(&w.grid(), key,
                            how == QLatin1String("Enter") ? Qt::KeypadModifier : Qt::NoModifier);
        };
        QStringList want = w.cells();
        for (const auto& [row, column] :
             {std::pair(0, 3), std::pair(2, 11), std::pair(1, 0), std::pair(0, 3)}) {
            reveal(row, column);
            want[row * kColumns + column] = values[row * kColumns + column];
            QCOMPARE(w.cells(), want);
            QCOMPARE(w.grid().item(row, column)->text(), values[row * kColumns + column]);
        }
        QCOMPARE(w.hiddenCells(), kRows * kColumns - 3);
        // A reader hears the revealed value with its row and time.
        QCOMPARE(w.told(), QStringLiteral("Ｑさん（メートル）　0分　0"));
        QTest::mouseClick(&w.predictButton(), Qt::LeftButton);
        QVERIFY(!w.table().prediction().on());
        QCOMPARE(w.cells(), values);
        QCOMPARE(w.told(), QStringLiteral("予想モードを終えました"));
    }

    // A hidden cell copies as "？", in the text and in the picture (where every hidden cell looks the
    // same, whatever its value), and a reader hears it is hidden, never its value.
    void hiddenCellsCopiedAndRead() {
        Classroom w;
        Harness::click(w.form->Command2);
        const QImage open = w.copiedPicture();
        w.focusTable();
        QTest::keyClick(&w.grid(), Qt::Key_Y);
        QCOMPARE(w.told(), QStringLiteral("予想モード：表の値を？でかくしました"));
        QTest::mouseClick(w.grid().viewport(), Qt::LeftButton, {},
                          w.grid().visualItemRect(w.grid().item(0, 1)).center());
        w.focusTable();
        QTest::keyClick(&w.grid(), Qt::Key_F);

        const QStringList lines = w.copied().split(QLatin1Char('\n'));
        QCOMPARE(lines.at(1), QStringLiteral("Ｐさん（ｍ）\t？\t400") + QStringLiteral("\t？").repeated(10));
        QCOMPARE(lines.at(2), QStringLiteral("Ｑさん（ｍ）") + QStringLiteral("\t？").repeated(12));
        QCOMPARE(lines.mid(5, 3), QStringList({kP, kQ, kLegend})); // the formulas are no secret

        w.grid().setCurrentCell(0, 2); // the focus mark a hidden cell keeps on the screen is left out
        const QImage picture = w.copiedPicture();
        QVERIFY(!picture.isNull());
        const QRect p10 = w.inPicture(0, 2), p20 = w.inPicture(0, 4), p5 = w.inPicture(0, 1);
        QVERIFY(open.copy(p10) != open.copy(p20)); // 800 and 1600 differ when shown
        QCOMPARE(picture.copy(p10), picture.copy(p20));
        QCOMPARE(picture.copy(p5), open.copy(p5)); // the revealed 400
        QVERIFY(picture.copy(p10) != open.copy(p10));

        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                QAccessibleInterface* cell = cellAccess(w.grid(), r, c);
                QVERIFY(cell);
                const bool hidden = !(r == 0 && c == 1);
                const QString name = cell->text(QAccessible::Name);
                const QString description = cell->text(QAccessible::Description);
                const QString value = cell->text(QAccessible::Value);
                if (hidden) {
                    QCOMPARE(name, QStringLiteral("？（かくれています）"));
                    QVERIFY2(!hasDigit(description) && !hasDigit(value), qPrintable(description + value));
                    QVERIFY(!description.isEmpty());
                } else {
                    QCOMPARE(name, QStringLiteral("400"));
                    QCOMPARE(description, QString());
                }
            }
    }

    // On across "初期画面" and new runs: what a run fills while the mode is on arrives hidden, at every
    // frame; a cell revealed keeps its value when the run writes it again (the second 40.0 frame).
    void modeAcrossResetAndRuns() {
        Classroom w;
        Form1& f = *w.form;
        QTest::mouseClick(&w.predictButton(), Qt::LeftButton);
        QStringList shownValues;
        bool revealed = false;
        w.each = [&](Form1& g) {
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kColumns; ++c) {
                    const QString t = w.table().cell(Row(r), c);
                    if (!t.isEmpty() && t != kHidden && !(revealed && r == 0 && c == 8))
                        shownValues << QStringLiteral("%1 at %2,%3").arg(g.Text1.Text()).arg(r).arg(c);
                }
            // At the stop at the first 40.0 P's cell there is revealed.
            if (!revealed && w.same == 4 && g.Text1.Text() == QStringLiteral(" 40.0") && g.Command6.Enabled) {
                revealed = true;
                w.table().prediction().reveal(0, 8);
            }
        };
        Harness::click(f.Command5);
        QVERIFY(revealed);
        QCOMPARE(shownValues, QStringList());
        QCOMPARE(w.table().cell(Row::P, 8), QStringLiteral("3200"));
        QCOMPARE(w.hiddenCells(), kRows * kColumns - 1);
        w.each = nullptr;

        Harness::click(f.Command3);
        QCOMPARE(w.cells(), QStringList(kRows * kColumns, QString()));
        QVERIFY(w.table().prediction().on() && w.predictButton().isChecked());
        Harness::click(f.Command1);
        QCOMPARE(w.hiddenCells(), 9);
        QCOMPARE(w.table().cell(Row::Q, 0), QString());
    }
};

QTEST_MAIN(Predict)
#include "test_predict.moc"
