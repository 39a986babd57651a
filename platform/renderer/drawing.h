#pragma once
// What made a container's drawing: its segments in order, grouped into strokes, and the wipes.
// The surface is painted again from it when the screen's resolution changes, so that old strokes
// stay sharp, and taking back a stroke or a wipe is dropping it from the record and painting again.
#include <QColor>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

namespace platform {

struct Segment {
    float x1, y1, x2, y2; // container pixels, as drawn
    QRgb color;
    std::uint16_t width;
};

class Drawing {
public:
    // Steps that can be taken back; older ones stay in the picture for good.
    static constexpr std::size_t kUndoSteps = 100;
    // Beyond this many segments the oldest of those steps are flattened into a picture at the
    // resolution of the moment, which keeps the memory bounded for a whole day of lessons.
    static constexpr std::size_t kMaxSegments = 200000;

    // Paints a run of segments in order; the same function draws them live and in a replay.
    using PaintSegments = std::function<void(QPainter&, const Segment* first, std::size_t count)>;
    Drawing(QColor back, PaintSegments paint) : m_back(back), m_paint(std::move(paint)) {}

    // A segment joins the open stroke, or opens a new one. `surface` gives the resolution at which
    // the oldest steps are flattened, should there be too many.
    void addSegment(const Segment& s, const QImage& surface);
    void endStroke() { m_open = false; }
    // A wipe of a blank canvas is no step.
    void addWipe();
    // Nothing drawn shows.
    bool blank() const;

    // False when there is nothing to take back or to bring back.
    bool undo();
    bool redo();
    std::size_t undoDepth() const { return m_steps.size() - m_fixed; }
    std::size_t redoDepth() const { return m_undone.size(); }

    // The whole picture on `surface` (back colour, then what is in force), at its size and ratio.
    void replay(QImage& surface) const;

private:
    friend struct Probe; // seams.h
    struct Step {
        bool wipe = false;
        std::vector<Segment> segments;
    };
    void newStep(Step step);
    void flattenOldest(const QImage& like);
    void paintSteps(QPainter& p, QImage& target, std::size_t from, std::size_t to) const;

    QColor m_back;
    PaintSegments m_paint;
    std::vector<Step> m_steps;  // in force, oldest first
    std::vector<Step> m_undone; // taken back, the latest last
    std::size_t m_fixed = 0;    // m_steps[0, m_fixed) can no longer be taken back
    std::size_t m_segments = 0; // in m_steps
    bool m_open = false;
    QImage m_base; // flattened steps from before m_steps, when there were too many
    // The steps that can no longer be taken back, painted: Ctrl+Z then paints only what it can reach.
    mutable QImage m_fixedPicture;
    mutable std::size_t m_fixedPainted = 0;
};

} // namespace platform
