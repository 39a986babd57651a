#pragma once
// How a container's picture reaches the screen.
//  1. A property set on an element records what the screen shows of it, once, and puts the element on
//     the change batch (`ChangeBatch`); nothing is repainted yet.
//  2. The window's next update request settles the batch first: each changed element's damage, the
//     union of its old and new footprint (`elements.cpp` has those rules), is invalidated. The canvas
//     operations invalidate at once: a pen segment its padded box, a wipe or an undo the container.
//  3. Qt sums what was invalidated and calls `Container::paintEvent` with that region, which hands it
//     here with the drawing surface, the back colour and the elements in z-order.
//  4. `paintMargin` fills the strips a full-screen origin leaves; then one of two paths:
//     `paintInPlace`, one rectangle on device pixels, painted under a plain clip; or `paintComposed`,
//     where `cover()` joins the pieces into a few boxes, each composed in an image of the container's
//     size (surface, then elements bottom first) and its own pieces copied out before the next box.
//  5. Qt paints the child widgets above, and flushes the window's backing store to the screen.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <utility>
#include <vector>

class QWidget;

namespace platform {

class Container;
class Element;

// The elements changed since the window's last repaint, in every container: their repaints are worked
// out together, once, when the window's next update request comes (step 2 above). There is one batch,
// as there is one user-interface thread.
class ChangeBatch {
public:
    static ChangeBatch& instance();
    // True for the first change since the batch last settled: then the window's update is to be asked for.
    bool add(Container* container, Element* element);
    void forget(const Element* element);
    void forget(const Container* container);
    bool empty() const { return m_changed.empty(); }
    // Invalidates the damage of every changed element.
    void settle();

private:
    std::vector<std::pair<Container*, Element*>> m_changed; // in the order of their first change
    bool m_asked = false; // an update request has been posted since the last settle
};

// Joins the pieces of a region into fewer rectangles, as long as each join wastes at most slack
// pixels: every rectangle costs a pass over the elements. A joined box may reach over pieces of
// other boxes; each box keeps the pieces it was made of, and only those are shown from it.
struct Cover {
    QRect box;
    std::vector<QRect> pieces;
};
// A 32 × 32 block: about what one more pass over the elements and one more copy cost.
constexpr qint64 kCoverSlack = 1024;
std::vector<Cover> cover(const QRegion& region, qint64 slack = kCoverSlack);

// A moved child widget repainted where it lands rather than copied there in the backing store: the
// tags move every frame and get a new text with it, so the copy (in the image and again on the
// display server) is thrown away. Before the first widget moves.
void repaintMovedWidgets();

class Compositor {
public:
    // What one repaint of a container is made of.
    struct Scene {
        QWidget* widget;
        const QImage* surface; // null: nothing is drawn, the back colour shows
        QColor back;
        const std::vector<Element*>& elements; // bottom first
        QPoint origin;                         // where the content's (0, 0) lies in the widget
    };
    // Repaints `region` of the widget, in widget pixels.
    void paint(const Scene& scene, const QRegion& region);

    // What was asked to be repainted, in content pixels, summed since the last reset.
    qint64 paintedArea() const { return m_paintedArea; }
    void resetPaintedArea() { m_paintedArea = 0; }

private:
    class Pass;
    QRegion paintMargin(const Scene& scene, const QRegion& region) const;
    void paintInPlace(const Pass& pass, const QRect& r) const;
    void paintComposed(const Pass& pass, const QRegion& region);

    QImage m_composite; // where a repaint of many pieces is composed
    qint64 m_paintedArea = 0;
};

} // namespace platform
