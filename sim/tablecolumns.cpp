/*
 * Matches a frame's elapsed tenths of a minute to a table column, and turns marker positions,
 * times and distances into the table's values and text.
 */
#include "tablecolumns.h"

#include <algorithm>

#include "numtext.h"
#include "walk.h"

namespace sim {

int TableColumn(std::int16_t runY) {
    // Only an exact match counts: runY 550 gives 50, column 1; 549 gives 51, so -1.
    const auto at = std::find(kTableTenths.begin(), kTableTenths.end(), elapsed(runY));
    return at == kTableTenths.end() ? -1 : int(at - kTableTenths.begin());
}

double MetresWalked(double top) {
    return (600 - top) * 8;
}

std::string TableText(double value) {
    std::string s = NumberToText(value);
    if (!s.empty() && s.front() == ' ')
        s.erase(0, 1);
    if (!s.empty() && s.front() == '.')
        s.insert(0, 1, '0');
    return s;
}

std::string TableTime(int column) {
    return TableText(kTableTenths.at(std::size_t(column)) / 10.0);
}

} // namespace sim
