#pragma once
// The program's pictures: the app icon (also written to the installed icon files by
// packaging/make-icon.cpp) and the landscape at the far end of the course.
#include <QImage>

// The icon at size x size pixels: the course strip climbing to the landscape, with the two walkers.
QImage AppIcon(int size);
// The 120 x 71 picture of Image1.
QImage Landscape();
