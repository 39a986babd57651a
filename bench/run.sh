#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/), starts a private Xvfb and runs every bench_*
# program on the real window (xcb), printing their tables. Exits non-zero if a program fails.
#
#   bench/run.sh              # all benchmarks
#   bench/run.sh bench_runs   # only those named
#   BENCH_DISPLAY=92 bench/run.sh   # use this display number instead of the first free one
#   BENCH_DISPLAYS="230 249" bench/run.sh   # the first free one in this range (default 90..140)
# The screen, 3840 x 2160, is large enough for the window at zoom 2.5, which bench_runs measures, and
# is the 4K screen its full-screen figure needs; openbox (where installed) answers full screen.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"

targets=()
for src in "$root"/bench/bench_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPW_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null

. "$root/scripts/xvfb.bash"
wm_pid=""
wm_home=""
stop() {
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
  if [ -n "$wm_home" ]; then rm -rf "$wm_home"; fi
  pw_stop_xvfb
}
trap stop EXIT
if [ -n "${BENCH_DISPLAY:-}" ]; then
  pw_start_xvfb "$BENCH_DISPLAY" "$BENCH_DISPLAY" 3840x2160
else
  read -r first last <<<"${BENCH_DISPLAYS:-90 140}"
  pw_start_xvfb "$first" "$last" 3840x2160
fi
export QT_QPA_PLATFORM=xcb QT_QPA_FONTDIR=/usr/share/fonts
if command -v openbox >/dev/null; then
  wm_home="$(mktemp -d)"
  HOME="$wm_home" openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
else
  echo "openbox is missing: bench_runs leaves out full screen (scripts/deps.sh installs it)" >&2
fi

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
