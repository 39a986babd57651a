#pragma once
// The program's icon, shared by the window and the installed icon files (packaging/make-icon.cpp).
#include <QImage>

// The icon at size x size pixels: the course strip climbing to the landscape, with the two walkers.
QImage AppIcon(int size);
