#!/usr/bin/env bash
# Full screen and zoom in the real window, under a window manager (openbox, started and ended here):
# F11 fills the 1280 x 1024 screen with the picture at 1.25 times, centred on the window's green,
# drawn at the screen's resolution (text sharper than the 1:1 picture enlarged, a stroke drawn before
# F11 still hard-edged); after a run with every overlay, in full screen and at 1:1, the screen is
# what a full repaint shows, but for smoothed edges a few shades off; a run paused at
# 5.0 still waits after F11 twice and "次" takes it to 10.0; Ctrl++ is skipped where the window would
# not fit, Ctrl+0 gives back 1024 x 687; Ctrl+C in full screen copies the picture alone; the pen held
# down across F11 and Esc at a stop leaves the window manager and the program agreeing, and Ctrl+Z
# takes the stroke back whole; a maximised window comes back from full screen maximised.
# shellcheck disable=SC2054,SC2317 # points are "X,Y" words; checks run through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"

green=0,128,0     # the title's back
back=192,255,192  # the window's back
strip=224,224,224 # the course strip
yellow=255,255,0  # P's marker
cyan=0,255,255    # Q's marker

pw_start_openbox

read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
[ "$screen_w" = 1280 ] && [ "$screen_h" = 1024 ] || pw_fail "the test expects a 1280x1024 screen, got ${screen_w}x${screen_h}"

# "X Y R G B" for each pixel of FILE's GEOMETRY, 8 bits a channel.
pixels_txt() {
    /usr/bin/convert "$1" -crop "$2" +repage -depth 8 txt:- |
        sed -nE 's/^([0-9]+),([0-9]+): *\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3 \4 \5/p'
}
geometry() { xwininfo -id "$PW_WID" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print x "," y " " w "x" h}'; }
size_is() { [[ "$(geometry | cut -d' ' -f2)" =~ ^($1)$ ]]; }
key() { xdotool key --window "$PW_WID" "$@" 2>/dev/null; }
grab_root() { /usr/bin/import -window root "$PW_TMP/root.png"; }

# Anti-aliased text has a rim of blended pixels round its solid strokes; drawn at the screen's
# resolution the rim stays about a device pixel wide, enlarged from the 1:1 picture it grows.
# Prints rim pixels per solid pixel of white text on the title's green in FILE's GEOMETRY.
rim_per_solid() {
    pixels_txt "$1" "$2" | awk '{
        r = $3; g = $4; b = $5
        if (r > 243 && g > 243 && b > 243) solid++
        else if (r < 12 && g > 116 && g < 140 && b < 12) {}
        else rim++
    } END { printf "%.3f\n", solid ? rim / solid : 99 }'
}

pw_start
pw_wait 10 size_is 1024x687 || pw_fail "the window is not 1024x687 at start: $(geometry)"

pw_step "a stroke, then F11 fills the screen"
pw_drag 662 328 842 328 12
/usr/bin/import -window "$PW_WID" "$PW_TMP/one.png"
key F11
pw_wait 10 size_is 1280x1024 || pw_fail "F11 did not fill the screen: $(geometry)"
sleep 1
grab_root
# The picture's top edge: the title's green, 8 program pixels down, is 10 device pixels down.
top=$(pixels_txt "$PW_TMP/root.png" 1x300+30+0 | awk '!found && $3 < 12 && $4 > 116 && $4 < 140 && $5 < 12 {print $2 - 10; found = 1}')
pw_check "the picture is centred: top margin $top, 80 to 86 device pixels" test "${top:-0}" -ge 80 -a "${top:-0}" -le 86
# Once the run started last has ended, F11 twice (the sizes it gives, in turn) repaints the whole
# picture: the screen the run left must be what that repaint shows. NAME FIRST-SIZE SECOND-SIZE
repaint_after_run() {
    sleep 2
    pw_wait 40 pw_screen_still || pw_fail "$1: the run did not end"
    key F11
    pw_wait 10 size_is "$2" || pw_fail "$1: F11 did not give $2: $(geometry)"
    key F11
    pw_wait 10 size_is "$3" || pw_fail "$1: F11 again did not give $3: $(geometry)"
    sleep 1
    /usr/bin/import -window root "$PW_TMP/full.png"
    pw_same_as_full_repaint "$1" "$PW_TMP/a.png" "$PW_TMP/full.png"
}
at() { echo "$(awk -v v="$1" 'BEGIN {printf "%d", v * 1.25}'),$(awk -v v="$2" -v t="$top" 'BEGIN {printf "%d", t + v * 1.25}')"; }
mapfile -t got < <(pw_pixels_in "$PW_TMP/root.png" 640,$((top / 2)) 640,1020 "$(at 20 20)" "$(at 190 600)" "$(at 268 400)")
pw_check "margins above and below in the window's green (${got[0]}, ${got[1]})" test "${got[0]} ${got[1]}" = "$back $back"
pw_check "title, start line and back at 1.25 times (${got[2]}, ${got[3]}, ${got[4]})" \
    test "${got[2]} ${got[3]} ${got[4]}" = "$green 255,0,0 $back"

pw_step "drawn at the screen's resolution"
shown=$(rim_per_solid "$PW_TMP/root.png" "160x40+12+$((top + 12))")
/usr/bin/convert "$PW_TMP/one.png" -crop 128x32+10+10 +repage -resize 125% "$PW_TMP/enlarged.png"
enlarged=$(rim_per_solid "$PW_TMP/enlarged.png" 160x40+0+0)
echo "    title rim/solid: $shown on the screen, $enlarged for the 1:1 picture enlarged"
pw_check "title sharper than enlarged: rim/solid $shown, enlarged $enlarged" \
    awk -v a="$shown" -v b="$enlarged" 'BEGIN {exit !(a < 0.75 * b)}'
# Down a device column through the stroke (window y 328, 3 px): pure red between pure white.
column=$(pixels_txt "$PW_TMP/root.png" "1x40+971+$((top + 390))" |
    awk '{c = $3 "," $4 "," $5; if (c == "255,0,0") red++; else if (c != "255,255,255") other++} END {print red + 0, other + 0}')
read -r red_rows other_rows <<<"$column"
pw_check "the stroke is still there, hard-edged: $red_rows red rows, $other_rows blended" \
    test "$red_rows" -ge 3 -a "$red_rows" -le 4 -a "$other_rows" -eq 0

pw_step "a run with every overlay at 1.25: the screen it leaves is what a full repaint shows"
# The rectangles repainted each frame have edges between device pixels and on their centres; the
# time line's ends repaint bits of the axis and the minute numbers, the tags move over them.
for ((i = 0; i < ${#PW_CHECKS[@]}; i += 2)); do
    IFS=, read -r x y <<<"$(at "${PW_CHECKS[i]}" "${PW_CHECKS[i + 1]}")"
    pw_click "$x" "$y"
done
IFS=, read -r x y <<<"$(at "${PW_PQ_AUTO[@]}")"
pw_click "$x" "$y" # "自動" "Ｐさん・Ｑさん"
repaint_after_run "full screen" 1024x687 1280x1024 # out and in again

pw_step "Ctrl+C in full screen copies the picture alone"
key ctrl+c
pw_wait 5 bash -c "timeout 5 xclip -selection clipboard -t TARGETS -o | grep -qx image/png" || pw_fail "nothing copied"
timeout 5 xclip -selection clipboard -t image/png -o >"$PW_TMP/copy.png"
size=$(/usr/bin/identify -format '%wx%h' "$PW_TMP/copy.png")
pw_check "copied image is 1280x859 (got $size)" test "$size" = 1280x859

pw_step "Esc leaves full screen"
key Escape
pw_wait 10 size_is 1024x687 || pw_check "Esc gave back 1024x687 (got $(geometry))" false

# --- zoom on this screen: no step fits (1280x859 and its frame are wider than 1280); the steps'
# sizes are checked on 1920x1080 in screens.sh.
pw_step "Ctrl++ and Ctrl+; are skipped where the window would not fit; Ctrl+0 keeps the design size"
key ctrl+plus
sleep 0.5
pw_wait 10 size_is 1024x687 || pw_check "Ctrl++ leaves 1024x687 on a 1280x1024 screen (got $(geometry))" false
key ctrl+semicolon
sleep 0.5
pw_wait 10 size_is 1024x687 || pw_check "Ctrl+; leaves 1024x687 (got $(geometry))" false
key ctrl+0
pw_wait 10 size_is 1024x687 || pw_check "Ctrl+0 gives back 1024x687 (got $(geometry))" false
# --- end of the zoom block
pw_expect_pixels 5 "at 1:1 again" 268,400="$back" 20,20="$green" 190,600=255,0,0 ||
    pw_check "the 1:1 picture is back" false

pw_step "a run at 1:1: the screen it leaves is what a full repaint shows"
# 1.5 times does not fit this screen; screens.sh checks it on 1920 x 1080.
pw_click "${PW_PQ_AUTO[@]}"
repaint_after_run "1:1" 1280x1024 1024x687 # in and out again

pw_step "a run paused at 5.0 still waits after F11 twice; \"次\" takes it to 10.0"
at_5_0=(169,548="$strip" 169,556="$yellow" 225,560="$strip" 225,570="$cyan")
at_10_0=(169,498="$strip" 169,506="$yellow" 225,523="$strip" 225,533="$cyan")
pw_click 64 468 # "手動" "Ｐさん・Ｑさん"
pw_expect_pixels 30 "stopped at 5.0" "${at_5_0[@]}" || pw_fail "the run did not reach 5.0"
key F11
pw_wait 10 size_is 1280x1024 || pw_fail "F11 during the pause did not fill the screen: $(geometry)"
sleep 0.5
key F11
pw_wait 10 size_is 1024x687 || pw_fail "F11 again did not give back the window: $(geometry)"
sleep 1
pw_expect_pixels 0 "still at 5.0" "${at_5_0[@]}" || pw_check "the run still waits at 5.0" false
pw_click 84 524 # "次"
pw_expect_pixels 30 "stopped at 10.0" "${at_10_0[@]}" || pw_check "\"次\" took the run to 10.0" false

pw_step "the pen held down across F11 and Esc, at the 10.0 stop"
full_state() { xprop -id "$PW_WID" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
red_in() { /usr/bin/convert "$1" -crop 725x573+282+98 +repage -fill black +opaque red -fill white -opaque red \
    -format '%[fx:int(mean*w*h+0.5)]\n' info:; }
# A click first, which draws nothing: gamen has the focus and the pointer its place, as after.
xdotool mousemove --window "$PW_WID" 432 548 click 1
sleep 0.5
/usr/bin/import -window "$PW_WID" "$PW_TMP/before-pen.png"
xdotool mousedown 1
xdotool mousemove --window "$PW_WID" 482 548
key F11
pw_wait 10 size_is 1280x1024 || pw_fail "F11 with the pen held did not fill the screen: $(geometry)"
pw_check "the window manager says full screen" full_state
xdotool mousemove_relative 10 0
xdotool mouseup 1
key Escape
xdotool mousemove --window "$PW_WID" 432 548
pw_wait 10 size_is 1024x687 || pw_fail "Esc with the pen held did not give back the window: $(geometry)"
sleep 0.5
pw_check "the window manager says normal again" bash -c "! xprop -id $PW_WID _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN"
pw_check "the program still runs" pw_running
/usr/bin/import -window "$PW_WID" "$PW_TMP/pen.png"
before=$(red_in "$PW_TMP/before-pen.png") after=$(red_in "$PW_TMP/pen.png")
echo "    red pixels in gamen: $before before the stroke, $after after it"
pw_check "the stroke was drawn ($before red pixels before, $after after)" test "$after" -gt $((before + 100))
key ctrl+z
sleep 0.5
/usr/bin/import -window "$PW_WID" "$PW_TMP/undone.png"
differ=$(/usr/bin/compare -metric AE "$PW_TMP/before-pen.png" "$PW_TMP/undone.png" null: 2>&1 || true)
pw_check "Ctrl+Z takes the stroke back whole ($differ pixels differ from before it)" test "$differ" = 0
pw_expect_pixels 0 "still at 10.0" "${at_10_0[@]}" || pw_check "the run still waits at 10.0" false

pw_step "a maximised window comes back maximised from full screen, by F11 and by Esc"
source "$(dirname "$0")/wmstate.bash"
pw_wm_state "$PW_WID" add _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
pw_wait 10 pw_maximized "$PW_WID" || pw_fail "openbox did not maximise the window: $(geometry)"
sleep 0.5
maximised=$(geometry)
for leave in F11 Escape; do
    key F11
    pw_wait 10 size_is 1280x1024 || pw_fail "F11 on the maximised window did not fill the screen: $(geometry)"
    key "$leave"
    pw_wait 10 pw_maximized "$PW_WID" || pw_check "$leave gave back the maximised state ($(xprop -id "$PW_WID" _NET_WM_STATE))" false
    pw_wait 10 test "$(geometry)" = "$maximised" || pw_check "$leave gave back the maximised window $maximised (got $(geometry))" false
done
pw_wm_state "$PW_WID" remove _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
pw_wait 10 size_is 1024x687 || pw_check "unmaximised, the window is 1024x687 again (got $(geometry))" false
key F11
pw_wait 10 size_is 1280x1024 || pw_fail "F11 did not fill the screen: $(geometry)"
key Escape
pw_wait 10 size_is 1024x687 || pw_check "Esc gave back the plain 1024x687 window (got $(geometry))" false
pw_check "and not maximised" bash -c "! xprop -id $PW_WID _NET_WM_STATE | grep -q MAXIMIZED"

pw_close
pw_expect_exit 0 10
pw_finish
