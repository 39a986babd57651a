// Classroom additions that change no behaviour of the window, each in a file of its own: the icon
// (windowicon.cpp), what a screen reader gets (access.cpp), the palette's tab stop and the focus
// after a run (focus.cpp), the presenter remote (presenter.cpp) and the window's keys (keys.cpp).
#include "form1.h"
#include "keys.h"

void Form1::setUpClassroom() {
    setUpWindowIcon();
    setUpAccessibility();
    setUpPaletteTabStop();
    setUpPresenterKey();
    new WindowKeys(*this);
}
