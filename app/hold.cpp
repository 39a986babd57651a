#include "hold.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <algorithm>
#include <utility>

#include "colors.h"
#include "fonts.h"
#include "journal.h"
#include "numtext.h"
#include "qttext.h"
#include "runtime.h"

namespace {

// The sign, which a screen reader takes for an alert: it speaks it as it shows.
class HoldSign : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

QAccessibleInterface* holdSignAccess(const QString& className, QObject* object) {
    if (className == QLatin1String("HoldSign") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    return nullptr;
}

// In the header, right of the time and clear of the graph and the course, where the room looks.
constexpr QRect kSignPlace{560, 5, 200, 32};

// Five minutes of a run.
constexpr int kLongStep = 50;

// Where the arrow keys have a meaning of their own: a text field's caret, the speed box's choice
// and the palette's option buttons (their arrows select, which raises Option1_Click). A line edit
// claims its keys before any shortcut anyway; an option button does not.
bool arrowsOwnedBy(const QWidget* focus) {
    if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QRadioButton*>(focus))
        return true;
    for (const QWidget* w = focus; w; w = w->parentWidget())
        if (qobject_cast<const QComboBox*>(w))
            return true;
    return false;
}

} // namespace

RunHold::RunHold(Form1& form) : QObject(&form), m_form(form), m_journal(new FrameJournal(form, this)) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(holdSignAccess);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    m_sign = new HoldSign(QStringLiteral("一時停止中"), &form);
    m_sign->setAccessibleName(m_sign->text());
    m_sign->setGeometry(kSignPlace);
    m_sign->setAlignment(Qt::AlignCenter);
    m_sign->setFont(platform::layoutFont(18, true));
    QPalette pal = m_sign->palette();
    pal.setColor(QPalette::Window, platform::vbColor(0x000000FF));
    pal.setColor(QPalette::WindowText, platform::vbColor(0x00FFFFFF));
    m_sign->setPalette(pal);
    m_sign->setAutoFillBackground(true);
    m_sign->hide();
    connect(&form, &Form1::waitBegan, this, &RunHold::began);
    connect(&form, &Form1::waitEnded, this, [this] {
        m_waits.pop_back();
        updateStepKeys();
    });
    connect(&form, &Form1::waitPassed, this, &RunHold::passed);
    connect(m_journal, &FrameJournal::frameStepped, this, &RunHold::frameStepped);
    connect(qApp, &QApplication::focusChanged, this, &RunHold::updateStepKeys);
    bindKeys(&form);
}

void RunHold::began(Form1::WaitKind kind) {
    m_waits.push_back({kind == Form1::WaitKind::Frame ? Wait::Frame : Wait::Stop}); // a stop ignores the key
    updateStepKeys();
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
    else if (innermost.kind == Wait::Frame || innermost.kind == Wait::Replay)
        innermost.holdAsked = true; // taken at the end of the wait's pass, after the pump
}

void RunHold::step(int frames) {
    if (held())
        m_journal->step(frames);
}

bool RunHold::held() const {
    return !m_waits.empty() && m_waits.back().kind == Wait::Hold;
}

// A stop inside the frame's wait. It takes what ends it, "次", a reset or a nested run, as a stop does,
// and their effect stands: after "次" or a reset the next stop passes at once. Only the hold key itself
// gives back nextPressed as it was, so that the run goes on as if it had not been held. "次" is enabled
// for the hold alone and disabled again after it, unless something meanwhile did that itself.
// Whatever ends it, the picture is on the held frame again when the run goes on.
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
    for (;;) {
        showSign();
        updateStepKeys();
        platform::WaitUntil([&] { return f.nextPressed != 0 || m_waits[at].released; });
        m_waits[at].released = false;
        if (f.nextPressed != 0 || !m_journal->away())
            break;
        // Let go on a frame stepped back to: "次" as the run has it while it plays.
        if (!nextWasEnabled && f.Command6.Enabled)
            f.Command6.Enabled = false;
        if (!replay(at))
            break;
        if (!nextWasEnabled && !f.Command6.Enabled)
            f.Command6.Enabled = true;
    }
    m_journal->toLatest();
    const bool byHoldKey = f.nextPressed == 0;
    m_waits.pop_back();
    showSign();
    updateStepKeys();
    if (byHoldKey)
        f.nextPressed = pressed;
    if (!nextWasEnabled && f.Command6.Enabled)
        f.Command6.Enabled = false;
}

// The frames from the one shown up to the held one again, each followed by the speed box's delay as
// a run's frame is. The stops among them were made already and pass. True when the hold key holds
// the run again on the way; false at the held frame, or once "次", a reset or a run nested in a
// pump has ended the hold.
bool RunHold::replay(std::size_t at) {
    Form1& f = m_form;
    m_waits[at].kind = Wait::Replay;
    showSign();
    updateStepKeys();
    const std::uint64_t generation = m_journal->generation();
    const auto over = [&] { return f.nextPressed != 0 || m_journal->generation() != generation; };
    bool again = false;
    while (!over() && !again && m_journal->away()) {
        m_journal->step(1);
        const std::int32_t delay = sim::DelayFromText(toStd(f.Combo1.Text()));
        const std::uint32_t start = platform::GetTickCount();
        const auto left = [&] {
            return delay - std::int64_t(std::uint32_t(platform::GetTickCount() - start));
        };
        while (left() > 0) {
            platform::PumpEvents();
            if (over() || m_waits[at].holdAsked)
                break;
            if (const std::int64_t ms = left(); ms > 0)
                platform::WaitForEvents(ms);
            if (over() || m_waits[at].holdAsked)
                break;
        }
        again = std::exchange(m_waits[at].holdAsked, false);
    }
    m_waits[at].kind = Wait::Hold;
    return again && !over();
}

// Shown while any run is held, also an outer one while a run nested in its hold plays.
void RunHold::showSign() {
    const bool any =
        std::any_of(m_waits.begin(), m_waits.end(), [](const Wait& w) { return w.kind == Wait::Hold; });
    if (any == !m_sign->isHidden())
        return;
    m_sign->setVisible(any);
    if (any) {
        m_sign->raise();
        QAccessibleEvent alert(m_sign, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

void RunHold::bindKeys(QWidget* window) {
    // Inside the main window the keys are there already: twice in one window, neither would work.
    if (window != &m_form && window->window() == m_form.window())
        return;
    // A text field takes "." and "B" as typing first (it claims printable keys before shortcuts).
    for (const QKeySequence& k :
         {QKeySequence(Qt::Key_Pause), QKeySequence(Qt::Key_Period), QKeySequence(Qt::Key_B)}) {
        auto* s = new QShortcut(k, window);
        s->setContext(Qt::WindowShortcut);
        s->setAutoRepeat(false); // a held key holds once
        connect(s, &QShortcut::activated, this, &RunHold::holdKey);
    }
    // Enabled only while held and where the focus leaves the arrows free (updateStepKeys); held down,
    // they go on stepping.
    const struct {
        QKeyCombination key;
        int frames;
    } steps[] = {{Qt::Key_Left, -1},
                 {Qt::Key_Right, 1},
                 {Qt::SHIFT | Qt::Key_Left, -kLongStep},
                 {Qt::SHIFT | Qt::Key_Right, kLongStep}};
    for (const auto& k : steps) {
        auto* s = new QShortcut(QKeySequence(k.key), window);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [this, frames = k.frames] { step(frames); });
        m_stepKeys.emplace_back(s);
    }
    updateStepKeys();
}

void RunHold::updateStepKeys() {
    const bool on = held() && !arrowsOwnedBy(QApplication::focusWidget());
    for (QShortcut* s : m_stepKeys)
        if (s && s->isEnabled() != on)
            s->setEnabled(on);
}

#include "hold.moc"
