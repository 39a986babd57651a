#pragma once
// Windows drawn below a ratio of 1. Qt 6.4's painter takes every device pixel ratio below 1 for 1, so a
// window whose screen scale is below 1 (full screen on a screen smaller than the picture, or
// QT_SCALE_FACTOR below 1) would be drawn at its full size into its smaller backing store, cut and
// scrambled. Such a window is drawn at 1 instead and shown smoothly shrunk. Qt's own scale stays
// below 1, so input, popups and the window system see the window at the size it is shown.
#include "devicepixels.h"

namespace platform {

// Follows every top-level widget of the application from now on: shrunk while its ratio is below 1.
void shrinkWindowsBelowOne();
// Looks at every top-level widget again, after a change of the screen's scale.
void followShrink();

} // namespace platform
