#include "process.h"

#if !defined(_WIN32)
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#if !defined(__EMSCRIPTEN__)
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#endif
#endif

namespace platform {

#if !defined(_WIN32)
namespace {
// Under a plain "C" locale the window's legacy title property would carry the Japanese caption as
// Latin-1 bytes; the program's texts are all UTF-8, so insist on a UTF-8 character type.
void useUtf8Locale() {
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
        ::setenv("LC_ALL", "C.UTF-8", 1);
        std::setlocale(LC_ALL, "");
    }
}

#if !defined(__EMSCRIPTEN__)
// A run button pressed during a run's wait or pause plays the new run inside the old one, on the same
// stack: about 4 KiB per level through Qt's dispatch of an X click (8 KiB under AddressSanitizer).
// The usual 8 MiB limit ends the program at some 2,100 levels, which rapid clicking reaches within
// minutes. The main thread's stack may grow as far as its limit, but the kernel places the other
// mappings below it as the program starts; so raise the limit and start once more (same process,
// arguments and environment). 4 GiB hold a million levels, and are only committed as they are used.
// Threads keep their usual 8 MiB stacks.
constexpr rlim_t kThreadStack = rlim_t(8) << 20;
constexpr rlim_t kMainStack = sizeof(void*) >= 8 ? rlim_t(4) << 30 : rlim_t(512) << 20;

void raiseStackLimit(char** argv) {
    rlimit rl{};
    if (getrlimit(RLIMIT_STACK, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY)
        return;
    if (rl.rlim_cur < kMainStack) {
        const rlim_t wanted = rl.rlim_max == RLIM_INFINITY ? kMainStack : std::min(kMainStack, rl.rlim_max);
        rlimit raised = rl;
        raised.rlim_cur = wanted;
        // The file's own path, not /proc/self/exe, keeps the process's name.
        char self[4096];
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (wanted > rl.rlim_cur && n > 0 && setrlimit(RLIMIT_STACK, &raised) == 0) {
            rl = raised;
            self[n] = '\0';
            // The new limit survives exec, so the started program sees it and does not start again.
            // Should exec fail, the raised limit still lets the stack grow into the gap left below it.
            ::execv(self, argv);
        }
    }
    // Threads made without a size take theirs from this limit; keep them at the usual size.
    if (rl.rlim_cur > kThreadStack) {
        pthread_attr_t attr;
        if (pthread_attr_init(&attr) == 0) {
            if (pthread_attr_setstacksize(&attr, kThreadStack) == 0)
                pthread_setattr_default_np(&attr);
            pthread_attr_destroy(&attr);
        }
    }
}

#endif

} // namespace

void prepareProcess(char** argv) {
#if defined(__EMSCRIPTEN__)
    // A page has one stack, of the size the build links it with.
    (void)argv;
#else
    raiseStackLimit(argv);
#endif
    useUtf8Locale();
}
#else
// The main thread's stack is reserved by the link (-Wl,--stack, app/CMakeLists.txt).
void prepareProcess(char**) {}
#endif

} // namespace platform
