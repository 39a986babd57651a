/* Qt's tablet support includes <wintab.h>, which mingw-w64 lacks. Wine's copy (libwine-dev) assumes
   the basic Windows types are already declared: this wrapper declares them first. */
#pragma once
#include <windows.h>
#include "/usr/include/wine/wine/windows/wintab.h"
