#pragma once
// The class predicts the table: the teacher hides the cells a run has filled, "？" in their place, and
// reveals them one at a time, with a click or Space/Return on the focused cell. Cells filled while the
// mode is on arrive hidden; the mode stays on over "初期画面" and new runs until it is turned off (the
// key Y in the table or the button "予想"), which reveals every cell. A reader hears that a cell is
// hidden, never its value: the hidden cell holds no number anywhere, only "？".
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>

#include "tablecolumns.h"

class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

class Prediction : public QObject {
    Q_OBJECT
public:
    static constexpr int kRows = 3;
    static constexpr int kColumns = int(sim::kTableTenths.size());
    // Set on a hidden cell's item: the grid shows the focus mark there, for Space and Return.
    static constexpr int kHiddenRole = Qt::UserRole + 1;
    static QString hiddenText();       // in the cell, the copied text and the picture
    static QString hiddenReaderText(); // what a reader hears of it

    // `announcing`: the window whose announcer tells a reader.
    Prediction(const QWidget& announcing, QObject* parent);

    bool on() const { return m_on; }
    void setOn(bool on);
    bool hidden(int row, int column) const;
    void reveal(int row, int column);

    // Hooks of the table's cell code: a cell filled or emptied; its item dressed for what it shows.
    void track(int row, int column, bool filled);
    void dress(QTableWidgetItem& item, int row, int column) const;
    // The grid's clicks and keys, the key Y in `table`; returns the mode's button, for the table to place.
    QPushButton* attach(QTableWidget* grid, QWidget* table);
    QPushButton* button() const { return m_button; } // null until attached

signals:
    void cellChanged(int row, int column); // hidden or revealed: its text changes

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void say(const QString& text) const;

    const QWidget& m_announcing;
    QPointer<QTableWidget> m_grid;
    QPointer<QPushButton> m_button;
    std::array<std::array<bool, kColumns>, kRows> m_filled{}, m_hidden{};
    bool m_on = false;
};
