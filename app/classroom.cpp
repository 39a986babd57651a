// Classroom additions that change no behaviour of the window: accessible names, the presenter
// remote. Filled in by their own change.
#include "form1.h"

void Form1::setUpClassroom() {}
