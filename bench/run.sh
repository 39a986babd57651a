#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/), starts a private Xvfb and runs every bench_*
# program on the real window (xcb), printing their tables. Exits non-zero if a program fails.
#
#   bench/run.sh              # all benchmarks
#   bench/run.sh bench_runs   # only those named
#   BENCH_DISPLAY=92 bench/run.sh   # use this display number instead of the first free one
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"

targets=()
for src in "$root"/bench/bench_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null

xvfb_pid=""
runtime_dir=""
# shellcheck disable=SC2317 # run by the trap
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "$runtime_dir" ]; then rm -rf "$runtime_dir"; fi
}
trap cleanup EXIT
free_display() {
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { echo "$n"; return; }
  done
  return 1
}
n="${BENCH_DISPLAY:-$(free_display)}"
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$n" QT_QPA_PLATFORM=xcb QT_QPA_FONTDIR=/usr/share/fonts
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime_dir=$(mktemp -d)
  export XDG_RUNTIME_DIR="$runtime_dir"
fi
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start on :$n" >&2; exit 1; }

mapfile -t programs < <(find "$build/bench" -maxdepth 1 -type f -name 'bench_*' -perm -u+x | sort)
if [ $# -gt 0 ]; then
  wanted=()
  for p in "${programs[@]}"; do
    for name in "$@"; do [ "$(basename "$p")" = "$name" ] && wanted+=("$p"); done
  done
  programs=("${wanted[@]}")
fi
[ ${#programs[@]} -gt 0 ] || { echo "no bench_* programs found in $build/bench" >&2; exit 1; }

status=0
for p in "${programs[@]}"; do
  echo "== $(basename "$p")"
  "$p" || status=1
  echo
done
exit $status
