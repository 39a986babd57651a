#pragma once
// Number/text conversions used for every number shown as text and every text read as a number.
#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

// At most 15 significant digits, "." as the point whatever the process locale, no zero before the
// point for |v| < 1, a leading blank where a negative value has its "-". Values beyond 1e15 or below
// 1e-5 use an exponent (" 1E+20", "-2.5E-07") so that they still read back.
std::string NumberToText(double value);

// Blanks (space, tab, line feed) are skipped anywhere; the longest leading decimal number is read,
// with an optional "E"/"D" exponent. No number gives 0. Full-width digits, signs and point read like
// their ASCII forms. Values beyond double range saturate to +-DBL_MAX; underflow gives 0.
double TextToNumber(std::string_view text);

// The delay of a frame: TextToNumber, rounded half to even, clamped to the 32-bit signed range.
std::int32_t DelayFromText(std::string_view text);

} // namespace sim
