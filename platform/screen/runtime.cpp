#include "runtime.h"

#include "ossupport.h"
#include "seams.h"
#if defined(__EMSCRIPTEN__)
#include "browser.h"
#endif

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

namespace {
// Made on first use: a static of a class type would be built before main, in no set order.
RuntimeHooks& hooks() {
    static RuntimeHooks h;
    return h;
}
} // namespace

void setRuntimeHooks(RuntimeHooks h) {
    hooks() = std::move(h);
}
const RuntimeHooks& runtimeHooks() {
    return hooks();
}

void PumpEvents() {
    if (hooks().onPump)
        hooks().onPump();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (hooks().afterPump)
        hooks().afterPump();
}

std::uint32_t GetTickCount() {
    if (hooks().tick)
        return hooks().tick();
    return static_cast<std::uint32_t>(os::monotonicMilliseconds());
}

void WaitForEvents(std::int64_t timeoutMs) {
    if (hooks().wait)
        hooks().wait(timeoutMs);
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
    os::exitNow(0);
}

} // namespace platform
