#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test: offscreen unit
# tests, real-window tests under Xvfb, the format check, clazy, the sanitizer build and a short
# fuzzing pass. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh

jobs=$(nproc)
t0=$(date +%s)
times=()
stage() { # NAME: the time since the last stage
  local now
  now=$(date +%s)
  times+=("$1 $((now - t0)) s")
  t0=$now
}

# The sanitizer and fuzzing builds take it from here too.
export PW_WERROR=ON
# The benchmarks are built too, so that a change that breaks them shows here; bench/run.sh runs them.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DPW_BENCHMARKS=ON -DPW_WERROR=ON
cmake --build build -j"$jobs"
stage build

# Real-window tests need an X display; start a private Xvfb when there is none (as in CI).
. scripts/xvfb.bash
trap pw_stop_xvfb EXIT
if [ -z "${DISPLAY:-}" ] || [ "${CI:-}" = "true" ]; then
  pw_start_xvfb 90 140
fi

status=0
(cd build && ctest --output-on-failure -j"$jobs") || status=1
stage tests

scripts/check-format.sh || status=1
scripts/clazy.sh build || status=1
stage "format and clazy"

if [ -x scripts/sanitize-tests.sh ]; then scripts/sanitize-tests.sh || status=1; fi
stage sanitizer
if [ -x scripts/fuzz-short.sh ]; then scripts/fuzz-short.sh || status=1; fi
stage fuzzing

echo "test.sh on $jobs processors: $(
  IFS=,
  echo "${times[*]}"
)" | sed 's/,/, /g'
exit $status
