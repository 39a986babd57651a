#pragma once
// Drawn elements: lines, shapes, labels and images. They have no window of their own; their
// container paints them over its drawing surface and under its child widgets. Every place and
// size is a 32-bit float, and a property read gives back exactly the value written.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QString>
#include <cstdint>
#include <optional>

#include "property.h"

class QPainter;

namespace platform {

class Container;

class Element {
public:
    explicit Element(Container* container);
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    Container* container() const { return m_container; }

    bool visible() const { return m_visible; }
    void setVisible(bool v);
    Property<Element, bool, &Element::visible, &Element::setVisible> Visible{this};

    // The element's footprint: what painting it touches, in container pixels, padded by its stroke.
    virtual QRegion footprint() const = 0;
    virtual QRectF boundingRect() const = 0;
    // Whether painting the element can change a pixel of area; a cheap test to skip it.
    virtual bool touches(const QRectF& area) const {
        return QRectF(boundingRect().toAlignedRect()).intersects(area);
    }
    // Paints the element where it meets area; the painter is clipped to area, and what lies
    // outside it may be left out.
    virtual void paint(QPainter& p, const QRectF& area) const = 0;
    // Labels keep mouse events from reaching their container.
    virtual bool blocksMouse() const { return false; }
    bool contains(QPointF pos) const { return m_visible && boundingRect().contains(pos); }

    // The damage of the changes since the last repaint: the union of the footprint the element had
    // on the screen and the one it has now. Called by the change batch before the window repaints.
    virtual QRegion damage() const;

protected:
    // Applies a change; the repaint it needs is worked out once, before the next repaint, from what
    // the screen shows and what the element is then, however many properties were set between.
    template <class F> void change(F&& apply) {
        willChange();
        apply();
    }
    // Stores a new value; an unchanged value repaints nothing.
    template <class T> void set(T& field, T v) {
        if (field != v)
            change([&] { field = v; });
    }
    void willChange();
    // What the screen shows of the element, taken before its first change since the last repaint.
    virtual void rememberShown();

private:
    friend class ChangeBatch;
    Container* m_container;
    bool m_visible = true;
    bool m_pending = false; // changed since the container last worked out its repaint
    QRegion m_shown;        // its footprint on the screen then
};

enum class LineStyle : std::uint8_t { Solid = 1, Dash = 2 };

class Line : public Element {
public:
    struct Design {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::uint32_t color = 0x00000000;
        int width = 1;
        LineStyle style = LineStyle::Solid;
    };
    Line(Container* container, const Design& d);

    float x1() const { return m_x1; }
    float y1() const { return m_y1; }
    float x2() const { return m_x2; }
    float y2() const { return m_y2; }
    int borderWidth() const { return m_width; }
    void setX1(float v) { set(m_x1, v); }
    void setY1(float v) { set(m_y1, v); }
    void setX2(float v) { set(m_x2, v); }
    void setY2(float v) { set(m_y2, v); }
    void setBorderWidth(int v) { set(m_width, v); }
    QColor borderColor() const { return m_color; }
    LineStyle borderStyle() const { return m_style; }

    Property<Line, float, &Line::x1, &Line::setX1> X1{this};
    Property<Line, float, &Line::y1, &Line::setY1> Y1{this};
    Property<Line, float, &Line::x2, &Line::setX2> X2{this};
    Property<Line, float, &Line::y2, &Line::setY2> Y2{this};
    Property<Line, int, &Line::borderWidth, &Line::setBorderWidth> BorderWidth{this};

    // A hidden copy with this line's current properties, in the same container.
    Line* clone() const;

    QRegion footprint() const override;
    QRectF boundingRect() const override;
    bool touches(const QRectF& area) const override;
    void paint(QPainter& p, const QRectF& area) const override;
    QRegion damage() const override;

protected:
    void rememberShown() override;

private:
    struct Shown {
        bool visible;
        float x1, y1, x2, y2;
        int width;
    } m_was{};
    // The directions the stretch by (X1, Y1) on the screen was drawn at, lo to hi, in radians.
    struct Start {
        bool known;
        qreal lo, hi;
    } m_start{};
    mutable bool m_grown = false; // the last damage left the stretch by the start as it was
    std::optional<QRegion> grownDamage() const;
    // The stretch of the line, as parameters 0..1 from (X1, Y1), whose stroke can reach r; false if none.
    bool stretchOver(const QRectF& r, qreal& t0, qreal& t1) const;
    float m_x1, m_y1, m_x2, m_y2;
    QColor m_color;
    int m_width;
    LineStyle m_style;
};

enum class ShapeKind : std::uint8_t { Rectangle = 0, Circle = 3 };

class Shape : public Element {
public:
    struct Design {
        float left = 0, top = 0, width = 0, height = 0;
        ShapeKind kind = ShapeKind::Rectangle;
        bool filled = false; // FillStyle solid, else transparent
        std::uint32_t fillColor = 0x00000000;
        bool bordered = true; // BorderStyle 1, else 0
        std::uint32_t borderColor = 0x00000000;
    };
    Shape(Container* container, const Design& d);

    float left() const { return m_left; }
    float top() const { return m_top; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    void setLeft(float v) { set(m_left, v); }
    void setTop(float v) { set(m_top, v); }
    void setWidth(float v) { set(m_width, v); }
    void setHeight(float v) { set(m_height, v); }
    Property<Shape, float, &Shape::left, &Shape::setLeft> Left{this};
    Property<Shape, float, &Shape::top, &Shape::setTop> Top{this};
    Property<Shape, float, &Shape::width, &Shape::setWidth> Width{this};
    Property<Shape, float, &Shape::height, &Shape::setHeight> Height{this};

    ShapeKind kind() const { return m_kind; }
    // The area painted: the box, or for a circle the centred disc of diameter min(Width, Height).
    QRectF figureRect() const;

    QRegion footprint() const override;
    QRectF boundingRect() const override;
    void paint(QPainter& p, const QRectF& area) const override;

private:
    float m_left, m_top, m_width, m_height;
    ShapeKind m_kind;
    bool m_filled;
    QColor m_fill;
    bool m_bordered;
    QColor m_border;
};

class Label : public Element {
public:
    struct Design {
        float left = 0, top = 0;
        std::uint32_t back = 0x00FFFFFF;
        std::uint32_t fore = 0x00000000;
        const char* caption = "";
        double pt = 12;
        bool bold = false;
    };
    Label(Container* container, const Design& d);

    float left() const { return m_left; }
    float top() const { return m_top; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    QString caption() const { return m_caption; }
    void setLeft(float v) { set(m_left, v); }
    void setTop(float v) { set(m_top, v); }
    void setCaption(QString v);
    Property<Label, float, &Label::left, &Label::setLeft> Left{this};
    Property<Label, float, &Label::top, &Label::setTop> Top{this};
    Property<Label, QString, &Label::caption, &Label::setCaption> Caption{this};

    QFont font() const { return m_font; }
    QColor backColor() const { return m_back; }
    QColor foreColor() const { return m_fore; }

    QRegion footprint() const override;
    QRectF boundingRect() const override;
    void paint(QPainter& p, const QRectF& area) const override;
    bool blocksMouse() const override { return true; }

private:
    void autoSize();
    float m_left, m_top, m_width = 0, m_height = 0;
    QString m_caption;
    QFont m_font;
    QColor m_back, m_fore;
    // The caption is laid out once per change, not on every paint.
    mutable QPixmap m_cache;
};

class Image : public Element {
public:
    struct Design {
        float left = 0, top = 0, width = 0, height = 0;
    };
    Image(Container* container, const Design& d, QImage picture);

    float left() const { return m_left; }
    float top() const { return m_top; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    const QImage& picture() const { return m_picture; }

    QRegion footprint() const override;
    QRectF boundingRect() const override;
    void paint(QPainter& p, const QRectF& area) const override;

private:
    float m_left, m_top, m_width, m_height;
    QImage m_picture;
    mutable QPixmap m_cache; // stretched once per device pixel ratio
};

} // namespace platform
