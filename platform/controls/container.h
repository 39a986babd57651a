#pragma once
// A container is a client area: a back colour, a persistent drawing surface (canvas.h), drawn
// elements in z-order above it, and child widgets above those. It keeps the elements' order
// and routes the mouse to its handlers; compositor.h composes its repaints.
#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

#include "canvas.h"
#include "compositor.h"
#include "elements.h"
#include "property.h"

namespace platform {

struct MouseArgs {
    int button; // 1 left, 2 right, 4 middle; a move gives the held buttons or'ed together
    int shift;  // 1 shift, 2 ctrl, 4 alt
    float x, y; // container pixels, as delivered
};

class Container : public QWidget {
    Q_OBJECT
public:
    Container(QWidget* parent, std::uint32_t backColor);
    ~Container() override;

    QColor backColor() const { return m_back; }

    // The z-order, top first, as the layout lists it. Elements not named stay below, in creation order.
    void setZOrder(std::initializer_list<Element*> topToBottom);
    void lower(Element* element);
    const std::vector<Element*>& elements() const { return m_zOrder; } // bottom first

    // Canvas operations on the persistent surface.
    int drawWidth() const { return m_drawWidth; }
    void setDrawWidth(int w) { m_drawWidth = w; }
    Property<Container, int, &Container::drawWidth, &Container::setDrawWidth> DrawWidth{this};
    void ClearDrawing();
    void DrawSegment(float x1, float y1, float x2, float y2, const QColor& color);
    const QImage& surface() const { return m_canvas.surface(); }
    // Takes back the latest stroke or wipe, or brings back the latest taken back; false if none.
    bool UndoDrawing();
    bool RedoDrawing();
    const Drawing& drawing() const { return m_canvas.drawing(); }

    // Where the content's (0, 0) lies in the widget; the strips above and left of it show the back
    // colour. Child widgets are not moved.
    QPoint pictureOrigin() const { return m_origin; }
    void setPictureOrigin(QPoint origin);

    // Mouse handlers; events over a label or a child control (or with a press that began on one) are
    // not delivered.
    std::function<void(const MouseArgs&)> MouseDown, MouseMove, MouseUp;
    // An event as the handlers get it, for an event filter that watches them.
    MouseArgs args(const QMouseEvent* event, int button) const;

    // Called by elements.
    void attach(Element* e);
    void detach(Element* e);
    void invalidate(const QRegion& region);
    // An element is about to change: its repaint is worked out before the window's next repaint.
    void changed(Element* e);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend struct Probe; // seams.h
    bool overLabel(QPointF pos) const;
    bool overChild(QPointF pos) const;
    QPointF localPos(const QMouseEvent* event) const;

    QColor m_back;
    Compositor m_compositor;
    std::vector<Element*> m_zOrder;
    Canvas m_canvas;
    QObject* m_watched = nullptr; // the window whose repaints settle the changes first
    int m_drawWidth = 1;
    QPoint m_origin;
    bool m_pressOnLabel = false;
    bool m_captured = false;
};

// A picture box: a 2-pixel sunken border around a container client area.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    struct Design {
        int left, top, width, height;
        std::uint32_t back;
        int drawWidth;
    };
    PictureBox(QWidget* parent, const Design& d);
    Container* client() const { return m_client; }
    void ClearDrawing() { m_client->ClearDrawing(); }
    void DrawSegment(float x1, float y1, float x2, float y2, const QColor& c) {
        m_client->DrawSegment(x1, y1, x2, y2, c);
    }
    Container* operator->() const { return m_client; }
    operator Container*() const { return m_client; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Container* m_client;

public:
    decltype(Container::DrawWidth)& DrawWidth;
};

} // namespace platform
