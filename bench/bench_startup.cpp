// Start-up seen from outside: the wall time from starting the process to its window being mapped on
// the X server, and the peak memory by then, for the program and for a bare Qt window that shows one
// caption in the layout face, started alternately on the same display. Run through bench/run.sh.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

#include "runtime.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The bare window: Qt, one label in the stand-in face, nothing else.
int bareWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QString::fromUtf8("比例の利用"));
    QFont face(QStringLiteral("IPAPGothic"));
    face.setPixelSize(35);
    label.setFont(face);
    label.resize(1024, 687);
    label.show();
    return QApplication::exec();
}

// Peak resident memory so far, KiB.
long peakKiB(pid_t pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

struct Start {
    double ms = 0;
    long kib = 0;
};

// Starts argv, waits for a top-level window to be mapped, reads the peak memory and ends it.
Start startOnce(xcb_connection_t* c, std::vector<const char*> argv, bool noShm = false) {
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    static char noShmVar[] = "QT_XCB_NO_MITSHM=1";
    if (noShm)
        env.push_back(noShmVar);
    env.push_back(nullptr);
    while (xcb_generic_event_t* e = xcb_poll_for_event(c))
        free(e);
    Start s;
    pid_t pid = 0;
    const auto t0 = Clock::now();
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv.data()), env.data()) != 0)
        return {-1, -1};
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const bool mapped = (e->response_type & 0x7F) == XCB_MAP_NOTIFY;
        free(e);
        if (mapped)
            break;
    }
    s.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    s.kib = peakKiB(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void line(const char* what, const QString& value, const char* goal = "", const char* verdict = "") {
    std::printf("| %-58s | %10s | %-8s | %-4s |\n", what, qPrintable(value), goal, verdict);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--bare")
        return bareWindow(argc, argv);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "bench_startup: needs an X display\n");
        return 2;
    }
    // Every top-level window is a child of the root: its mapping is reported there.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    constexpr int kRounds = 15;
    std::vector<double> progMs, bareMs, progKiB, bareKiB, noShmMs;
    for (int i = 0; i < kRounds + 1; ++i) {
        const Start p = startOnce(c, {PW_PROGRAM});
        const Start b = startOnce(c, {argv[0], "--bare"});
        const Start n = startOnce(c, {PW_PROGRAM}, true);
        if (i == 0)
            continue; // the first start fills the file caches
        noShmMs.push_back(n.ms);
        progMs.push_back(p.ms);
        bareMs.push_back(b.ms);
        progKiB.push_back(double(p.kib));
        bareKiB.push_back(double(b.kib));
    }
    xcb_disconnect(c);

    const double wall = median(progMs) / median(bareMs);
    const double extraMiB = (median(progKiB) - median(bareKiB)) / 1024;
    std::printf("bench_startup: start to mapped window, median of %d alternate starts\n\n", kRounds);
    line("measure", "value", "goal");
    std::printf("|%s|%s|%s|%s|\n", QByteArray(60, '-').constData(), QByteArray(12, '-').constData(),
                QByteArray(10, '-').constData(), QByteArray(6, '-').constData());
    line("program: start to mapped (ms)", QString::number(median(progMs), 'f', 1));
    line("bare Qt window with one caption: start to mapped (ms)", QString::number(median(bareMs), 'f', 1));
    line("wall time, program / bare window", QString::number(wall, 'f', 3), "<= 1.15",
         wall <= 1.15 ? "ok" : "MISS");
    line("  program without MIT-SHM (QT_XCB_NO_MITSHM=1) (ms)", QString::number(median(noShmMs), 'f', 1));
    line("program: peak memory by then (MiB)", QString::number(median(progKiB) / 1024, 'f', 1));
    line("bare window: peak memory by then (MiB)", QString::number(median(bareKiB) / 1024, 'f', 1));
    line("peak memory, program - bare window (MiB)", QString::number(extraMiB, 'f', 1), "<= +8",
         extraMiB <= 8 ? "ok" : "MISS");
    std::fflush(stdout);
    return 0;
}
