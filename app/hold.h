#pragma once
// The hold: Pause, "." or "B" (a presenter remote's second button) holds a run at the frame on screen,
// and the same keys let it go on. While held the run waits as at a stop: the switches and the pen
// work, "次" ends the hold, and a reset or a run button acts as it does at a stop. While held,
// "一時停止中" stands above the graph, for the room and for a screen reader.
//
// While held, ← and → step one frame back and forward over the frames the run has shown (its
// journal), Shift+← and Shift+→ fifty (five minutes), never past the held frame; not where the focus
// is on a text field, the speed box or an option button, whose arrow keys are their own. Let go on a
// frame stepped back to, the run plays the frames up to the held one again at the speed box's pace,
// without stopping at the stops it made already, and goes on from there.
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <vector>

#include "form1.h"

class FrameJournal;
class QLabel;
class QShortcut;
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
    // The hold keys and the step keys in one more window of the program (the table's).
    void bindKeys(QWidget* window);
    // Back (negative) or forward by that many frames, while held.
    void step(int frames);
    const FrameJournal& journal() const { return *m_journal; }

signals:
    // A frame stepped to, and on the way forward each frame shown again.
    void frameStepped(std::int16_t runY, bool phaseTwo, bool withQ);

private:
    // The waits of the runs, innermost last: a frame's wait takes the hold key, a hold lets go on it,
    // and the frames played again after a hold take it as a frame's wait does.
    struct Wait {
        enum Kind { Frame, Stop, Hold, Replay } kind;
        bool holdAsked = false;
        bool released = false;
    };
    void began(Form1::WaitKind kind);
    void passed();
    void hold();
    bool replay(std::size_t at);
    void showSign();
    void updateStepKeys();

    Form1& m_form;
    FrameJournal* m_journal;
    std::vector<Wait> m_waits;
    QLabel* m_sign = nullptr;
    std::vector<QPointer<QShortcut>> m_stepKeys;
};
