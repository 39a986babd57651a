#!/usr/bin/env bash
# The table of values in full screen, under a window manager (openbox, started and ended here): F11
# with the table open keeps the table above the full-screen picture, at the screen's scale, and F11
# again puts it back beside the window.
# shellcheck disable=SC2317 # checks run through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"

pw_start_openbox

key() { xdotool key --window "$PW_WID" "$@" 2>/dev/null; }
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
table_id() { LC_ALL=C.UTF-8 xdotool search --all --onlyvisible --pid "$PW_PID" --name '^表$' 2>/dev/null | head -n 1; }
table_shown() { [ -n "$(table_id)" ]; }
# Whether P's yellow row header shows on the screen where the table has it, at SCALE (in 1/4).
p_header_on_top() {
    local scale4=$1 tx ty
    read -r tx ty _ _ < <(geometry "$TID")
    timeout 10 /usr/bin/import -window root "$PW_TMP/root.png" 2>/dev/null || return 1
    local x=$((tx + (8 + 1 + 30) * scale4 / 4)) y=$((ty + (8 + 1 + 34 + 17) * scale4 / 4))
    [ "$(/usr/bin/convert "$PW_TMP/root.png" -format \
        "%[fx:p{$x,$y}.r>0.9 && p{$x,$y}.g>0.9 && p{$x,$y}.b<0.5 ? 1 : 0]" info:)" = 1 ]
}

pw_start
pw_click 64 80 # "初期画面": the window has the keys
key t
pw_wait 10 table_shown || pw_fail "T did not open the table"
TID=$(table_id)
read -r _ _ tw th < <(geometry "$TID")

pw_step "F11: the table stays above the full-screen picture, 1.25 times as large"
key F11
enlarged() { read -r _ _ w _ < <(geometry "$TID") && [ "$w" -eq $((tw * 5 / 4)) ]; }
pw_check "the table at the full screen's scale (${tw} wide before)" pw_wait 10 enlarged
pw_check "the table shows above the picture" pw_wait 10 p_header_on_top 5

pw_step "F11 again: back at its size, beside the window"
key F11
back() { read -r _ _ w _ < <(geometry "$TID") && [ "$w" -eq "$tw" ]; }
pw_check "the table at its own size again" pw_wait 10 back
pw_check "and on the screen" pw_wait 10 p_header_on_top 4

pw_close
pw_expect_exit 0 10
pw_finish
