#pragma once
// The axes, grid lines and scale labels of the time-distance graph, built once at start-up.
#include <cstdint>

#include "controlarray.h"
#include "elements.h"

namespace graph {

struct GraphFrameControls {
    platform::ControlArray<platform::Line>& Line7;
    platform::ControlArray<platform::Line>& Line8;
    platform::Label& Label13;
    platform::Label& Label14;
    platform::Label& Label15;
    platform::ControlArray<platform::Label>& Label16;
    platform::Label& Label17;
};

// Uses runY as the counter of its loops, as the window's shared counter, and leaves 5 in it.
void BuildGraphFrame(const GraphFrameControls& c, std::int16_t& runY);

} // namespace graph
