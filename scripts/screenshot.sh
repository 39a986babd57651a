#!/usr/bin/env bash
# Takes docs/screenshot.png from the real window under a private Xvfb.
#
#   scripts/screenshot.sh          a manual P-and-Q run with every overlay ticked, stopped at 30.0
#   scripts/screenshot.sh --rest   the window as it opens
#
# Builds the program first if needed (in $PW_BUILD_DIR, default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=${1:-run}
case $mode in
run | --rest) ;;
*)
    echo "usage: $0 [--rest]" >&2
    exit 2
    ;;
esac

build=${PW_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target proportion-walk >/dev/null

. "$(dirname "$0")/xvfb.bash"
pw_start_xvfb 150 199
trap pw_stop_xvfb EXIT
pw_on_exit() { pw_stop_xvfb; }

source "$root/tests/window/lib.bash"
pw_init "$root/$build/app/proportion-walk" # from here its EXIT trap also stops Xvfb
pw_start

if [ "$mode" = run ]; then
    # Tick every overlay: Check5, Check1, Check2, Check6, Check3, Check4 (box centres).
    for box in "400 72" "512 72" "624 48" "624 72" "720 48" "720 72"; do
        read -r x y <<<"$box"
        pw_click "$x" "$y"
    done
    pw_click 64 468 # "Ｐさん・Ｑさん" in "手動"
    # Each pause shows P's marker at Top 600 - 10 x minutes; "次" goes on to the next one.
    for minutes in 5 10 15 20 25 30; do
        top=$((600 - 10 * minutes))
        pw_expect_pixels 30 "pause at $minutes.0" 169,$((top - 2))="$PW_STRIP" 169,$((top + 6))="$PW_YELLOW" ||
            pw_fail "the run did not stop at $minutes.0"
        [ "$minutes" -lt 30 ] && pw_click 84 524
    done
    xdotool mousemove --window "$PW_WID" 1020 680 # keep the pointer off the buttons
    sleep 0.5
fi

pw_grab
mkdir -p docs
/usr/bin/convert "$PW_TMP/shot.png" -strip docs/screenshot.png
echo "wrote docs/screenshot.png ($(/usr/bin/convert docs/screenshot.png -format '%wx%h' info:))"
pw_close
pw_expect_exit 0 10
