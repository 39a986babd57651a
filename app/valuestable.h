#pragma once
// The table of values (表) in the main window, beside the picture while it is open: times along the
// top, P's and Q's distances and the gap below them. A column fills in as a run shows its time,
// every number from the walk; a reset empties it. The key T opens and closes it.
#include <QObject>
#include <QPointer>
#include <array>
#include <cstdint>
#include <optional>

#include "tablecolumns.h"

class Form1;
class Formulas;
class Prediction;
class QTableWidget;
class QWidget;

class ValuesTable : public QObject {
    Q_OBJECT
public:
    enum Row { P, Q, Gap };
    static constexpr int kRows = 3;
    static constexpr int kColumns = int(sim::kTableTenths.size());

    explicit ValuesTable(Form1& form);
    ~ValuesTable() override;

    // Every frame of a run, after its writes: the column of its time, if any, takes the walk's values.
    void frameShown(std::int16_t runY, bool phaseTwo, bool withQ);
    // A frame of a held run stepped to: the columns after its time empty, its own shows as the run
    // filled it.
    void showUpTo(std::int16_t runY, bool phaseTwo, bool withQ);
    void clear();

    // A cell as the table writes it, empty while not filled, "？" while the class predicts it; the
    // formulas the rows' values call for (shown under the grid once the teacher shows them).
    QString cell(Row row, int column) const;
    QStringList formulas() const;
    // The table as tab-separated lines, for a spreadsheet: the times, then the three rows; then the
    // formulas and their legend as shown under the grid.
    QString text() const;

    void toggle(); // T: open beside the picture, or close
    bool isOpen() const;
    void copy();            // Ctrl+C with the focus in the table: the text and the picture
    QWidget* panel() const; // the table's part of the window; null until first opened
    QTableWidget* grid() const { return m_grid; }
    Formulas* formulasBlock() const { return m_formulas; } // null until first opened
    Prediction& prediction() const { return *m_prediction; }

signals:
    // The window's keys work in the table as anywhere in the window; the window makes room for it.
    void opened(QWidget* panel);
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void show(Row row, int column);
    void showFormulas();
    void focusMoved(QWidget* from, QWidget* to);

    Form1& m_form;
    std::array<std::array<std::optional<double>, kColumns>, kRows> m_values{};
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_focusBefore; // where the focus was in the window before it came into the table
    QTableWidget* m_grid = nullptr;
    Formulas* m_formulas = nullptr;
    Prediction* m_prediction = nullptr;
};
