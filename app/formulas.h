#pragma once
// The formulas under the table's grid, hidden until the teacher shows them, so that the class can
// find them first. Shown, each row's formula stands once its row has a value, the legend under them;
// F (while the keys are in the table) and the button "式" show and hide them. The teacher's choice
// stays over "初期画面" and new runs, as the ticked boxes do.
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

class Formulas : public QWidget {
    Q_OBJECT
public:
    // The one form of the formulas: P's (0) and Q's (1), and what x and y stand for.
    static QString formula(int walker);
    static QString legend();

    // `announcing`: the window whose announcer tells a reader; `table`: the table's own widget, where
    // the key F works.
    Formulas(const QWidget& announcing, QWidget* table);

    // The formulas the rows' values call for, in the order P, Q.
    void setDue(const QStringList& due);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    // What stands under the grid: the due formulas and the legend while shown, else nothing.
    QStringList lines() const;
    // Another of the table's buttons, beside "式".
    void addTool(QWidget* tool);
    QPushButton* button() const { return m_button; }

signals:
    void shownChanged(bool shown);

private:
    void showLines();

    const QWidget& m_announcing;
    QLabel* m_lines[2] = {};
    QLabel* m_legend = nullptr;
    QPushButton* m_button = nullptr;
    QHBoxLayout* m_tools = nullptr;
    QStringList m_due;
    bool m_shown = false;
};
