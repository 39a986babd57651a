#include "compositor.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

#include "container.h"
#include "devicepixels.h"
#include "elements.h"

namespace platform {

namespace {

// Copies `source`, device pixels of an image whose corner lies at `corner` on the painter, each
// onto the device pixel its centre falls in, with no sampling at all. Qt's own copy of a source and
// target that start between device pixels samples them: under a clip Qt 6.8 takes other rows and
// columns than 6.4, and 6.4 leaves out the last column at some scales.
void copyToNearestPixels(QPainter& p, QPointF corner, const QImage& image, const QRect& source) {
    const QTransform t = p.deviceTransform();
    const QPointF at = t.map(corner);
    const QPointF shift(std::floor(at.x() + 0.5), std::floor(at.y() + 0.5));
    p.save();
    p.setWorldTransform(t.inverted(), true); // the painter's own device pixels
    p.drawImage(QRectF(source).translated(shift), image, QRectF(source));
    p.restore();
}

} // namespace

ChangeBatch& ChangeBatch::instance() {
    static ChangeBatch batch;
    return batch;
}

bool ChangeBatch::add(Container* container, Element* element) {
    m_changed.emplace_back(container, element);
    return !std::exchange(m_asked, true);
}

void ChangeBatch::forget(const Element* element) {
    std::erase_if(m_changed, [&](const auto& c) { return c.second == element; });
    // The request may have gone with its window: the next change asks again.
    if (m_changed.empty())
        m_asked = false;
}

void ChangeBatch::forget(const Container* container) {
    std::erase_if(m_changed, [&](const auto& c) { return c.first == container; });
    if (m_changed.empty())
        m_asked = false;
}

void ChangeBatch::settle() {
    m_asked = false;
    for (const auto& [container, element] : std::exchange(m_changed, {})) {
        element->m_pending = false;
        container->invalidate(element->damage());
        element->m_shown = QRegion();
    }
}

void repaintMovedWidgets() {
    // Qt's own switch, read once at the first move; a value set from outside is kept.
    if (!qEnvironmentVariableIsSet("QT_NO_FAST_MOVE"))
        qputenv("QT_NO_FAST_MOVE", "1");
}

std::vector<Cover> cover(const QRegion& region, qint64 slack) {
    const auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
    std::vector<Cover> out;
    for (const QRect& piece : region) {
        Cover cur{piece, {piece}};
        for (bool joined = true; joined;) {
            joined = false;
            for (std::size_t i = 0; i < out.size(); ++i) {
                const QRect both = cur.box | out[i].box;
                if (area(both) <= area(cur.box) + area(out[i].box) + slack) {
                    cur.box = both;
                    cur.pieces.insert(cur.pieces.end(), out[i].pieces.begin(), out[i].pieces.end());
                    out.erase(out.begin() + std::ptrdiff_t(i));
                    joined = true;
                    break;
                }
            }
        }
        out.push_back(std::move(cur));
    }
    return out;
}

// One repaint's view of the container's pixels against the device's.
//
// On a scale that is not whole, a rectangle's edge can fall on the centre of a device pixel.
// The clip then takes that pixel in and a copied image leaves it out, so the pixel would keep
// what it showed before. Copies of whole device pixels leave nothing out; where the container
// lies between device pixels, copies reach a pixel further and the clip keeps them to the
// rectangle. At the container's own edge, the last device pixel is only partly its own.
class Compositor::Pass {
public:
    explicit Pass(const Scene& s)
        : scene(s), dpr(drawnRatio(s.widget)), whole(wholeScale(dpr)),
          size(coveringSize(s.widget->size(), dpr)),
          onPixels(onDevicePixels(s.widget->mapTo(s.widget->window(), QPoint(0, 0)) + s.origin, dpr)) {}

    QRectF device(const QRect& r) const {
        return QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr);
    }
    QRect pixels(const QRect& r) const { return device(r).toAlignedRect() & QRect(QPoint(0, 0), size); }
    QRectF logical(const QRect& d) const {
        return QRectF(d.x() / dpr, d.y() / dpr, d.width() / dpr, d.height() / dpr);
    }
    QRect reach(const QRect& r) const { return whole ? r : r.adjusted(-1, -1, 1, 1) & scene.widget->rect(); }

    // The surface, or the back colour, under r's device pixels.
    void under(QPainter& p, const QRect& r) const {
        const QRect d = pixels(r);
        if (!scene.surface)
            p.fillRect(logical(d), scene.back);
        else
            p.drawImage(logical(d), *scene.surface, QRectF(d));
    }
    // The elements over part, bottom first.
    void elements(QPainter& p, const QRect& part) const {
        p.setClipRect(part);
        const QRectF area(part);
        for (const Element* e : scene.elements)
            if (e->visible() && e->touches(area))
                e->paint(p, area);
    }

    const Scene& scene;
    const qreal dpr;
    const bool whole;
    const QSize size; // the container in device pixels
    const bool onPixels;
};

void Compositor::paint(const Scene& scene, const QRegion& asked) {
    const QRegion region = paintMargin(scene, asked);
    if (region.isEmpty())
        return;
    for (const QRect& r : region)
        m_paintedArea += qint64(r.width()) * r.height();
    const Pass pass(scene);
    if (region.rectCount() == 1 && pass.onPixels)
        paintInPlace(pass, region.boundingRect());
    else
        paintComposed(pass, region);
}

// Full screen: the strips above and left of the picture are the back colour; the rest of the widget
// is the content, moved by the origin. Gives what is left to paint, in content pixels.
QRegion Compositor::paintMargin(const Scene& scene, const QRegion& region) const {
    if (scene.origin.isNull())
        return region;
    const QRect content = scene.widget->rect().adjusted(scene.origin.x(), scene.origin.y(), 0, 0);
    const QRegion margin = region - content;
    if (!margin.isEmpty()) {
        QPainter p(scene.widget);
        for (const QRect& r : margin)
            p.fillRect(r, scene.back);
    }
    return (region & content).translated(-scene.origin);
}

// One rectangle is already a plain clip: paint in place (the start-up paint, the pen). On a scale that
// is not whole, a container that starts between device pixels is composed on its own pixels first,
// as in paintComposed, and its lines keep their places.
void Compositor::paintInPlace(const Pass& pass, const QRect& r) const {
    QPainter p(pass.scene.widget);
    p.translate(pass.scene.origin);
    p.setClipRect(r);
    pass.under(p, r);
    pass.elements(p, r);
}

// Painting under a clip of many pieces sends every fill through the raster engine's span machinery.
// So the picture is composed in an image of our own, a few rectangles at a time under a plain
// rectangular clip, and copied out piece by piece, each piece again a plain rectangle. The image is
// made at the first such repaint, at the container's size: composed anywhere else, dashes and the ends
// of crisp lines fall on other pixels.
void Compositor::paintComposed(const Pass& pass, const QRegion& region) {
    if (m_composite.size() != pass.size || m_composite.devicePixelRatio() != pass.dpr)
        m_composite = imageAtRatio(pass.size, pass.dpr);
    const QPoint origin = pass.scene.origin;
    // Each box is composed and its own pieces copied out before the next box is composed: a box can
    // reach over another's pieces, and painting the elements there twice would blend their smoothed
    // edges twice.
    QPainter cp(&m_composite);
    QPainter p(pass.scene.widget);
    for (const Cover& c : cover(region)) {
        if (pass.whole) {
            // The surface is needed only where the region asks: what the elements paint beyond it,
            // in the box they are composed in, is never copied out.
            cp.setClipping(false);
            for (const QRect& r : c.pieces)
                pass.under(cp, r);
            pass.elements(cp, c.box);
        } else {
            // A container that starts between device pixels is copied out with an offset of a
            // fraction of a pixel, so a copy may sample the image a pixel beyond its rectangle:
            // the box is composed whole a pixel further.
            const QRect wider = pass.reach(c.box);
            cp.setClipRect(wider);
            pass.under(cp, wider);
            pass.elements(cp, wider);
        }
        for (const QRect& r : c.pieces) {
            p.setClipRect(r.translated(origin));
            if (pass.onPixels) {
                const QRect d = pass.pixels(r);
                p.drawImage(pass.logical(d).translated(origin), m_composite, QRectF(d));
            } else {
                copyToNearestPixels(p, QPointF(origin), m_composite, pass.pixels(pass.reach(r)));
            }
        }
    }
}

} // namespace platform
