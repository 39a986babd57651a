/*
 * Wraps the POSIX monotonic clock and immediate process exit, keeping no state.
 */
#include "ossupport.h"

#include <cstdlib>
#include <ctime>

namespace platform::os {

std::uint64_t monotonicMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Part milliseconds are dropped: 2 s and 5,999,999 ns give 2005.
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

void exitNow(int status) {
    std::_Exit(status);
}

} // namespace platform::os
