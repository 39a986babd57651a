/* Qt's tablet support includes <wintab.h>, which mingw-w64 lacks. Wine's copy (libwine-dev) assumes
   the basic Windows types are already declared, and Wine's macros for the A and W names; Qt uses
   the original's API for the calling convention. This wrapper declares them first. */
#pragma once
#include <windows.h>
#ifndef WINELIB_NAME_AW
#ifdef UNICODE
#define WINELIB_NAME_AW(name) name##W
#else
#define WINELIB_NAME_AW(name) name##A
#endif
#endif
#ifndef DECL_WINELIB_TYPE_AW
#define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
/* The calling convention the original header names API. */
#ifndef API
#define API WINAPI
#endif
#include "/usr/include/wine/wine/windows/wintab.h"
