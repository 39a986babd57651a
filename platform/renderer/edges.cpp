#include "edges.h"

#include <QPainter>

#include "colors.h"

namespace platform {

void drawEdgeRing(QPainter& p, int w, int h, int i, const QColor& topLeft, const QColor& bottomRight) {
    p.setPen(topLeft);
    p.drawLine(i, i, w - 1 - i, i);
    p.drawLine(i, i, i, h - 1 - i);
    p.setPen(bottomRight);
    p.drawLine(i, h - 1 - i, w - 1 - i, h - 1 - i);
    p.drawLine(w - 1 - i, i, w - 1 - i, h - 1 - i);
}

namespace {

// Filled, not stroked: a scaled pen's line is centred on the pixels' corner, half a pixel up and
// left of the pixel, where the picture inside covers the inner ring's bottom and right at 1.25 and
// 1.5, and at 2 each ring keeps one device pixel of its two. A fill takes the device pixels whose
// centres the program pixel covers, whatever the scale.
void fillEdgeRing(QPainter& p, int w, int h, int i, const QColor& topLeft, const QColor& bottomRight) {
    p.fillRect(QRectF(i, i, w - 2 * i, 1), topLeft);
    p.fillRect(QRectF(i, i, 1, h - 2 * i), topLeft);
    p.fillRect(QRectF(i, h - 1 - i, w - 2 * i, 1), bottomRight);
    p.fillRect(QRectF(w - 1 - i, i, 1, h - 2 * i), bottomRight);
}

} // namespace

void drawSunkenEdge(QPainter& p, int w, int h) {
    fillEdgeRing(p, w, h, 0, kEdgeShadow, kEdgeHighlight);
    fillEdgeRing(p, w, h, 1, kEdgeDarkShadow, kEdgeLight);
}

void drawEtchedEdge(QPainter& p, const QRect& edge) {
    p.setPen(kEdgeShadow);
    p.drawRect(edge.adjusted(0, 0, -1, -1));
    p.setPen(kEdgeHighlight);
    p.drawRect(edge.adjusted(1, 1, 0, 0));
}

} // namespace platform
