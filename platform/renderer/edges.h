#pragma once
// The classic 3-D edges of the controls, drawn in the greys of colors.h, one device-independent
// pixel wide each so that they grow with the window.
#include <QColor>
#include <QRect>

class QPainter;

namespace platform {

// The ring `inset` pixels inside a w × h box: top and left in `topLeft`, bottom and right in `bottomRight`.
void drawEdgeRing(QPainter& p, int w, int h, int inset, const QColor& topLeft, const QColor& bottomRight);
// Sunken, two rings: shadow and dark shadow above and left, highlight and light below and right.
void drawSunkenEdge(QPainter& p, int w, int h);
// Etched around `edge`: a shadow line with a highlight line one pixel below and right of it.
void drawEtchedEdge(QPainter& p, const QRect& edge);

} // namespace platform
