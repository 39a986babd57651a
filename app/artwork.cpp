// The program's icon; packaging/io.github.proportion_walk.svg draws the same picture for the icon theme.
#include <QPainter>
#include <QPainterPath>

#include "artwork.h"

QImage AppIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(size / 64.0, size / 64.0); // drawn on a 64-unit square

    // A tile in the window's green.
    p.setPen(QPen(QColor(40, 120, 40), 1.5));
    p.setBrush(QColor(192, 255, 192));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);

    QPainterPath tile;
    tile.addRoundedRect(QRectF(2.75, 2.75, 58.5, 58.5), 9.5, 9.5);
    p.setClipPath(tile);
    // The course strip, and the landscape at its far end.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(224, 224, 224));
    p.drawRect(QRectF(17, 28, 30, 25));
    p.drawImage(QRectF(6, 7, 52, 24), Landscape());
    p.setClipping(false);
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawLine(QPointF(32, 31), QPointF(32, 52));
    p.setPen(QPen(QColor(255, 0, 0), 2.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(17, 53), QPointF(47, 53));

    // P ahead of Q, as they are on the way.
    const auto walker = [&](QPointF centre, QColor fill, QColor border) {
        p.setPen(QPen(border, 1.5));
        p.setBrush(fill);
        p.drawEllipse(centre, 5.5, 5.5);
    };
    walker(QPointF(24.5, 38), QColor(255, 255, 0), QColor(128, 128, 0));
    walker(QPointF(39.5, 45), QColor(0, 255, 255), QColor(0, 0, 255));
    return img;
}
