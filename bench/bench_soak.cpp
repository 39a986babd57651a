// Memory over long use: the soak of tests/test_soak.cpp (runs of every kind with resets, switch
// toggles and pen strokes, fake clock) played for 1,000 runs after a warm-up, with the resident set
// size read from /proc/self/status before and after. Goal: growth below 1 MiB.
// Run through bench/run.sh (real window under X); works offscreen too.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>

#include "../tests/soak.h"

namespace {

// A field of /proc/self/status in KiB (VmRSS, VmHWM).
long statusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

struct Sample {
    long rss, trimmed;
};

Sample sample() {
    QCoreApplication::processEvents();
    const long rss = statusKiB("VmRSS");
    malloc_trim(0); // what the allocator keeps but no longer uses is not growth
    return {rss, statusKiB("VmRSS")};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Form1::SetUpApplication();

    constexpr int kWarmUp = 100, kRuns = 1000;
    Harness h;
    soak::play(h, kWarmUp, 25); // caches of glyphs, styles and pixmaps fill here
    const Sample before = sample();
    QElapsedTimer clock;
    clock.start();
    const soak::Stats s = soak::play(h, kRuns, 25);
    const double seconds = clock.elapsed() / 1000.0;
    const Sample after = sample();

    const long growth = after.trimmed - before.trimmed;
    std::printf("soak: %d runs after %d warm-up runs, %.1f s (%d resets, %d toggles, %d strokes, %d wipes)\n",
                s.runs, kWarmUp, seconds, s.resets, s.toggles, s.strokes, s.wipes);
    std::printf("%-28s %10s %10s %10s\n", "VmRSS (KiB)", "before", "after", "growth");
    std::printf("%-28s %10ld %10ld %10ld\n", "as read", before.rss, after.rss, after.rss - before.rss);
    std::printf("%-28s %10ld %10ld %10ld\n", "after malloc_trim", before.trimmed, after.trimmed, growth);
    std::printf("%-28s %10ld\n", "peak (VmHWM)", statusKiB("VmHWM"));
    std::printf("goal: growth < 1024 KiB: %s\n", growth < 1024 ? "met" : "NOT MET");
    return s.wrongEnds == 0 ? 0 : 1;
}
