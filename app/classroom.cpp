#include "classroom.h"

#include "access.h"
#include "focus.h"
#include "form1.h"
#include "hold.h"
#include "journal.h"
#include "keys.h"
#include "presenter.h"
#include "valuestable.h"
#include "windowicon.h"
#include "windowscale.h"

// The order is the order of their event filters on the window (the last installed sees first).
void addClassroom(Form1& form) {
    setUpWindowIcon(form);
    auto* reader = new ScreenReader(form);
    new KeyboardFocus(form);
    new PresenterRemote(&form, form.Command6.button());
    // The window's scale, zoomed and made full screen by the keys.
    auto* keys = new WindowKeys(form, *new platform::WindowScale(&form, Form1::kDesignSize));
    auto* table = new ValuesTable(form);
    auto* hold = new RunHold(form);
    QObject::connect(hold, &RunHold::frameStepped, table, &ValuesTable::showUpTo);
    // Stepped while held; while the frames play again after the hold, only the last, the held frame,
    // renews the words: they are never written frame by frame.
    QObject::connect(hold, &RunHold::frameStepped, reader, [reader, hold] {
        const bool away = hold->journal().away();
        if (!away || hold->held())
            reader->describeStep(away);
    });
    // The table lives in the window: its keys are the window's, and the window makes room for it.
    QObject::connect(table, &ValuesTable::opened, keys, &WindowKeys::showPanel);
    QObject::connect(table, &ValuesTable::closed, keys, [keys] { keys->showPanel(nullptr); });
}
