// The keyboard's way through the window: the palette as one tab stop, and the focus after a run.
#include <QRadioButton>

#include "form1.h"

void Form1::setUpPaletteTabStop() {
    // Tab enters the palette at the selected option only, as one group; the arrow keys move inside it.
    const auto tabStopAtSelection = [this] {
        for (const auto& [index, option] : Option1)
            option->radio()->setFocusPolicy(option->radio()->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    for (const auto& [index, option] : Option1)
        QObject::connect(option->radio(), &QRadioButton::toggled, this, tabStopAtSelection);
    tabStopAtSelection();
}

void Form1::focusOffNext(RunKind kind) {
    if (focusWidget() != Command6.button())
        return;
    platform::CommandButton& run =
        kind.withQ ? (kind.manual ? Command5 : Command2) : (kind.manual ? Command4 : Command1);
    run.button()->setFocus(Qt::OtherFocusReason);
}
