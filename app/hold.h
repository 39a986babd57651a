#pragma once
// The hold: Pause, "." or "B" (a presenter remote's second button) holds a run at the frame on screen,
// and the same keys let it go on. While held the run waits as at a stop: the switches and the pen
// work, "次" ends the hold, and a reset or a run button acts as it does at a stop. While held,
// "一時停止中" stands above the graph, for the room and for a screen reader.
#include <QObject>
#include <vector>

#include "form1.h"

class QLabel;
class QWidget;

class RunHold : public QObject {
    Q_OBJECT
public:
    explicit RunHold(Form1& form);

    // Holds the run at the frame on screen, or lets a held run go on.
    void holdKey();
    bool held() const;
    // The sign shown while a run is held, hidden otherwise.
    QLabel* sign() const { return m_sign; }
    // The hold keys in one more window of the program (the table's).
    void bindKeys(QWidget* window);

private:
    // The waits of the runs, innermost last: a frame's wait takes the hold key, a hold lets go on it.
    struct Wait {
        enum Kind { Frame, Stop, Hold } kind;
        bool holdAsked = false;
        bool released = false;
    };
    void began(Form1::WaitKind kind);
    void passed();
    void hold();
    void showSign();

    Form1& m_form;
    std::vector<Wait> m_waits;
    QLabel* m_sign = nullptr;
};
