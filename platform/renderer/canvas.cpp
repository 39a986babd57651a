#include "canvas.h"

#include <QPainter>
#include <QWidget>
#include <vector>

#include "devicepixels.h"

namespace platform {

namespace {

void paintSegments(QPainter& p, const Segment* s, std::size_t n) {
    // Replace the pixels beneath, with hard edges: the pen is a drawing tool, not a soft brush.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Without smoothing, lines of one pen drawn together set the same pixels as drawn one by one.
    // A segment of no length is a round dot as wide as the pen, the round ends of any stroke there;
    // drawLine paints nothing for it once the pen is wider than 1.
    std::vector<QLineF> lines;
    std::vector<QPointF> dots;
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        lines.clear();
        dots.clear();
        for (; j < n && s[j].color == s[i].color && s[j].width == s[i].width; ++j) {
            if (s[j].x1 == s[j].x2 && s[j].y1 == s[j].y2)
                dots.emplace_back(s[j].x1, s[j].y1);
            else
                lines.emplace_back(s[j].x1, s[j].y1, s[j].x2, s[j].y2);
        }
        p.setPen(QPen(QColor(s[i].color), s[i].width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLines(lines.data(), int(lines.size()));
        p.drawPoints(dots.data(), int(dots.size()));
        i = j;
    }
}

} // namespace

Canvas::Canvas(const QWidget* owner, QColor back)
    : m_owner(owner), m_back(back), m_drawing(back, paintSegments) {}

const QImage& Canvas::surface() const {
    const qreal dpr = drawnRatio(m_owner);
    const QSize device = coveringSize(m_owner->size(), dpr);
    if (!m_surface.isNull() && m_surface.size() == device && m_surface.devicePixelRatio() == dpr)
        return m_surface;
    m_surface = imageAtRatio(device, dpr);
    // What was drawn is drawn again at the new size or scale, as sharp as it was drawn first.
    m_drawing.replay(m_surface);
    return m_surface;
}

const QImage* Canvas::madeSurface() const {
    return made() ? &surface() : nullptr;
}

void Canvas::clear() {
    surface();
    m_drawing.addWipe();
    m_surface.fill(m_back);
}

void Canvas::drawSegment(const Segment& s) {
    surface();
    m_drawing.addSegment(s, m_surface);
    QPainter p(&m_surface);
    paintSegments(p, &s, 1);
}

void Canvas::replay() {
    surface();
    m_drawing.replay(m_surface);
}

bool Canvas::undo() {
    if (!m_drawing.undo())
        return false;
    replay();
    return true;
}

bool Canvas::redo() {
    if (!m_drawing.redo())
        return false;
    replay();
    return true;
}

} // namespace platform
