#!/usr/bin/env bash
# The bold captions "Ｐさん", "Ｑさん" and the gap tag at zoom 2 and 3 reached with Ctrl++ while the
# program runs, against the same scale set at start-up with QT_SCALE_FACTOR: on a 3840 x 2160 Xvfb of
# its own, at the 5.0 stop of a manual P-and-Q run with the gap bar and its value ticked, the window's
# picture is the same to the pixel, and the captions have as many dark pixels. Then Ctrl++ five times
# 12 ms apart, as xdotool types them, reaches zoom 3.
# shellcheck disable=SC2317 # checks run through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"

XPID=""
pw_on_exit() { [ -n "$XPID" ] && { kill "$XPID" 2>/dev/null || true; wait "$XPID" 2>/dev/null || true; }; }
for n in $(seq 600 639); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
done
Xvfb ":$n" -screen 0 3840x2160x24 -nolisten tcp -noreset >/dev/null 2>&1 &
XPID=$!
export DISPLAY=":$n"
pw_wait 10 xdpyinfo >/dev/null 2>&1 || pw_fail "Xvfb did not start on :$n"

key() { xdotool windowfocus "$PW_WID" key "$@" 2>/dev/null; }
size() { xwininfo -id "$PW_WID" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w "x" h}'; }
click() { pw_click $(($1 * $3)) $(($2 * $3)); } # X Y SCALE, in program pixels

# At SCALE, the window of 1024 x 687 program pixels: the gap bar and its value ticked, then the manual
# P-and-Q run to its 5.0 stop; the picture goes to NAME.png.
at_stop() { # NAME SCALE
    local s=$2
    click 624 48 "$s" # Check2
    click 624 72 "$s" # Check6
    click 64 468 "$s" # Command5
    pw_expect_pixels 30 "P at top 550" "$((169 * s)),$((548 * s))=$PW_STRIP" "$((169 * s)),$((556 * s))=$PW_YELLOW" ||
        pw_fail "$1: the run did not reach 5.0"
    sleep 0.3
    pw_grab
    cp "$PW_TMP/shot.png" "$PW_TMP/$1.png"
}

# Dark pixels of a caption, in program pixels X Y W H at SCALE.
dark() { # NAME X Y W H SCALE
    local s=$6
    /usr/bin/convert "$PW_TMP/$1.png" -crop "$(($4 * s))x$(($5 * s))+$(($2 * s))+$(($3 * s))" +repage \
        -colorspace gray -threshold 40% -negate -format '%[fx:int(mean*w*h+0.5)]\n' info:
}

for s in 2 3; do
    want="$((1024 * s))x$((687 * s))"
    pw_step "scale $s at start-up"
    PW_FIRST_PAINT="$((268 * s)),$((400 * s))" pw_start QT_SCALE_FACTOR=$s
    pw_check "opens at $want (got $(size))" test "$(size)" = "$want"
    at_stop "start$s" "$s"
    pw_close
    pw_expect_exit 0

    pw_step "zoom $s by Ctrl++"
    pw_start
    # One step at a time, each once the window has taken the last.
    for w in 1280 1536 2048 2560 3072; do
        [ "$w" -le $((1024 * s)) ] || break
        key ctrl+plus
        pw_wait 10 bash -c "[ \"\$(xwininfo -id $PW_WID | awk '/^  Width:/ {print \$2}')\" = $w ]" || true
    done
    sleep 0.3
    pw_check "zoomed to $want (got $(size))" test "$(size)" = "$want"
    at_stop "zoom$s" "$s"
    pw_close
    pw_expect_exit 0

    for c in "Ｐさん 136 648 64 24" "Ｑさん 200 648 64 24" "gamen,_the_gap_tag_in_it 282 98 725 573"; do
        read -r name x y w h <<<"$c"
        a=$(dark "start$s" "$x" "$y" "$w" "$h" "$s")
        b=$(dark "zoom$s" "$x" "$y" "$w" "$h" "$s")
        name=${name//_/ }
        echo "    $name at $s: $a dark pixels from start-up, $b from the zoom"
        pw_check "$name as bold at zoom $s as at start-up ($b dark pixels, not $a)" test "$a" = "$b"
    done
    # The speed box too: Qt's style keeps pictures of it, which must be drawn again at the new scale.
    differ=$(/usr/bin/compare -metric AE "$PW_TMP/start$s.png" "$PW_TMP/zoom$s.png" null: 2>&1 || true)
    pw_check "the picture at zoom $s as at start-up ($differ pixels differ)" test "$differ" = 0
done

# Keys faster than the scale changes: Qt hands a key in while the last step is being taken.
pw_step "Ctrl++ five times 12 ms apart"
pw_start
xdotool windowfocus "$PW_WID" 2>/dev/null
sleep 0.2
xdotool key --window "$PW_WID" --delay 12 ctrl+plus ctrl+plus ctrl+plus ctrl+plus ctrl+plus 2>/dev/null
pw_wait 10 bash -c "[ \"\$(xwininfo -id $PW_WID | awk '/^  Width:/ {print \$2}')\" = 3072 ]" || true
sleep 1
pw_check "the window is at zoom 3, 3072x2061 (got $(size))" test "$(size)" = 3072x2061
pw_close
pw_expect_exit 0
pw_finish
