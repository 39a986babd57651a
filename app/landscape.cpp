// The course's far end: a lake among mountains, painted at 120 x 71 in flat colours and soft gradients.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "artwork.h"

QImage Landscape() {
    QImage img(120, 71, QImage::Format_RGB32);
    img.fill(Qt::white); // sky
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    // The higher grey-green peak left of the centre, behind the ridges.
    QPainterPath peak;
    peak.moveTo(18, 30);
    peak.lineTo(44, 4);
    peak.lineTo(54, 12);
    peak.lineTo(70, 30);
    peak.closeSubpath();
    QLinearGradient peakShade(0, 4, 0, 30);
    peakShade.setColorAt(0, QColor(150, 170, 150));
    peakShade.setColorAt(1, QColor(110, 140, 110));
    p.setBrush(peakShade);
    p.drawPath(peak);

    // Green ridges across the upper third.
    QPainterPath ridges;
    ridges.moveTo(0, 26);
    ridges.cubicTo(14, 14, 26, 20, 36, 22);
    ridges.cubicTo(52, 25, 62, 12, 80, 16);
    ridges.cubicTo(94, 19, 106, 10, 120, 18);
    ridges.lineTo(120, 36);
    ridges.lineTo(0, 36);
    ridges.closeSubpath();
    QLinearGradient green(0, 10, 0, 36);
    green.setColorAt(0, QColor(70, 150, 70));
    green.setColorAt(1, QColor(40, 110, 50));
    p.setBrush(green);
    p.drawPath(ridges);

    // The lake fills the lower half: pale blue at the shore, turquoise at the bottom.
    QLinearGradient water(0, 35, 0, 71);
    water.setColorAt(0, QColor(200, 230, 245));
    water.setColorAt(1, QColor(40, 190, 190));
    p.setBrush(water);
    p.drawRect(QRectF(0, 35, 120, 36));

    // A grey shore line on the right.
    QPainterPath shore;
    shore.moveTo(62, 36);
    shore.cubicTo(80, 34, 100, 40, 120, 38);
    shore.lineTo(120, 43);
    shore.cubicTo(100, 45, 82, 39, 62, 36);
    p.setBrush(QColor(150, 150, 150));
    p.drawPath(shore);
    return img;
}
