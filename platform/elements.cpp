#include "elements.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "container.h"
#include "runtime.h"

namespace platform {

// ---- Element

Element::Element(Container* container) : m_container(container) { m_container->attach(this); }

Element::~Element() { m_container->detach(this); }

void Element::setVisible(bool v) {
    if (m_visible == v)
        return;
    const QRegion before = m_visible ? damage() : QRegion();
    m_visible = v;
    invalidate(before);
}

void Element::invalidate(const QRegion& before) {
    m_container->invalidate(m_visible ? before.united(damage()) : before);
}

namespace {
QRect padded(const QRectF& r, qreal pad) { return r.adjusted(-pad, -pad, pad, pad).toAlignedRect(); }
} // namespace

// ---- Line

Line::Line(Container* container, const Design& d)
    : Element(container), m_x1(d.x1), m_y1(d.y1), m_x2(d.x2), m_y2(d.y2), m_color(vbColor(d.color)),
      m_width(d.width), m_style(d.style) {}

Line* Line::clone() const {
    auto* copy = new Line(container(), {m_x1, m_y1, m_x2, m_y2, 0, m_width, m_style});
    copy->m_color = m_color;
    copy->setVisible(false);
    // Copies go to the bottom of the stack: the grid must not hide the overlays that stop on it
    // at every five minutes, while the wide axes keep their place above them.
    container()->sendToBack(copy);
    return copy;
}

QRectF Line::boundingRect() const {
    const qreal pad = m_width / 2.0 + 1;
    return QRectF(QPointF(std::min(m_x1, m_x2), std::min(m_y1, m_y2)), QPointF(std::max(m_x1, m_x2), std::max(m_y1, m_y2)))
        .adjusted(-pad, -pad, pad, pad);
}

QRegion Line::damage() const {
    const qreal pad = m_width / 2.0 + 2;
    const qreal dx = m_x2 - m_x1, dy = m_y2 - m_y1;
    const qreal len = std::hypot(dx, dy);
    // A long slanted line would damage its whole bounding box; cover it with short pieces instead.
    constexpr qreal piece = 24;
    if (dx == 0 || dy == 0 || len <= piece)
        return padded(QRectF(QPointF(m_x1, m_y1), QPointF(m_x2, m_y2)).normalized(), pad);
    const int n = int(std::ceil(len / piece));
    QRegion r;
    for (int i = 0; i < n; ++i) {
        const QPointF a(m_x1 + dx * i / n, m_y1 + dy * i / n);
        const QPointF b(m_x1 + dx * (i + 1) / n, m_y1 + dy * (i + 1) / n);
        r += padded(QRectF(a, b).normalized(), pad);
    }
    return r;
}

void Line::paint(QPainter& p) const {
    QPen pen(m_color, m_width, m_style == LineStyle::Dash ? Qt::DashLine : Qt::SolidLine,
             m_width > 1 ? Qt::RoundCap : Qt::SquareCap, Qt::RoundJoin);
    p.setPen(pen);
    // Axis-parallel lines stay crisp; only slanted ones (the traces) are smoothed.
    p.setRenderHint(QPainter::Antialiasing, m_x1 != m_x2 && m_y1 != m_y2);
    p.drawLine(QPointF(m_x1, m_y1), QPointF(m_x2, m_y2));
}

// ---- Shape

Shape::Shape(Container* container, const Design& d)
    : Element(container), m_left(d.left), m_top(d.top), m_width(d.width), m_height(d.height), m_kind(d.kind),
      m_filled(d.filled), m_fill(vbColor(d.fillColor)), m_bordered(d.bordered), m_border(vbColor(d.borderColor)) {}

QRectF Shape::figureRect() const {
    if (m_kind != ShapeKind::Circle)
        return QRectF(m_left, m_top, m_width, m_height);
    const qreal d = std::min(m_width, m_height);
    return QRectF(m_left + (m_width - d) / 2, m_top + (m_height - d) / 2, d, d);
}

QRectF Shape::boundingRect() const { return figureRect().adjusted(-1, -1, 1, 1); }

QRegion Shape::damage() const { return padded(figureRect(), 2); }

void Shape::paint(QPainter& p) const {
    p.setPen(m_bordered ? QPen(m_border, 1) : QPen(Qt::NoPen));
    p.setBrush(m_filled ? QBrush(m_fill) : QBrush(Qt::NoBrush));
    // The border lies inside the box, as a 1-pixel outline of its outer edge.
    const QRectF r = m_bordered ? figureRect().adjusted(0.5, 0.5, -0.5, -0.5) : figureRect();
    if (m_kind == ShapeKind::Circle) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawEllipse(r);
    } else {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawRect(r);
    }
}

// ---- Label

Label::Label(Container* container, const Design& d)
    : Element(container), m_left(d.left), m_top(d.top), m_caption(QString::fromUtf8(d.caption)),
      m_font(layoutFont(d.pt, d.bold)), m_back(vbColor(d.back)), m_fore(vbColor(d.fore)) {
    autoSize();
}

namespace {

// The layout was made for a face whose digits are half an em wide, whose blank is 0.32 em and whose
// ideographic blank is 0.68 em; the stand-in face is wider in all three. Laying those characters out
// at the layout face's advances keeps the minute numbers under their grid lines, the distance
// numbers clear of the axis and the header captions clear of their check boxes.
qreal referenceAdvance(QChar c, qreal em) {
    if (c.isDigit() && c.unicode() < 0x80)
        return 0.5 * em;
    if (c == u' ')
        return 0.32 * em;
    if (c == QChar(0x3000))
        return 0.68 * em;
    return -1;
}

template <class Glyph>
qreal layOutCaption(const QString& caption, const QFont& font, Glyph&& glyph) {
    const QFontMetricsF fm(font);
    const qreal em = font.pixelSize();
    qreal x = 0;
    for (const QChar c : caption) {
        const qreal natural = fm.horizontalAdvance(c);
        const qreal advance = referenceAdvance(c, em);
        glyph(c, x, advance < 0 ? 1.0 : std::min<qreal>(1.0, advance / natural));
        x += advance < 0 ? natural : advance;
    }
    return x;
}

} // namespace

void Label::autoSize() {
    const QFontMetricsF fm(m_font);
    m_width = float(std::ceil(layOutCaption(m_caption, m_font, [](QChar, qreal, qreal) {})));
    m_height = float(std::ceil(fm.height()));
    m_cache = QPixmap();
}

void Label::setCaption(QString v) {
    if (v != m_caption)
        change([&] {
            m_caption = std::move(v);
            autoSize();
        });
}

QRectF Label::boundingRect() const { return QRectF(m_left, m_top, m_width, m_height); }

QRegion Label::damage() const { return padded(boundingRect(), 1); }

void Label::paint(QPainter& p) const {
    const qreal dpr = p.device()->devicePixelRatioF();
    if (m_cache.isNull() || m_cache.devicePixelRatio() != dpr) {
        m_cache = QPixmap(QSize(int(std::ceil(m_width * dpr)), int(std::ceil(m_height * dpr))));
        m_cache.setDevicePixelRatio(dpr);
        m_cache.fill(m_back);
        QPainter cp(&m_cache);
        cp.setFont(m_font);
        cp.setPen(m_fore);
        const qreal baseline = (m_height - QFontMetricsF(m_font).height()) / 2 + QFontMetricsF(m_font).ascent();
        layOutCaption(m_caption, m_font, [&](QChar c, qreal x, qreal squeeze) {
            if (c.isSpace())
                return;
            // Narrowed digits are drawn condensed rather than overlapping.
            cp.save();
            cp.translate(x, baseline);
            cp.scale(squeeze, 1);
            cp.drawText(QPointF(0, 0), QString(c));
            cp.restore();
        });
    }
    p.drawPixmap(QPointF(m_left, m_top), m_cache);
}

// ---- Image

Image::Image(Container* container, const Design& d, QImage picture)
    : Element(container), m_left(d.left), m_top(d.top), m_width(d.width), m_height(d.height),
      m_picture(std::move(picture)) {}

QRectF Image::boundingRect() const { return QRectF(m_left, m_top, m_width, m_height); }

QRegion Image::damage() const { return padded(boundingRect(), 1); }

void Image::paint(QPainter& p) const {
    const qreal dpr = p.device()->devicePixelRatioF();
    if (m_cache.isNull() || m_cache.devicePixelRatio() != dpr) {
        const QSize device(int(std::lround(m_width * dpr)), int(std::lround(m_height * dpr)));
        m_cache = QPixmap::fromImage(m_picture.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_cache.setDevicePixelRatio(dpr);
    }
    p.drawPixmap(QPointF(m_left, m_top), m_cache);
}

} // namespace platform
