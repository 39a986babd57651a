#include "drawing.h"

#include <QPainter>
#include <algorithm>

#include "devicepixels.h"

namespace platform {

void Drawing::newStep(Step step) {
    m_undone.clear();
    m_steps.push_back(std::move(step));
    if (m_steps.size() - m_fixed > kUndoSteps)
        m_fixed = m_steps.size() - kUndoSteps;
    // Nothing under a wipe that can no longer be taken back will ever show again, flattened
    // strokes included: a wipe that is already the oldest step still drops the picture under it.
    for (std::size_t i = m_fixed; i-- > 0;)
        if (m_steps[i].wipe) {
            for (std::size_t k = 0; k < i; ++k)
                m_segments -= m_steps[k].segments.size();
            m_steps.erase(m_steps.begin(), m_steps.begin() + std::ptrdiff_t(i));
            m_fixed -= i;
            m_base = QImage();
            if (m_fixedPainted >= i)
                m_fixedPainted -= i; // the picture stays what it was
            else
                m_fixedPicture = QImage();
            break;
        }
}

void Drawing::addSegment(const Segment& s, const QImage& surface) {
    if (!m_open || m_steps.empty() || m_steps.back().wipe) {
        newStep({});
        m_open = true;
    }
    m_steps.back().segments.push_back(s);
    ++m_segments;
    if (m_segments > kMaxSegments)
        flattenOldest(surface);
}

void Drawing::addWipe() {
    m_open = false;
    if (!blank())
        newStep({.wipe = true, .segments = {}});
}

bool Drawing::blank() const {
    for (std::size_t i = m_steps.size(); i-- > 0;) {
        if (m_steps[i].wipe)
            return true;
        if (!m_steps[i].segments.empty())
            return false;
    }
    return m_base.isNull();
}

bool Drawing::undo() {
    m_open = false;
    if (undoDepth() == 0)
        return false;
    m_segments -= m_steps.back().segments.size();
    m_undone.push_back(std::move(m_steps.back()));
    m_steps.pop_back();
    return true;
}

bool Drawing::redo() {
    m_open = false;
    if (m_undone.empty())
        return false;
    m_segments += m_undone.back().segments.size();
    m_steps.push_back(std::move(m_undone.back()));
    m_undone.pop_back();
    return true;
}

void Drawing::flattenOldest(const QImage& like) {
    // Down to three quarters, so that this happens once in a long while, not on every segment.
    const std::size_t target = kMaxSegments / 4 * 3;
    std::size_t n = 0;
    std::size_t left = m_segments;
    while (n < m_fixed && left > target)
        left -= m_steps[n++].segments.size();
    if (n == 0)
        return; // everything is still within reach of undo
    if (m_base.size() != like.size() || m_base.devicePixelRatio() != like.devicePixelRatio()) {
        QImage base = imageAtRatio(like.size(), like.devicePixelRatio());
        base.fill(m_back);
        if (!m_base.isNull()) {
            QPainter p(&base);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(QPointF(0, 0), base.deviceIndependentSize()), m_base);
        }
        m_base = std::move(base);
    }
    {
        QPainter p(&m_base);
        paintSteps(p, m_base, 0, n);
    }
    m_steps.erase(m_steps.begin(), m_steps.begin() + std::ptrdiff_t(n));
    m_fixed -= n;
    m_segments = left;
    m_fixedPicture = QImage();
}

void Drawing::paintSteps(QPainter& p, QImage& target, std::size_t from, std::size_t to) const {
    for (std::size_t i = from; i < to; ++i) {
        if (m_steps[i].wipe) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(QRectF(QPointF(0, 0), target.deviceIndependentSize()), m_back);
        }
        m_paint(p, m_steps[i].segments.data(), m_steps[i].segments.size());
    }
}

void Drawing::replay(QImage& surface) const {
    if (m_fixed == 0 && m_base.isNull()) {
        // Everything is within reach of undo (or nothing is drawn): no picture to keep beside it.
        m_fixedPicture = QImage();
        m_fixedPainted = 0;
        surface.fill(m_back);
        QPainter p(&surface);
        paintSteps(p, surface, 0, m_steps.size());
        return;
    }
    if (m_fixedPicture.size() != surface.size() ||
        m_fixedPicture.devicePixelRatio() != surface.devicePixelRatio() || m_fixedPainted > m_fixed) {
        m_fixedPicture = imageAtRatio(surface.size(), surface.devicePixelRatio());
        m_fixedPicture.fill(m_back);
        m_fixedPainted = 0;
        if (!m_base.isNull()) {
            // Flattened strokes are all that cannot be painted afresh at a new resolution.
            QPainter p(&m_fixedPicture);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(QPointF(0, 0), m_fixedPicture.deviceIndependentSize()), m_base);
        }
    }
    if (m_fixedPainted < m_fixed) {
        QPainter p(&m_fixedPicture);
        paintSteps(p, m_fixedPicture, m_fixedPainted, m_fixed);
        m_fixedPainted = m_fixed;
    }
    surface = m_fixedPicture.copy();
    QPainter p(&surface);
    paintSteps(p, surface, m_fixed, m_steps.size());
}

} // namespace platform
