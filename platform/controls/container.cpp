#include "container.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "colors.h"
#include "edges.h"
#include "widgets.h"

namespace platform {

Container::Container(QWidget* parent, std::uint32_t backColor)
    : QWidget(parent), m_back(vbColor(backColor)), m_canvas(this, m_back) {
    // Moves without a button must reach the handlers too: the eraser cursor follows the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

Container::~Container() {
    // Elements are owned by the window class; make sure none calls back into a dead container.
    m_zOrder.clear();
    ChangeBatch::instance().forget(this);
}

void Container::attach(Element* e) {
    m_zOrder.push_back(e);
}

void Container::detach(Element* e) {
    std::erase(m_zOrder, e);
    ChangeBatch::instance().forget(e);
}

void Container::changed(Element* e) {
    const bool first = ChangeBatch::instance().add(this, e);
    QWidget* w = window();
    if (m_watched != w) {
        // The window's update request comes before anything of it is repainted: settle there.
        if (m_watched)
            m_watched->removeEventFilter(this);
        w->installEventFilter(this);
        m_watched = w;
    }
    if (first)
        QCoreApplication::postEvent(w, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool Container::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::UpdateRequest && !ChangeBatch::instance().empty())
        ChangeBatch::instance().settle();
    return QWidget::eventFilter(watched, event);
}

void Container::setZOrder(std::initializer_list<Element*> topToBottom) {
    std::vector<Element*> named(topToBottom.begin(), topToBottom.end());
    std::reverse(named.begin(), named.end());
    std::vector<Element*> rest;
    for (Element* e : m_zOrder)
        if (std::find(named.begin(), named.end(), e) == named.end())
            rest.push_back(e);
    rest.insert(rest.end(), named.begin(), named.end());
    m_zOrder = std::move(rest);
    update();
}

void Container::lower(Element* element) {
    std::erase(m_zOrder, element);
    m_zOrder.insert(m_zOrder.begin(), element);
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

void Container::resizeEvent(QResizeEvent*) {
    if (m_canvas.made())
        m_canvas.surface();
}

void Container::paintEvent(QPaintEvent* event) {
    m_compositor.paint({this, m_canvas.madeSurface(), m_back, m_zOrder, m_origin}, event->region());
}

void Container::ClearDrawing() {
    m_canvas.clear();
    update();
}

void Container::DrawSegment(float x1, float y1, float x2, float y2, const QColor& color) {
    m_canvas.drawSegment({x1, y1, x2, y2, color.rgb(), std::uint16_t(std::clamp(m_drawWidth, 0, 0xFFFF))});
    const qreal pad = m_drawWidth / 2.0 + 2;
    invalidate(
        QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized().adjusted(-pad, -pad, pad, pad).toAlignedRect());
}

bool Container::UndoDrawing() {
    if (!m_canvas.undo())
        return false;
    update();
    return true;
}

bool Container::RedoDrawing() {
    if (!m_canvas.redo())
        return false;
    update();
    return true;
}

bool Container::overLabel(QPointF pos) const {
    pos -= QPointF(m_origin); // widget to content pixels
    return std::any_of(m_zOrder.begin(), m_zOrder.end(),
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
        m_canvas.endStroke(); // a stroke runs from a press to a release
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
    m_canvas.endStroke();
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
    drawSunkenEdge(p, w, h);
}

} // namespace platform
