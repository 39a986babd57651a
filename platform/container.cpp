#include "container.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "colors.h"
#include "widgets.h"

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

Container::Container(QWidget* parent, std::uint32_t backColor)
    : QWidget(parent), m_back(vbColor(backColor)), m_drawing(m_back, paintSegments) {
    // Moves without a button must reach the handlers too: the eraser cursor follows the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

namespace {
// Containers with changed elements, and whether a repaint has been asked for since they changed.
std::vector<Container*> g_changed;
bool g_asked = false;
} // namespace

Container::~Container() {
    // Elements are owned by the window class; make sure none calls back into a dead container.
    m_stack.clear();
    m_changed.clear();
    std::erase(g_changed, this);
}

void Container::attach(Element* e) {
    m_stack.push_back(e);
}

void Container::detach(Element* e) {
    std::erase(m_stack, e);
    std::erase(m_changed, e);
}

void Container::changed(Element* e) {
    if (m_changed.empty())
        g_changed.push_back(this);
    m_changed.push_back(e);
    QWidget* w = window();
    if (m_watched != w) {
        // The window's update request comes before anything of it is repainted: settle there.
        if (m_watched)
            m_watched->removeEventFilter(this);
        w->installEventFilter(this);
        m_watched = w;
    }
    if (!g_asked) {
        g_asked = true;
        QCoreApplication::postEvent(w, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
}

void Container::settleChanges() {
    g_asked = false;
    const std::vector<Container*> containers = std::exchange(g_changed, {});
    for (Container* c : containers) {
        const std::vector<Element*> elements = std::exchange(c->m_changed, {});
        for (Element* e : elements) {
            e->m_pending = false;
            c->invalidate(e->changedArea());
            e->m_shown = QRegion();
        }
    }
}

bool Container::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::UpdateRequest && !g_changed.empty())
        settleChanges();
    return QWidget::eventFilter(watched, event);
}

void Container::setStacking(std::initializer_list<Element*> topToBottom) {
    std::vector<Element*> named(topToBottom.begin(), topToBottom.end());
    std::reverse(named.begin(), named.end());
    std::vector<Element*> rest;
    for (Element* e : m_stack)
        if (std::find(named.begin(), named.end(), e) == named.end())
            rest.push_back(e);
    rest.insert(rest.end(), named.begin(), named.end());
    m_stack = std::move(rest);
    update();
}

void Container::sendToBack(Element* element) {
    std::erase(m_stack, element);
    m_stack.insert(m_stack.begin(), element);
}

void Container::invalidate(const QRegion& region) {
    if (!region.isEmpty())
        update(region.translated(m_origin));
}

void Container::setPictureOrigin(QPoint origin) {
    if (origin == m_origin)
        return;
    m_origin = origin;
    update();
}

void Container::ensureSurface() const {
    const qreal dpr = devicePixelRatioF();
    const QSize device(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    if (!m_surface.isNull() && m_surface.size() == device && m_surface.devicePixelRatio() == dpr)
        return;
    m_surface = QImage(device, QImage::Format_RGB32);
    m_surface.setDevicePixelRatio(dpr);
    // What was drawn is drawn again at the new size or scale, as sharp as it was drawn first.
    m_drawing.replay(m_surface);
}

void Container::resizeEvent(QResizeEvent*) {
    if (!m_surface.isNull())
        ensureSurface();
}

namespace {

// Joins the pieces of a region into fewer rectangles, as long as each join wastes at most slack
// pixels: every rectangle costs a pass over the elements. A joined box may reach over pieces of
// other boxes; each box keeps the pieces it was made of, and only those are shown from it.
struct Cover {
    QRect box;
    std::vector<QRect> pieces;
};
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

} // namespace

void Container::paintEvent(QPaintEvent* event) {
    if (!m_surface.isNull())
        ensureSurface();
    QRegion region = event->region();
    if (!m_origin.isNull()) {
        // Full screen: the strips above and left of the picture are the back colour; the rest of the
        // widget is the content, moved by the origin.
        const QRect content = rect().adjusted(m_origin.x(), m_origin.y(), 0, 0);
        const QRegion margin = region - content;
        if (!margin.isEmpty()) {
            QPainter p(this);
            for (const QRect& r : margin)
                p.fillRect(r, m_back);
        }
        region = (region & content).translated(-m_origin);
    }
    if (region.isEmpty())
        return;
    m_paintedArea += [&] {
        qint64 a = 0;
        for (const QRect& r : region)
            a += qint64(r.width()) * r.height();
        return a;
    }();

    const qreal dpr = devicePixelRatioF();
    const auto device = [dpr](const QRect& r) {
        return QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr);
    };
    const auto compose = [&](QPainter& cp, const QRect& part) {
        cp.setClipRect(part);
        const QRectF area(part);
        for (const Element* e : m_stack)
            if (e->visible() && e->touches(area))
                e->paint(cp, area);
    };
    // On a scale that is not whole, a rectangle's edge can fall on the centre of a device pixel.
    // The clip then takes that pixel in and a copied image leaves it out, so the pixel would keep
    // what it showed before. Copies of whole device pixels leave nothing out; where the container
    // lies between device pixels, copies reach a pixel further and the clip keeps them to the
    // rectangle. At the container's own edge, the last device pixel is only partly its own.
    const bool whole = dpr == std::floor(dpr);
    const QSize size(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    const auto pixels = [&](const QRect& r) { return device(r).toAlignedRect() & QRect(QPoint(0, 0), size); };
    const auto logical = [dpr](const QRect& d) {
        return QRectF(d.x() / dpr, d.y() / dpr, d.width() / dpr, d.height() / dpr);
    };
    const auto reach = [&](const QRect& r) { return whole ? r : r.adjusted(-1, -1, 1, 1) & rect(); };
    const auto under = [&](QPainter& cp, const QRect& r) {
        const QRect d = pixels(r);
        if (m_surface.isNull())
            cp.fillRect(logical(d), m_back);
        else
            cp.drawImage(logical(d), m_surface, QRectF(d));
    };
    const QPoint at = mapTo(window(), QPoint(0, 0)) + m_origin;
    const bool onDevicePixels =
        std::floor(at.x() * dpr) == at.x() * dpr && std::floor(at.y() * dpr) == at.y() * dpr;
    if (region.rectCount() == 1 && onDevicePixels) {
        // One rectangle is already a plain clip: paint in place (the start-up paint, the pen). On a
        // scale that is not whole, a container that starts between device pixels is composed on
        // its own pixels first, as below, and its lines keep their places.
        QPainter p(this);
        p.translate(m_origin);
        const QRect r = region.boundingRect();
        p.setClipRect(r);
        under(p, r);
        compose(p, r);
        return;
    }

    // Painting under a clip of many pieces sends every fill through the raster engine's span
    // machinery. So the picture is composed in an image of our own, a few rectangles at a time under
    // a plain rectangular clip, and copied out piece by piece, each piece again a plain rectangle.
    // The image is made at the first such repaint, at the container's size: composed anywhere else,
    // dashes and the ends of crisp lines fall on other pixels.
    if (m_composite.size() != size || m_composite.devicePixelRatio() != dpr) {
        m_composite = QImage(size, QImage::Format_RGB32);
        m_composite.setDevicePixelRatio(dpr);
    }
    // Each box is composed and its own pieces copied out before the next box is composed: a box can
    // reach over another's pieces, and painting the elements there twice would blend their smoothed
    // edges twice.
    QPainter cp(&m_composite);
    QPainter p(this);
    for (const Cover& c : cover(region, 1024)) {
        if (whole) {
            // The surface is needed only where the region asks: what the elements paint beyond it,
            // in the box they are composed in, is never copied out.
            cp.setClipping(false);
            for (const QRect& r : c.pieces)
                under(cp, r);
            compose(cp, c.box);
        } else {
            // A container that starts between device pixels is copied out with an offset of a
            // fraction of a pixel, so a copy may sample the image a pixel beyond its rectangle:
            // the box is composed whole a pixel further.
            const QRect wider = reach(c.box);
            cp.setClipRect(wider);
            under(cp, wider);
            compose(cp, wider);
        }
        for (const QRect& r : c.pieces) {
            p.setClipRect(r.translated(m_origin));
            if (onDevicePixels) {
                const QRect d = pixels(r);
                p.drawImage(logical(d).translated(m_origin), m_composite, QRectF(d));
            } else {
                copyToNearestPixels(p, QPointF(m_origin), m_composite, pixels(reach(r)));
            }
        }
    }
}

void Container::ClearDrawing() {
    ensureSurface();
    m_drawing.addWipe();
    m_surface.fill(m_back);
    update();
}

void Container::DrawSegment(float x1, float y1, float x2, float y2, const QColor& color) {
    ensureSurface();
    const Segment s{x1, y1, x2, y2, color.rgb(), std::uint16_t(std::clamp(m_drawWidth, 0, 0xFFFF))};
    m_drawing.addSegment(s, m_surface);
    {
        QPainter p(&m_surface);
        paintSegments(p, &s, 1);
    }
    const qreal pad = m_drawWidth / 2.0 + 2;
    invalidate(
        QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized().adjusted(-pad, -pad, pad, pad).toAlignedRect());
}

void Container::repaintDrawing() {
    ensureSurface();
    m_drawing.replay(m_surface);
    update();
}

bool Container::UndoDrawing() {
    if (!m_drawing.undo())
        return false;
    repaintDrawing();
    return true;
}

bool Container::RedoDrawing() {
    if (!m_drawing.redo())
        return false;
    repaintDrawing();
    return true;
}

bool Container::overLabel(QPointF pos) const {
    pos -= QPointF(m_origin); // widget to content pixels
    return std::any_of(m_stack.begin(), m_stack.end(),
                       [&](const Element* e) { return e->blocksMouse() && e->contains(pos); });
}

QPointF Container::localPos(const QMouseEvent* event) const {
    // Qt gives a widget its position rounded to whole pixels; the window position keeps the fraction
    // (scaled screens, tablets, touch). Use it where the two agree, that is for events from the window.
    const QPointF local = event->position();
    const QPointF fromWindow = event->scenePosition() - QPointF(mapTo(window(), QPoint(0, 0)));
    if (std::abs(fromWindow.x() - local.x()) <= 0.5 && std::abs(fromWindow.y() - local.y()) <= 0.5)
        return fromWindow - QPointF(m_origin);
    return local - QPointF(m_origin);
}

bool Container::overChild(QPointF pos) const {
    // A move or an ignored press over a child control reaches its parent only by propagation.
    return childAt(pos.toPoint()) != nullptr;
}

MouseArgs Container::args(const QMouseEvent* event, int button) const {
    const Qt::KeyboardModifiers m = event->modifiers();
    const int shift =
        (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
    const QPointF pos = localPos(event);
    return {button, shift, float(pos.x()), float(pos.y())};
}

namespace {
int buttonCode(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}
int buttonsCode(Qt::MouseButtons bs) {
    return (bs & Qt::LeftButton ? 1 : 0) | (bs & Qt::RightButton ? 2 : 0) | (bs & Qt::MiddleButton ? 4 : 0);
}
} // namespace

void Container::mousePressEvent(QMouseEvent* event) {
    const int button = buttonCode(event->button());
    if (button == 1)
        m_drawing.endStroke(); // a stroke runs from a press to a release
    if (!m_captured && (overLabel(event->position()) || overChild(event->position())))
        m_pressOnLabel = true; // the label or control takes this press and everything up to its release
    if (m_pressOnLabel || button == 0)
        return;
    m_captured = true;
    if (MouseDown)
        MouseDown(args(event, button));
}

void Container::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void Container::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressOnLabel || (!m_captured && (overLabel(event->position()) || overChild(event->position()))))
        return;
    if (MouseMove)
        MouseMove(args(event, buttonsCode(event->buttons())));
}

void Container::mouseReleaseEvent(QMouseEvent* event) {
    m_drawing.endStroke();
    const bool anyHeld = buttonsCode(event->buttons()) != 0;
    if (m_pressOnLabel) {
        m_pressOnLabel = anyHeld;
        return;
    }
    const int button = buttonCode(event->button());
    m_captured = anyHeld;
    if (button != 0 && MouseUp)
        MouseUp(args(event, button));
}

// ---- PictureBox

PictureBox::PictureBox(QWidget* parent, const Design& d)
    : QWidget(parent), m_client(new Container(this, d.back)), DrawWidth(m_client->DrawWidth) {
    setGeometry(d.left, d.top, d.width, d.height);
    m_client->setGeometry(2, 2, d.width - 4, d.height - 4);
    m_client->DrawWidth = d.drawWidth;
    m_client->installEventFilter(this);
}

// The keyboard focus of the client is shown on the edge around it, which no run and no pen draws
// on; only the edge is repainted when it comes or goes.
bool PictureBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update(QRegion(rect()) - QRegion(m_client->geometry()));
    return QWidget::eventFilter(watched, event);
}

void PictureBox::paintEvent(QPaintEvent*) {
    // The classic 3-D sunken edge: dark grey and black above and left, white and light grey below and right.
    // Not qDrawWinPanel: it draws the same at scale 1, but under a scale factor it draws each shade one
    // device pixel thin, where this edge grows with the window.
    QPainter p(this);
    const int w = width(), h = height();
    // As on the other controls, the mark shows once the keyboard has moved the focus, so the window
    // opens with its sunken edge although the client has the focus then.
    if (m_client->hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange) &&
        !FocusMarksHidden::active()) {
        // The focus mark: the whole edge in the selection colour, as wide as the sunken edge.
        const QColor mark = palette().color(QPalette::Active, QPalette::Highlight);
        p.fillRect(0, 0, w, 2, mark);
        p.fillRect(0, h - 2, w, 2, mark);
        p.fillRect(0, 2, 2, h - 4, mark);
        p.fillRect(w - 2, 2, 2, h - 4, mark);
        return;
    }
    p.setPen(QColor(160, 160, 160));
    p.drawLine(0, 0, w - 2, 0);
    p.drawLine(0, 0, 0, h - 2);
    p.setPen(QColor(105, 105, 105));
    p.drawLine(1, 1, w - 3, 1);
    p.drawLine(1, 1, 1, h - 3);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.setPen(QColor(227, 227, 227));
    p.drawLine(1, h - 2, w - 2, h - 2);
    p.drawLine(w - 2, 1, w - 2, h - 2);
}

} // namespace platform
