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

void drawSunkenEdge(QPainter& p, int w, int h) {
    drawEdgeRing(p, w, h, 0, kEdgeShadow, kEdgeHighlight);
    drawEdgeRing(p, w, h, 1, kEdgeDarkShadow, kEdgeLight);
}

void drawEtchedEdge(QPainter& p, const QRect& edge) {
    p.setPen(kEdgeShadow);
    p.drawRect(edge.adjusted(0, 0, -1, -1));
    p.setPen(kEdgeHighlight);
    p.drawRect(edge.adjusted(1, 1, 0, 0));
}

} // namespace platform
