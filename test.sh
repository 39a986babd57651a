#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: offscreen unit tests, real-window tests
# under Xvfb, the sanitizer build and a short fuzzing pass. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"

# Real-window tests need an X display; start a private Xvfb when there is none (as in CI).
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] || [ "${CI:-}" = "true" ]; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    break
  done
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi

status=0
(cd build && ctest --output-on-failure -j"$jobs") || status=1

if [ -x scripts/sanitize-tests.sh ]; then scripts/sanitize-tests.sh || status=1; fi
if [ -x scripts/fuzz-short.sh ]; then scripts/fuzz-short.sh || status=1; fi

exit $status
