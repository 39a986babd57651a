/*
 * Reads the private counters and lists of Container and Drawing directly to measure them, and
 * keeps a single recorder pointer that each call to the setter replaces.
 */
#include "seams.h"

#include "container.h"
#include "drawing.h"
#include "writetrace.h"

namespace platform {

WriteRecorder writeRecorder = nullptr;

void setWriteRecorder(WriteRecorder recorder) {
    writeRecorder = recorder;
}

qint64 Probe::paintedArea(const Container& c) {
    return c.m_compositor.paintedArea();
}

void Probe::resetPaintedArea(Container& c) {
    c.m_compositor.resetPaintedArea();
}

std::size_t Probe::bytes(const Drawing& d) {
    // Capacity, not size, is counted, so room reserved but unfilled is included.
    std::size_t b = (d.m_steps.capacity() + d.m_undone.capacity()) * sizeof(Drawing::Step);
    // The size of a Step leaves out the heap block its segments occupy, so both lists are walked
    // to add it.
    for (const auto* list : {&d.m_steps, &d.m_undone})
        for (const Drawing::Step& s : *list)
            b += s.segments.capacity() * sizeof(Segment);
    return b;
}

std::size_t Probe::pictureBytes(const Drawing& d) {
    return std::size_t(d.m_base.sizeInBytes() + d.m_fixedPicture.sizeInBytes());
}

std::size_t Probe::segmentCount(const Drawing& d) {
    return d.m_segments;
}

} // namespace platform
