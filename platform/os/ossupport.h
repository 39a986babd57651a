#pragma once
// What the program asks of the operating system itself, one file for each system that builds it
// (ossupport_posix.cpp: Linux and the other POSIX systems).
#include <cstdint>

namespace platform::os {

// Milliseconds on a monotonic clock, 64 bits.
std::uint64_t monotonicMilliseconds();

// Ends the process at once with `status`, without running exit handlers or destructors.
[[noreturn]] void exitNow(int status);

} // namespace platform::os
