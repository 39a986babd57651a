/* See wintab.h beside this file. */
#pragma once
#include "wintab.h"
#include "/usr/include/wine/wine/windows/pktdef.h"
