#include "elements.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "colors.h"
#include "container.h"
#include "devicepixels.h"
#include "fonts.h"

namespace platform {

// ---- Element

Element::Element(Container* container) : m_container(container) {
    m_container->attach(this);
}

Element::~Element() {
    m_container->detach(this);
}

void Element::setVisible(bool v) {
    if (m_visible == v)
        return;
    willChange();
    m_visible = v;
}

void Element::willChange() {
    if (m_pending)
        return;
    rememberShown();
    m_pending = true;
    m_container->changed(this);
}

void Element::rememberShown() {
    m_shown = m_visible ? footprint() : QRegion();
}

QRegion Element::damage() const {
    return m_visible ? m_shown.united(footprint()) : m_shown;
}

namespace {
QRect padded(const QRectF& r, qreal pad) {
    return r.adjusted(-pad, -pad, pad, pad).toAlignedRect();
}
qint64 area(const QRegion& region) {
    qint64 a = 0;
    for (const QRect& r : region)
        a += qint64(r.width()) * r.height();
    return a;
}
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
    container()->lower(copy);
    return copy;
}

QRectF Line::boundingRect() const {
    const qreal pad = m_width / 2.0 + 1;
    return QRectF(QPointF(std::min(m_x1, m_x2), std::min(m_y1, m_y2)),
                  QPointF(std::max(m_x1, m_x2), std::max(m_y1, m_y2)))
        .adjusted(-pad, -pad, pad, pad);
}

namespace {

// What a stroke from (x1, y1) to (x2, y2) padded by pad touches. A slanted line would damage its
// whole bounding box; it is covered row by row instead. The rows lie at fixed heights of the
// container, so the old and the new place of a moving trace share their rows and their union stays
// one rectangle a row: every rectangle costs a pass of the repaint and a request to the display server.
QRegion strokeRows(qreal x1, qreal y1, qreal x2, qreal y2, qreal pad) {
    const qreal dx = x2 - x1, dy = y2 - y1;
    if (dx == 0 || dy == 0)
        return padded(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), pad);
    constexpr int row = 16;
    const qreal top = std::min(y1, y2) - pad, bottom = std::max(y1, y2) + pad;
    const auto xAt = [&](qreal y) { return x1 + dx * std::clamp((y - y1) / dy, 0.0, 1.0); };
    std::vector<QRect> rows;
    for (int y = int(std::floor(top / row)) * row; y < bottom; y += row) {
        const qreal xa = xAt(y - pad), xb = xAt(y + row + pad);
        const int left = int(std::floor(std::min(xa, xb) - pad)),
                  right = int(std::ceil(std::max(xa, xb) + pad));
        const int y0 = std::max(y, int(std::floor(top))), y1r = std::min(y + row, int(std::ceil(bottom)));
        if (y1r > y0)
            rows.emplace_back(left, y0, right - left, y1r - y0);
    }
    QRegion r;
    r.setRects(rows.data(), int(rows.size()));
    return r;
}

} // namespace

QRegion Line::footprint() const {
    return strokeRows(m_x1, m_y1, m_x2, m_y2, m_width / 2.0 + 2);
}

void Line::rememberShown() {
    // The stretch by the start as the screen shows it: drawn at the directions it had since it was
    // last repainted whole, if the repaints since then grew the line only.
    const bool slanted = m_x1 != m_x2 && m_y1 != m_y2;
    const qreal dir = std::atan2(qreal(m_y2) - m_y1, qreal(m_x2) - m_x1);
    if (std::exchange(m_grown, false) && m_start.known)
        m_start = {true, std::min(m_start.lo, dir), std::max(m_start.hi, dir)};
    else
        m_start = {visible() && slanted, dir, dir};
    Element::rememberShown();
    m_was = {visible(), m_x1, m_y1, m_x2, m_y2, m_width};
}

// A smoothed trace that keeps its start and turns a little as it grows (the traces of the runs)
// changes only near its ends: from its start, the stroke lies within a 256th of a pixel of the one
// on the screen as far as the turn allows. Only the rest is damaged, on the old line and the new.
std::optional<QRegion> Line::grownDamage() const {
    const Shown& w = m_was;
    const bool slanted = m_x1 != m_x2 && m_y1 != m_y2 && w.x1 != w.x2 && w.y1 != w.y2;
    if (!m_start.known || !w.visible || !visible() || w.width != m_width || m_width <= 1 ||
        m_style != LineStyle::Solid || !slanted || w.x1 != m_x1 || w.y1 != m_y1)
        return std::nullopt;
    const qreal dx = qreal(m_x2) - m_x1, dy = qreal(m_y2) - m_y1;
    const qreal wx = qreal(w.x2) - w.x1, wy = qreal(w.y2) - w.y1;
    const qreal dir = std::atan2(dy, dx);
    const qreal turn = std::max(std::abs(dir - m_start.lo), std::abs(dir - m_start.hi));
    if (turn > 0.5)
        return std::nullopt;
    // In program pixels: at the full-screen scale on 4K a 81st of a device pixel, at 2.5 a 102nd; the
    // screen check at 2.5 found a pixel 9 levels off at a 64th.
    const qreal tolerance = 1.0 / 256;
    const qreal length = std::hypot(dx, dy), was = std::hypot(wx, wy);
    const qreal kept = std::min({turn > 0 ? tolerance / turn : length, length, was});
    const qreal pad = m_width / 2.0 + 2;
    // Short of half the line, the whole line is damaged instead: repainted, it starts afresh from the
    // direction it has now.
    if (kept < 4 * pad || kept < length / 2)
        return std::nullopt;
    m_grown = true;
    QRegion r = strokeRows(m_x1 + dx * kept / length, m_y1 + dy * kept / length, m_x2, m_y2, pad);
    r += strokeRows(w.x1 + wx * kept / was, w.y1 + wy * kept / was, w.x2, w.y2, pad);
    return r;
}

QRegion Line::damage() const {
    if (const std::optional<QRegion> grown = grownDamage())
        return *grown;
    // A crisp solid line that moved across itself (the time line, the guides beside the course), its
    // ends perhaps along (the guides on the graph), changes two thin strips along its edges, and
    // its round ends from where they were to where they are.
    const Shown& w = m_was;
    const bool vertical = m_x1 == m_x2 && w.x1 == w.x2 && m_y1 != m_y2 && w.y1 != w.y2;
    const bool horizontal = m_y1 == m_y2 && w.y1 == w.y2 && m_x1 != m_x2 && w.x1 != w.x2;
    if (!w.visible || !visible() || w.width != m_width || m_style != LineStyle::Solid ||
        !(vertical || horizontal))
        return Element::damage();
    const qreal half = m_width / 2.0;
    // Across: the old and the new place, a pixel beyond each edge; along: the line's ends with the
    // round-capped pieces drawn there.
    const qreal from = vertical ? w.x1 : w.y1, to = vertical ? m_x1 : m_y1;
    const qreal lo = std::min(from, to), hi = std::max(from, to);
    const auto span = [vertical](float x1, float y1, float x2, float y2) {
        return vertical ? std::pair<qreal, qreal>(std::min(y1, y2), std::max(y1, y2))
                        : std::pair<qreal, qreal>(std::min(x1, x2), std::max(x1, x2));
    };
    const auto [a, b] = span(m_x1, m_y1, m_x2, m_y2);
    const auto [wa, wb] = span(w.x1, w.y1, w.x2, w.y2);
    const qreal end = half + 2; // how far an end's pixels reach along the line: its cap, a pixel more
    const auto box = [&](qreal across0, qreal across1, qreal along0, qreal along1) {
        const QRectF r = vertical ? QRectF(QPointF(across0, along0), QPointF(across1, along1))
                                  : QRectF(QPointF(along0, across0), QPointF(along1, across1));
        return r.toAlignedRect();
    };
    const qreal first = std::min(a, wa), last = std::max(b, wb);
    QRegion r;
    r += box(lo - half - 1, hi - half + 1, first - end, last + end);            // the edges before the line
    r += box(lo + half - 1, hi + half + 1, first - end, last + end);            // and after it
    r += box(lo - half - 2, hi + half + 2, first - end, std::max(a, wa) + end); // the ends
    r += box(lo - half - 2, hi + half + 2, std::min(b, wb) - end, last + end);
    // Where the ends travel far, a short line's old and new place are less.
    const QRegion whole = Element::damage();
    return area(r) <= area(whole) ? r : whole;
}

bool Line::stretchOver(const QRectF& r, qreal& t0, qreal& t1) const {
    // Liang-Barsky against r grown by half the stroke and a pixel of smoothing.
    const qreal pad = m_width / 2.0 + 1;
    const QRectF box = r.adjusted(-pad, -pad, pad, pad);
    const qreal dx = m_x2 - m_x1, dy = m_y2 - m_y1;
    const qreal dir[4] = {-dx, dx, -dy, dy};
    const qreal room[4] = {m_x1 - box.left(), box.right() - m_x1, m_y1 - box.top(), box.bottom() - m_y1};
    t0 = 0;
    t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (dir[i] == 0) {
            if (room[i] < 0)
                return false;
            continue;
        }
        const qreal t = room[i] / dir[i];
        if (dir[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

bool Line::touches(const QRectF& area) const {
    qreal t0, t1;
    return stretchOver(area, t0, t1);
}

void Line::paint(QPainter& p, const QRectF& area) const {
    qreal t0, t1;
    if (!stretchOver(area, t0, t1))
        return;
    const QPointF a(m_x1, m_y1), b(m_x2, m_y2), d = b - a;
    const qreal length = std::hypot(d.x(), d.y());
    const bool slanted = m_x1 != m_x2 && m_y1 != m_y2;
    const Qt::PenStyle style = m_style == LineStyle::Dash ? Qt::DashLine : Qt::SolidLine;
    const Qt::PenCapStyle cap = m_width > 1 ? Qt::RoundCap : Qt::SquareCap;
    // Axis-parallel lines stay crisp; only slanted ones (the traces) are smoothed.
    p.setRenderHint(QPainter::Antialiasing, slanted);
    if (m_style == LineStyle::Dash || length == 0) {
        // A cut would move the dash pattern; such lines are few and never move.
        p.setPen(QPen(m_color, m_width, style, cap, Qt::RoundJoin));
        // drawLine paints nothing for no length once the pen is wider than 1; it is a round dot.
        if (length == 0 && m_width > 1)
            p.drawPoint(a);
        else
            p.drawLine(a, b);
        return;
    }
    // The rasterizer's work follows the length drawn, not the clip, so only the stretch over the area
    // is drawn; where it is cut, the stroke's end lies outside the area. Round caps send a whole
    // stroke down the rasterizer's slow path, so the body is drawn flat and the caps apart, and only
    // where the line really ends.
    const QPointF from = a + t0 * d, to = a + t1 * d;
    if (m_width <= 1) {
        // A thin smoothed line is stepped from its start pixel by pixel: cut, its pieces would step
        // from other places and smooth other pixels than the whole line.
        p.setPen(QPen(m_color, m_width, style, cap, Qt::RoundJoin));
        if (slanted)
            p.drawLine(a, b);
        else
            p.drawLine(from, to);
        return;
    }
    if (!slanted) {
        // A crisp flat-ended body is a rectangle; the stroker would build a path for it.
        const qreal half = m_width / 2.0;
        const QRectF body = m_x1 == m_x2 ? QRectF(QPointF(from.x() - half, std::min(from.y(), to.y())),
                                                  QPointF(from.x() + half, std::max(from.y(), to.y())))
                                         : QRectF(QPointF(std::min(from.x(), to.x()), from.y() - half),
                                                  QPointF(std::max(from.x(), to.x()), from.y() + half));
        p.fillRect(body, m_color);
    } else {
        p.setPen(QPen(m_color, m_width, style, Qt::FlatCap, Qt::RoundJoin));
        p.drawLine(from, to);
    }
    if (slanted) {
        // Smoothed: a round dot on each end, which blends over the body's end a shade darker at its rim.
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        const qreal r = m_width / 2.0;
        if (t0 == 0)
            p.drawEllipse(a, r, r);
        if (t1 == 1)
            p.drawEllipse(b, r, r);
        return;
    }
    // Crisp: a short round-capped piece on each end sets exactly the pixels that the whole
    // round-capped line sets there, and the same colour painted twice changes nothing.
    const QPointF step = d / length * std::min(length, qreal(m_width));
    p.setPen(QPen(m_color, m_width, style, Qt::RoundCap, Qt::RoundJoin));
    if (t0 == 0)
        p.drawLine(a, a + step);
    if (t1 == 1)
        p.drawLine(b - step, b);
}

// ---- Shape

Shape::Shape(Container* container, const Design& d)
    : Element(container), m_left(d.left), m_top(d.top), m_width(d.width), m_height(d.height), m_kind(d.kind),
      m_filled(d.filled), m_fill(vbColor(d.fillColor)), m_bordered(d.bordered),
      m_border(vbColor(d.borderColor)) {}

QRectF Shape::figureRect() const {
    if (m_kind != ShapeKind::Circle)
        return QRectF(m_left, m_top, m_width, m_height);
    const qreal d = std::min(m_width, m_height);
    return QRectF(m_left + (m_width - d) / 2, m_top + (m_height - d) / 2, d, d);
}

QRectF Shape::boundingRect() const {
    return figureRect().adjusted(-1, -1, 1, 1);
}

QRegion Shape::footprint() const {
    return padded(figureRect(), 2);
}

void Shape::paint(QPainter& p, const QRectF&) const {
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

template <class Glyph> qreal layOutCaption(const QString& caption, const QFont& font, Glyph&& glyph) {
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

QRectF Label::boundingRect() const {
    return QRectF(m_left, m_top, m_width, m_height);
}

QRegion Label::footprint() const {
    return padded(boundingRect(), 1);
}

void Label::paint(QPainter& p, const QRectF&) const {
    const qreal dpr = p.device()->devicePixelRatioF();
    if (m_cache.isNull() || m_cache.devicePixelRatio() != dpr) {
        m_cache = pixmapAtRatio(coveringSize(QSizeF(m_width, m_height), dpr), dpr);
        m_cache.fill(m_back);
        QPainter cp(&m_cache);
        cp.setFont(m_font);
        cp.setPen(m_fore);
        const qreal baseline =
            (m_height - QFontMetricsF(m_font).height()) / 2 + QFontMetricsF(m_font).ascent();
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

QRectF Image::boundingRect() const {
    return QRectF(m_left, m_top, m_width, m_height);
}

QRegion Image::footprint() const {
    return padded(boundingRect(), 1);
}

void Image::paint(QPainter& p, const QRectF&) const {
    const qreal dpr = p.device()->devicePixelRatioF();
    if (m_cache.isNull() || m_cache.devicePixelRatio() != dpr)
        m_cache = stretchedAtRatio(m_picture, QSizeF(m_width, m_height), dpr);
    p.drawPixmap(QPointF(m_left, m_top), m_cache);
}

} // namespace platform
