#pragma once
// The one seam for tests and benchmarks: the runtime hooks they drive the program through, and what
// they measure inside the platform. The program itself never includes this header.
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "writetrace.h"

namespace platform {

class Container;
class Drawing;

// A fake tick counter, a callback run on every pump, a fake wait, and a callback after the pump's
// events (and repaints) are done.
struct RuntimeHooks {
    std::function<std::uint32_t()> tick{};
    std::function<void()> onPump{};
    std::function<void(std::int64_t timeoutMs)> wait{};
    std::function<void()> afterPump{};
};
void setRuntimeHooks(RuntimeHooks hooks);
const RuntimeHooks& runtimeHooks();
// The wait itself, without the fake one: for a hook that watches the real wait.
void sleepForEvents(std::int64_t timeoutMs);

// Every property write from now on, in order, to the recorder; nullptr stops. The signature names the
// property's owner class and setter, as in "Set = &platform::Shape::setTop"; value.text() the value.
void setWriteRecorder(WriteRecorder recorder);

struct Probe {
    // What the container's repaints were asked to cover, in its pixels, summed since the last reset.
    static qint64 paintedArea(const Container& c);
    static void resetPaintedArea(Container& c);
    // Heap bytes held by the drawing record's segments, and by the pictures kept beside them.
    static std::size_t bytes(const Drawing& d);
    static std::size_t pictureBytes(const Drawing& d);
    static std::size_t segmentCount(const Drawing& d);
};

} // namespace platform
