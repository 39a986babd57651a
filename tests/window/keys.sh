#!/usr/bin/env bash
# The keys in the real window: Ctrl+Z after two strokes leaves the first, Ctrl+Z after a right-click
# wipe brings the drawing back, Ctrl+C puts the window's picture on the clipboard (read back with
# xclip), and a text field keeps its own Ctrl+C and Ctrl+Z.
# shellcheck disable=SC2054,SC2317 # points are "X,Y" words; checks run through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"
command -v xclip >/dev/null || pw_fail "xclip is missing (scripts/deps.sh installs it)"

red=255,0,0
white=255,255,255

# Stroke one along gamen y 230 (window y 328), stroke two along gamen y 330 (window y 428), both
# from window x 662 to 842, between the grid lines.
one=(677,328 777,328 827,328)
two=(677,428 777,428 827,428)
points() { # COLOUR POINT... -> POINT=COLOUR...
    local colour=$1 p
    shift
    for p in "$@"; do printf '%s=%s\n' "$p" "$colour"; done
}
expect() { # WHAT COLOUR-OF-ONE COLOUR-OF-TWO
    local -a want
    mapfile -t want < <(points "$2" "${one[@]}"; points "$3" "${two[@]}")
    pw_expect_pixels 5 "$1" "${want[@]}"
}
key() { xdotool key --window "$PW_WID" "$@" 2>/dev/null; }
clip() { timeout 5 xclip -selection clipboard -o "$@"; }

pw_start
pw_step "two strokes, then Ctrl+Z leaves the first"
pw_drag 662 328 842 328 12
pw_drag 662 428 842 428 12
pw_check "both strokes drawn" expect "two strokes" "$red" "$red"
pw_click 64 80 # "初期画面": the focus on a button
key ctrl+z
pw_check "Ctrl+Z takes back the second stroke" expect "after Ctrl+Z" "$red" "$white"
key ctrl+shift+z
pw_check "Ctrl+Shift+Z brings it back" expect "after Ctrl+Shift+Z" "$red" "$red"

pw_step "a right-click wipe, then Ctrl+Z brings the drawing back"
read -r gx gy < <(pw_gamen 600 450)
pw_click "$gx" "$gy" 3
pw_check "the wipe clears both" expect "after the wipe" "$white" "$white"
key ctrl+z
pw_check "Ctrl+Z brings both back" expect "after Ctrl+Z" "$red" "$red"

pw_step "Ctrl+C copies the picture, the window's size"
key ctrl+c
pw_wait 5 bash -c "timeout 5 xclip -selection clipboard -t TARGETS -o | grep -qx image/png" ||
    pw_fail "no image/png on the clipboard: $(clip -t TARGETS | tr '\n' ' ')"
clip -t image/png >"$PW_TMP/copy.png" || pw_fail "xclip could not read the image"
size=$(/usr/bin/identify -format '%wx%h' "$PW_TMP/copy.png")
pw_check "copied image is 1024x687 (got $size)" test "$size" = 1024x687
copied=$(pw_pixels_in "$PW_TMP/copy.png" 777,328 777,428 268,400 | tr '\n' ' ')
pw_check "the copy shows the strokes (got $copied)" test "$copied" = "$red $red 192,255,192 "

pw_step "the time text keeps its own Ctrl+C and Ctrl+Z"
pw_click 392 32 # Text1
key ctrl+a
xdotool type --window "$PW_WID" 42 2>/dev/null
key ctrl+a ctrl+c
pw_wait 5 bash -c '[ "$(timeout 5 xclip -selection clipboard -o 2>/dev/null)" = 42 ]' ||
    pw_check "Ctrl+C in Text1 copies its text (got '$(clip)')" false
key ctrl+z
pw_check "Ctrl+Z in Text1 leaves the drawing" expect "after Ctrl+Z in Text1" "$red" "$red"
pw_check "Ctrl+Z in Text1 takes back the typing" pw_wait 5 bash -c \
    '[ "$(xdotool key --window '"$PW_WID"' ctrl+a ctrl+c 2>/dev/null; timeout 5 xclip -selection clipboard -o)" = 0.0 ]'

pw_close
pw_expect_exit 0 10
pw_finish
