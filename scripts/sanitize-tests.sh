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
# takes some 40% less time than with the usual -O2 -g.
cmake -S . -B "$dir" -DPW_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" >/dev/null
# Everything the tests use; the benchmarks are not run here, so they are not built.
mapfile -t targets < <(cmake --build "$dir" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p' |
  grep -v -E '^(all|clean|depend|edit_cache|rebuild_cache|install.*|list_install_components|package.*|test)$' |
  grep -v -E '_autogen$|^bench_')
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$dir" -j"$jobs" --target "${targets[@]}"
else
  cmake --build "$dir" -j"$jobs"
fi
t1=$(date +%s)

# The window tests start the program themselves and inherit these; the offscreen tests set the
# same suppressions in their own environment.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0

xvfb_pid=""
# shellcheck disable=SC2317 # run by the trap
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then continue; fi
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    break
  done
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi

status=0
(cd "$dir" && ctest --output-on-failure -j"$jobs") || status=1
t2=$(date +%s)
echo "sanitize-tests: build $((t1 - t0)) s, tests $((t2 - t1)) s"
exit $status
