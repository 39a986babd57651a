#pragma once
// The run-time operations the handlers call: the event pump, the tick counter and the exit.
#include <cstdint>
#include <functional>

namespace platform {

// Processes every pending event, running their handlers nested in the caller.
void PumpEvents();

// Milliseconds on a monotonic clock, 32 bits, wrapping at 2^32.
std::uint32_t GetTickCount();

// Blocks until the next event has been handled or timeoutMs has passed (timeoutMs < 0: no limit).
// It sleeps in the event loop instead of spinning, so a waiting run costs no CPU.
void WaitForEvents(std::int64_t timeoutMs);
// The wait itself, without the test seam: for a seam that watches the real wait.
void sleepForEvents(std::int64_t timeoutMs);

// Ends the process at once with status 0: no suspended handler resumes, nothing more is drawn.
[[noreturn]] void EndProgram();

// Seams for tests: a fake tick counter, a callback run on every pump, and a fake wait.
struct RuntimeHooks {
    std::function<std::uint32_t()> tick{};
    std::function<void()> onPump{};
    std::function<void(std::int64_t timeoutMs)> wait{};
    std::function<void()> afterPump{}; // after the pump's events (and repaints) are done; for the benchmarks
};
void setRuntimeHooks(RuntimeHooks hooks);
const RuntimeHooks& runtimeHooks();

} // namespace platform
