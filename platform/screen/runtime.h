#pragma once
// The run-time operations the handlers call: the event pump, the tick counter and the exit.
#include <cstdint>

namespace platform {

// Processes every pending event, running their handlers nested in the caller.
void PumpEvents();

// Milliseconds on a monotonic clock, 32 bits, wrapping at 2^32.
std::uint32_t GetTickCount();

// Blocks until the next event has been handled or timeoutMs has passed (timeoutMs < 0: no limit).
// It sleeps in the event loop instead of spinning, so a waiting run costs no CPU.
void WaitForEvents(std::int64_t timeoutMs);

// Pumps and sleeps until `done` is true, asked after each pump and after each sleep: the sleep
// handles the event that wakes it, so it is a pass as well, and whatever that event did ("次", a
// reset, a run nested in it) ends the wait without another. No CPU is spent between events.
template <class Done> void WaitUntil(Done done) {
    for (;;) {
        PumpEvents();
        if (done())
            return;
        WaitForEvents(-1);
        if (done())
            return;
    }
}

// Ends the process at once with status 0: no suspended handler resumes, nothing more is drawn.
[[noreturn]] void EndProgram();

} // namespace platform
