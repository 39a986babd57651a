#include "hold.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QShortcut>
#include <algorithm>

#include "colors.h"
#include "fonts.h"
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

} // namespace

RunHold::RunHold(Form1& form) : QObject(&form), m_form(form) {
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
    showSign();
    // The stack may grow under the loop (a run nested in it): keep to the hold's own place.
    const std::size_t at = m_waits.size() - 1;
    platform::WaitUntil([&] { return f.nextPressed != 0 || m_waits[at].released; });
    const bool byHoldKey = m_waits[at].released && f.nextPressed == 0;
    m_waits.pop_back();
    showSign();
    if (byHoldKey)
        f.nextPressed = pressed;
    if (!nextWasEnabled && f.Command6.Enabled)
        f.Command6.Enabled = false;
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
    // A text field takes "." and "B" as typing first (it claims printable keys before shortcuts).
    for (const QKeySequence& k :
         {QKeySequence(Qt::Key_Pause), QKeySequence(Qt::Key_Period), QKeySequence(Qt::Key_B)}) {
        auto* s = new QShortcut(k, window);
        s->setContext(Qt::WindowShortcut);
        s->setAutoRepeat(false); // a held key holds once
        connect(s, &QShortcut::activated, this, &RunHold::holdKey);
    }
}

#include "hold.moc"
