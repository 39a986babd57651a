#pragma once
// The program's pictures, drawn with Qt Gui alone: the window shows them, and the icon tool
// (packaging/make-icon.cpp) writes the icon files without the window.
#include <QImage>

// The course's far end, the 120 x 71 picture of Image1.
QImage Landscape();
// The icon at size x size pixels: the course strip climbing to the landscape, with the two walkers.
QImage AppIcon(int size);
