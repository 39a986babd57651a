#include "focus.h"

#include <QRadioButton>

KeyboardFocus::KeyboardFocus(Form1& form) : QObject(&form), m_form(form) {
    // Tab enters the palette at the selected option only, as one group; the arrow keys move inside it.
    const auto tabStopAtSelection = [&form] {
        for (const auto& [index, option] : form.Option1)
            option->radio()->setFocusPolicy(option->radio()->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    for (const auto& [index, option] : form.Option1)
        QObject::connect(option->radio(), &QRadioButton::toggled, this, tabStopAtSelection);
    tabStopAtSelection();
    connect(&form, &Form1::runEnding, this, &KeyboardFocus::focusOffNext);
}

// A manual run's end disables "次": a focus on it goes to the run's own button, not to the next
// control in the order.
void KeyboardFocus::focusOffNext(bool withQ, bool manual) {
    if (!manual || m_form.focusWidget() != m_form.Command6.button())
        return;
    platform::CommandButton& run =
        withQ ? (manual ? m_form.Command5 : m_form.Command2) : (manual ? m_form.Command4 : m_form.Command1);
    run.button()->setFocus(Qt::OtherFocusReason);
}
