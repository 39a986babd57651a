// GapText on any text: a well-formed number text, 20 times the value read.
#include <cfloat>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "walk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string g = sim::GapText(text);
    FUZZ_REQUIRE(wellFormedNumberText(g), "GapText -> \"%s\"", g.c_str());
    double want = 20 * sim::TextToNumber(text);
    // A value of 1e308 times 20 overflows to infinity, so the expected result is held at the
    // largest double of the same sign. Left infinite, it would make sameTo15Digits compare
    // infinity with infinity and accept any finite number.
    if (std::isinf(want))
        want = want > 0 ? DBL_MAX : -DBL_MAX;
    const double back = sim::TextToNumber(g);
    FUZZ_REQUIRE(sameTo15Digits(back, want), "GapText -> \"%s\" -> %.17g, want %.17g", g.c_str(), back, want);
    return 0;
}
