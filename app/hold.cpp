// The hold: Pause, "." or "B" (a presenter remote's second button) holds a run at the frame on screen,
// and the same keys let it go on. While held the run waits as at a stop: the switches and the pen
// work, "次" ends the hold, and a reset or a run button acts as it does at a stop. And the key T,
// which opens and closes the table of values.
#include <QShortcut>

#include "form1.h"
#include "runtime.h"
#include "valuestable.h"

using platform::PumpEvents;
using platform::WaitForEvents;

Form1::Wait::Wait(Form1& f, Kind k) : form(f), kind(k) {
    form.m_waits.push_back(this);
}

Form1::Wait::~Wait() {
    form.m_waits.pop_back();
}

void Form1::Wait::holdIfAsked() {
    if (!holdAsked)
        return;
    holdAsked = false;
    form.Hold();
}

void Form1::holdKey() {
    if (m_waits.empty())
        return; // no run
    Wait& innermost = *m_waits.back();
    if (innermost.kind == Wait::Hold)
        innermost.released = true;
    else if (innermost.kind == Wait::Frame)
        innermost.holdAsked = true; // taken at the end of the wait's pass, after the pump
}

bool Form1::held() const {
    return !m_waits.empty() && m_waits.back()->kind == Wait::Hold;
}

// A stop inside the frame's wait. It takes what ends it, "次" or a reset, as a stop does, and leaves
// nextPressed and "次" as they were, so that the run goes on as if it had not been held; only what a
// reset or a nested run did to "次" stays.
void Form1::Hold() {
    const std::int16_t pressed = nextPressed;
    const bool nextWasEnabled = Command6.Enabled;
    nextPressed = 0;
    if (!nextWasEnabled)
        Command6.Enabled = true;
    {
        const Wait hold(*this, Wait::Hold);
        for (;;) {
            PumpEvents();
            if (nextPressed != 0 || hold.released)
                break;
            WaitForEvents(-1);
            if (nextPressed != 0 || hold.released)
                break;
        }
    }
    nextPressed = pressed;
    if (!nextWasEnabled && Command6.Enabled)
        Command6.Enabled = false;
}

void Form1::bindHoldKeys(QWidget* window) {
    // A text field takes "." and "B" as typing first (it claims printable keys before shortcuts).
    for (const QKeySequence& k :
         {QKeySequence(Qt::Key_Pause), QKeySequence(Qt::Key_Period), QKeySequence(Qt::Key_B)}) {
        auto* s = new QShortcut(k, window);
        s->setContext(Qt::WindowShortcut);
        s->setAutoRepeat(false); // a held key holds once
        QObject::connect(s, &QShortcut::activated, this, &Form1::holdKey);
    }
}

void Form1::setUpTableAndHold() {
    m_table = new ValuesTable(*this);
    bindHoldKeys(this);
    auto* t = new QShortcut(QKeySequence(Qt::Key_T), this);
    t->setContext(Qt::WindowShortcut);
    t->setAutoRepeat(false);
    QObject::connect(t, &QShortcut::activated, m_table, &ValuesTable::toggle);
}
