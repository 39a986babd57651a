#pragma once
// The walk as pure functions of the run counter. Every overlay is an ordered list of property
// writes, so the runs and the switches apply exactly the same rows in exactly the same order.
#include <array>
#include <cstdint>
#include <string>

#include "numtext.h"

namespace sim {

enum class Prop : std::uint8_t { X1, Y1, X2, Y2, Top, Left };

struct Write {
    Prop prop;
    double value; // converted to a 32-bit float by the control when written
};

struct LineRow {
    std::array<Write, 4> writes;
};

struct TagRow { // Top, then Left; the text is written before them by the caller
    double top;
    double left;
};

// runY of the 40-minute frame, where P arrives: P's marker stands there from then on.
inline constexpr std::int16_t kArrivalY = 200;

inline int elapsed(std::int16_t runY) {
    return 600 - runY;
}
inline int graphX(std::int16_t runY) {
    return elapsed(runY) + 70;
}

double QTop(std::int16_t runY);
std::string TimeText(std::int16_t runY);
std::string GapText(std::string_view timeText);

LineRow traceP(std::int16_t runY);                         // Line9
LineRow traceQ(std::int16_t runY);                         // Line10
LineRow guidePWindow(std::int16_t runY, float markerLeft); // Line3(0)
LineRow guidePGraph(std::int16_t runY);                    // Line3(1)
LineRow guideQWindow(std::int16_t runY, float markerLeft); // Line4(0)
LineRow guideQGraph(std::int16_t runY);                    // Line4(1)
LineRow gapBar(std::int16_t runY);                         // Line5
LineRow timeLine(std::int16_t runY);                       // Line6
TagRow timeTag(std::int16_t runY);                         // Text2
TagRow gapTag(std::int16_t runY);                          // Text3

// The scene in words, for a screen reader: the shown time text and where the two markers stand
// (their Top on the course, 600 at the start, 8 m a pixel), "5.0分　Ｐさん 400メートル　Ｑさん
// 300メートル　差 100メートル".
std::string SceneText(std::string_view timeText, double pTop, double qTop);

} // namespace sim
