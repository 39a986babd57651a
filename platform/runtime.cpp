#include "runtime.h"

#include "seams.h"
#if defined(__EMSCRIPTEN__)
#include "browser.h"
#endif

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

namespace {
RuntimeHooks g_hooks;
}

void setRuntimeHooks(RuntimeHooks hooks) {
    g_hooks = std::move(hooks);
}
const RuntimeHooks& runtimeHooks() {
    return g_hooks;
}

void PumpEvents() {
    if (g_hooks.onPump)
        g_hooks.onPump();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (g_hooks.afterPump)
        g_hooks.afterPump();
}

std::uint32_t GetTickCount() {
    if (g_hooks.tick)
        return g_hooks.tick();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const auto ms =
        static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

void WaitForEvents(std::int64_t timeoutMs) {
    if (g_hooks.wait)
        g_hooks.wait(timeoutMs);
    else
        sleepForEvents(timeoutMs);
}

void sleepForEvents(std::int64_t timeoutMs) {
    // processEvents(flags, maxTime) spins; a one-shot precise timer wakes the blocking form instead.
    QTimer deadline;
    if (timeoutMs >= 0) {
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        deadline.start(static_cast<int>(std::min<std::int64_t>(timeoutMs, INT32_MAX)));
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void EndProgram() {
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // _exit skips LeakSanitizer's check at exit; run it here so that sanitizer builds still find
    // leaks (it ends the process with an error when it does).
    __lsan_do_leak_check();
#endif
#if defined(__EMSCRIPTEN__)
    // A page cannot close its tab: it says that the program has ended.
    tellPageEnded();
#endif
    // Unwinding nested event loops would let suspended handlers resume; leave at once instead.
    ::_exit(0);
}

} // namespace platform
