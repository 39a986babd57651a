#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/), starts a private Xvfb and runs every bench_*
# program on the real window (xcb), printing their tables. Exits non-zero if a program fails.
#
#   bench/run.sh              # all benchmarks
#   bench/run.sh bench_runs   # only those named
#   BENCH_DISPLAY=92 bench/run.sh   # use this display number instead of the first free one
#   BENCH_DISPLAYS="230 249" bench/run.sh   # the first free one in this range (default 90..140)
# The screen is large enough for the window at zoom 2.5, which bench_runs measures.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"

targets=()
for src in "$root"/bench/bench_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPW_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null

. "$root/scripts/xvfb.bash"
trap pw_stop_xvfb EXIT
if [ -n "${BENCH_DISPLAY:-}" ]; then
  pw_start_xvfb "$BENCH_DISPLAY" "$BENCH_DISPLAY" 2800x2000
else
  read -r first last <<<"${BENCH_DISPLAYS:-90 140}"
  pw_start_xvfb "$first" "$last" 2800x2000
fi
export QT_QPA_PLATFORM=xcb QT_QPA_FONTDIR=/usr/share/fonts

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
