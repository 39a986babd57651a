#pragma once
// The table of values beside the graph: a column every five minutes and one where Q arrives, each
// read off the walk at the frame that shows its time.
#include <array>
#include <cstdint>
#include <string>

namespace sim {

// The columns' times, in tenths of a minute: 0, 5, ..., 50 minutes and 53.3, the last frame.
inline constexpr std::array<int, 12> kTableTenths{0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 533};

// The column a frame fills, or -1 when its time has none.
int TableColumn(std::int16_t runY);

// Metres walked by a marker whose top is `top`: the course's 400 pixels from 600 up to 200, 8 m each.
double MetresWalked(double top);

// A time or a distance as the table writes it: the number's text without the blank before it.
std::string TableText(double value);
// The column's time, "0", "5", ..., "53.3".
std::string TableTime(int column);

} // namespace sim
