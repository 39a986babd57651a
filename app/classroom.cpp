#include "classroom.h"

#include "access.h"
#include "focus.h"
#include "form1.h"
#include "hold.h"
#include "keys.h"
#include "presenter.h"
#include "valuestable.h"
#include "windowicon.h"
#include "windowscale.h"

// The order is the order of their event filters on the window (the last installed sees first).
void addClassroom(Form1& form) {
    setUpWindowIcon(form);
    new ScreenReader(form);
    new KeyboardFocus(form);
    auto* presenter = new PresenterRemote(&form, form.Command6.button());
    // The window's scale, zoomed and made full screen by the keys.
    auto* keys = new WindowKeys(form, *new platform::WindowScale(&form, Form1::kDesignSize));
    auto* table = new ValuesTable(form);
    auto* hold = new RunHold(form);
    QObject::connect(table, &ValuesTable::windowMade, hold, &RunHold::bindKeys);
    QObject::connect(table, &ValuesTable::windowMade, presenter, &PresenterRemote::addWindow);
    QObject::connect(table, &ValuesTable::windowMade, keys, &WindowKeys::addWindow);
    QObject::connect(hold, &RunHold::frameStepped, table, &ValuesTable::showUpTo);
}
