#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan into build-asan and runs the whole test suite
# there, offscreen tests and real-window tests alike. Any report stops the test that made it.
# Uses $DISPLAY when set (./test.sh exports it); otherwise starts a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
dir=${PW_ASAN_DIR:-build-asan}

t0=$(date +%s)
# -O1, as AddressSanitizer recommends, and line tables (-g1) for the reports' stack traces: the build
# needs a third less CPU than with the usual -O2 -g.
cmake -S . -B "$dir" -DPW_SANITIZE=ON -DBUILD_TESTING=ON -DPW_WERROR="${PW_WERROR:-OFF}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" >/dev/null
cmake --build "$dir" -j"$jobs"
t1=$(date +%s)

# The window tests start the program themselves and inherit these; the offscreen tests set the
# same suppressions in their own environment.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0

# shellcheck source=scripts/xvfb.bash
. scripts/xvfb.bash
trap pw_stop_xvfb EXIT
if [ -z "${DISPLAY:-}" ]; then pw_start_xvfb 90 140; fi

status=0
(cd "$dir" && ctest --output-on-failure -j"$jobs") || status=1
t2=$(date +%s)
echo "sanitize-tests: build $((t1 - t0)) s, tests $((t2 - t1)) s"
exit $status
