#pragma once
// Program pixels against device pixels. A scale that is not whole puts some program pixels' edges
// inside a device pixel, and whatever is copied or cached there must be made with that in mind.
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace platform {

// Every program pixel is a whole number of device pixels.
inline bool wholeScale(qreal ratio) {
    return ratio == std::floor(ratio);
}

// How far a program coordinate lands from the nearest device pixel's edge, in device pixels.
inline qreal offDevicePixel(qreal v, qreal ratio) {
    return std::abs(v * ratio - std::round(v * ratio));
}

// The program point lies on a device pixel's corner.
inline bool onDevicePixels(QPoint at, qreal ratio) {
    return std::floor(at.x() * ratio) == at.x() * ratio && std::floor(at.y() * ratio) == at.y() * ratio;
}

// The device pixels that cover a program size, the last ones partly.
inline QSize coveringSize(QSizeF size, qreal ratio) {
    return QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
}

// An image or a pixmap of `device` pixels that paints at `ratio`.
inline QImage imageAtRatio(QSize device, qreal ratio, QImage::Format format = QImage::Format_RGB32) {
    QImage image(device, format);
    image.setDevicePixelRatio(ratio);
    return image;
}
inline QPixmap pixmapAtRatio(QSize device, qreal ratio) {
    QPixmap pixmap(device);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}
// A picture stretched to a program size: to the nearest device pixels, as its own size would round.
inline QPixmap stretchedAtRatio(const QImage& picture, QSizeF size, qreal ratio) {
    const QSize device(int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio)));
    QPixmap pixmap =
        QPixmap::fromImage(picture.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// The ratio a widget's own images are drawn at: never below 1, since a window below 1 is drawn at 1
// and shown shrunk (shrunkview.h).
inline qreal drawnRatio(const QWidget* w) {
    return std::max<qreal>(1, w->devicePixelRatioF());
}

} // namespace platform
