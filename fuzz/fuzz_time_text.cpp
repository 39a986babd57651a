// TimeText and QTop over the whole 16-bit runY range.
#include <cstdint>
#include <cstring>
#include <string>

#include "check.h"
#include "walk.h"

namespace {
void checkRunY(std::int16_t runY) {
    const std::string t = sim::TimeText(runY);
    const double q = sim::QTop(runY);
    const int n = 600 - runY;
    FUZZ_REQUIRE(q == 600 - 0.75 * n, "QTop(%d) = %.17g", runY, q);
    if (runY < 67 || runY > 600)
        return; // outside the runs: only no crash and no UB

    const auto point = t.find('.');
    FUZZ_REQUIRE(point != std::string::npos && point + 2 == t.size(), "TimeText(%d) = \"%s\"", runY,
                 t.c_str());
    const std::string whole = std::to_string(n / 10);
    const std::string want = (n >= 1 && n <= 9 ? "" : " ") + whole + "." + std::to_string(n % 10);
    FUZZ_REQUIRE(t == want, "TimeText(%d) = \"%s\", want \"%s\"", runY, t.c_str(), want.c_str());
    // The gap tag shows 2n with no rounding noise.
    const std::string gap = sim::GapText(t);
    FUZZ_REQUIRE(gap == " " + std::to_string(2 * n), "GapText(\"%s\") = \"%s\"", t.c_str(), gap.c_str());
}
} // namespace

// The range is small enough to walk whole once before fuzzing starts.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (int y = INT16_MIN; y <= INT16_MAX; ++y)
        checkRunY(std::int16_t(y));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    std::int16_t runY;
    std::memcpy(&runY, data, sizeof runY);
    checkRunY(runY);
    return 0;
}
