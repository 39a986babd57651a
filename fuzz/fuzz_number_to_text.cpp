// NumberToText on every double TextToNumber returns: the text is well formed and reads back.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "check.h"
#include "numtext.h"

namespace {
void roundTrip(double v) {
    const std::string s = sim::NumberToText(v);
    FUZZ_REQUIRE(wellFormedNumberText(s), "%.17g -> \"%s\"", v, s.c_str());
    const double back = sim::TextToNumber(s);
    FUZZ_REQUIRE(sameTo15Digits(back, v), "%.17g -> \"%s\" -> %.17g", v, s.c_str(), back);
    FUZZ_REQUIRE(sim::NumberToText(back) == s, "\"%s\" is not a fixed point", s.c_str());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    roundTrip(sim::TextToNumber(std::string_view(reinterpret_cast<const char*>(data), size)));
    // The same bytes taken as a double reach values no short text spells.
    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        if (std::isfinite(raw))
            roundTrip(raw);
    }
    return 0;
}
