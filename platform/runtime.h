#pragma once
// The run-time operations the handlers call: the event pump, the tick counter, the exit,
// and the colour and font conventions of the layout.
#include <QColor>
#include <QFont>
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

// &H00BBGGRR& as the layout writes colours.
QColor vbColor(std::uint32_t bgr);
// The 16-colour palette, index 0..15.
QColor PaletteColor(int index);

// The layout's face at a size in points, set in pixels (round(pt * 96 / 72)) so that it is the same
// on every screen.
QFont layoutFont(double pt, bool bold = false);
int pointsToPixels(double pt);
// Makes "ＭＳ Ｐゴシック" resolve to IPAPGothic; call once before any control is made.
void registerFontSubstitutes();
extern const char* const kLayoutFace;

} // namespace platform
