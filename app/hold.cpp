#include "hold.h"

#include <QShortcut>

#include "runtime.h"

RunHold::RunHold(Form1& form) : QObject(&form), m_form(form) {
    connect(&form, &Form1::waitBegan, this, &RunHold::began);
    connect(&form, &Form1::waitEnded, this, [this] { m_waits.pop_back(); });
    connect(&form, &Form1::waitPassed, this, &RunHold::passed);
    bindKeys(&form);
}

void RunHold::began(Form1::WaitKind kind) {
    m_waits.push_back({kind == Form1::WaitKind::Frame ? Wait::Frame : Wait::Stop}); // a stop ignores the key
}

// The end of a frame's pass, after the pump: a hold asked for meanwhile starts here.
void RunHold::passed() {
    Wait& innermost = m_waits.back();
    if (!innermost.holdAsked)
        return;
    innermost.holdAsked = false;
    hold();
}

void RunHold::holdKey() {
    if (m_waits.empty())
        return; // no run
    Wait& innermost = m_waits.back();
    if (innermost.kind == Wait::Hold)
        innermost.released = true;
    else if (innermost.kind == Wait::Frame)
        innermost.holdAsked = true; // taken at the end of the wait's pass, after the pump
}

bool RunHold::held() const {
    return !m_waits.empty() && m_waits.back().kind == Wait::Hold;
}

// A stop inside the frame's wait. It takes what ends it, "次", a reset or a nested run, as a stop does,
// and their effect stands: after "次" or a reset the next stop passes at once. Only the hold key itself
// gives back nextPressed as it was, so that the run goes on as if it had not been held. "次" is enabled
// for the hold alone and disabled again after it, unless something meanwhile did that itself.
void RunHold::hold() {
    Form1& f = m_form;
    const std::int16_t pressed = f.nextPressed;
    const bool nextWasEnabled = f.Command6.Enabled;
    f.nextPressed = 0;
    if (!nextWasEnabled)
        f.Command6.Enabled = true;
    m_waits.push_back({Wait::Hold});
    // The stack may grow under the loop (a run nested in it): keep to the hold's own place.
    const std::size_t at = m_waits.size() - 1;
    platform::WaitUntil([&] { return f.nextPressed != 0 || m_waits[at].released; });
    const bool byHoldKey = m_waits[at].released && f.nextPressed == 0;
    m_waits.pop_back();
    if (byHoldKey)
        f.nextPressed = pressed;
    if (!nextWasEnabled && f.Command6.Enabled)
        f.Command6.Enabled = false;
}

void RunHold::bindKeys(QWidget* window) {
    // A text field takes "." and "B" as typing first (it claims printable keys before shortcuts).
    for (const QKeySequence& k :
         {QKeySequence(Qt::Key_Pause), QKeySequence(Qt::Key_Period), QKeySequence(Qt::Key_B)}) {
        auto* s = new QShortcut(k, window);
        s->setContext(Qt::WindowShortcut);
        s->setAutoRepeat(false); // a held key holds once
        connect(s, &QShortcut::activated, this, &RunHold::holdKey);
    }
}
