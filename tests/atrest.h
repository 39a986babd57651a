#pragma once
// Where every overlay rests after a reset and while its box is unticked, written out here and not
// read from the program's own table: a place changed in the program must fail the tests.

namespace atRest {

struct Stroke {
    float x1, y1, x2, y2;
};
struct Spot {
    float top, left;
};

inline constexpr Stroke guidePWindow{432, 88, 456, 88}; // Line3(0), window pixels
inline constexpr Stroke guideQWindow{468, 88, 488, 88}; // Line4(0), window pixels
inline constexpr Stroke guidePGraph{425, 32, 448, 32};  // Line3(1), gamen pixels from here on
inline constexpr Stroke guideQGraph{456, 32, 480, 32};  // Line4(1)
inline constexpr Stroke gapBar{488, 32, 512, 32};       // Line5
inline constexpr Stroke timeLine{520, 32, 544, 32};     // Line6
inline constexpr Stroke traceP{488, 16, 512, 16};       // Line9
inline constexpr Stroke traceQ{520, 16, 544, 16};       // Line10
inline constexpr Spot timeTag{8, 568};                  // Text2
inline constexpr Spot gapTag{15, 648};                  // Text3

} // namespace atRest
