// TextToNumber and the delay read from the same text.
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "numtext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double v = sim::TextToNumber(text);
    FUZZ_REQUIRE(std::isfinite(v), "%.17g", v);

    // Blanks are skipped wherever they stand (in UTF-8 they cannot stand inside a character).
    if (validUtf8(data, size)) {
        std::string bare;
        for (char c : text)
            if (c != ' ' && c != '\t' && c != '\n')
                bare.push_back(c);
        const double vb = sim::TextToNumber(bare);
        FUZZ_REQUIRE(vb == v, "%.17g vs %.17g without blanks", v, vb);
    }

    const std::int32_t d = sim::DelayFromText(text);
    if (v >= INT32_MAX)
        FUZZ_REQUIRE(d == INT32_MAX, "%.17g -> %d", v, d);
    else if (v <= INT32_MIN)
        FUZZ_REQUIRE(d == INT32_MIN, "%.17g -> %d", v, d);
    else {
        const double off = double(d) - v;
        FUZZ_REQUIRE(std::fabs(off) <= 0.5, "%.17g -> %d", v, d);
        if (std::fabs(off) == 0.5)
            FUZZ_REQUIRE(d % 2 == 0, "half %.17g -> odd %d", v, d);
    }
    return 0;
}
