#include "focus.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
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
    // The box is narrower than "100": typed, it scrolls to the caret and would go on showing "00".
    form.Combo1.combo()->installEventFilter(this);
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
    // The combo box has the focus and hands it on to its line edit; its own list leaves it be.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        if (QLineEdit* field = m_form.Combo1.combo()->lineEdit(); field && watched == m_form.Combo1.combo())
            field->setCursorPosition(0);
    return false;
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
