#pragma once
// Where each overlay rests while it is switched off and after every reset: a short stroke in its own
// colour. The window pieces of the guides lie in the window just above gamen, everything else at the
// top right of gamen (gamen pixels). The reset and the switches that are turned off use this table.

namespace parking {

struct Stroke {
    float x1, y1, x2, y2;
};
struct Spot {
    float top, left;
};

inline constexpr Stroke guidePWindow{432, 88, 456, 88}; // Line3(0)
inline constexpr Stroke guideQWindow{468, 88, 488, 88}; // Line4(0)
inline constexpr Stroke guidePGraph{425, 32, 448, 32};  // Line3(1)
inline constexpr Stroke guideQGraph{456, 32, 480, 32};  // Line4(1)
inline constexpr Stroke gapBar{488, 32, 512, 32};       // Line5
inline constexpr Stroke timeLine{520, 32, 544, 32};     // Line6
inline constexpr Stroke traceP{488, 16, 512, 16};       // Line9
inline constexpr Stroke traceQ{520, 16, 544, 16};       // Line10
inline constexpr Spot timeTag{8, 568};                  // Text2
inline constexpr Spot gapTag{15, 648};                  // Text3

} // namespace parking
