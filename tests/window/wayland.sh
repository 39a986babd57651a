#!/usr/bin/env bash
# The window under Wayland, through Qt's wayland plugin, in a weston of its own shown as a window on
# the test's X display (its x11 backend; keys and pointer come from xdotool), at output scales 1 and
# 2. The start-up picture at 1 is the one under X11; F11, Esc and F11 again enter and leave weston's full screen each time (the
# panel disappears and comes back), F11 three times 10 ms apart as well; the program still runs and
# writes nothing on stderr: no protocol error.
# shellcheck disable=SC2317 # checks run through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"
source "$(dirname "$0")/weston.bash"
pw_need_weston

back=192,255,192
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')

pw_on_exit() { pw_stop_weston; }

pw_step "the start-up picture under X11"
pw_start
/usr/bin/import -window "$PW_WID" "$PW_TMP/x11.png"
read -r tx ty < <(pw_title_corner "$PW_TMP/x11.png")
pw_close
pw_expect_exit 0 10

# on_weston SCALE: the program in a weston of the X display's size at that output scale.
on_weston() {
    local scale=$1
    pw_step "weston on the X display, output scale $scale"
    pw_start_weston $((screen_w / scale)) $((screen_h / scale)) "$scale" "pw-wayland-$$-$scale"
    pw_start_on_weston
    pw_park_weston_pointer "$screen_w" "$screen_h"
    shot "$PW_TMP/w.png"
    read -r wx wy < <(pw_title_corner "$PW_TMP/w.png")
    ox=$((wx - tx * scale)) oy=$((wy - ty * scale))
    echo "    the window's picture at $ox,$oy on weston's ${screen_w}x${screen_h} device pixels"
    if [ "$scale" = 1 ]; then
        /usr/bin/convert "$PW_TMP/w.png" -crop "1024x687+$ox+$oy" +repage "$PW_TMP/wayland.png"
        /usr/bin/convert "$PW_TMP/x11.png" -crop 1024x687+0+0 +repage "$PW_TMP/x11c.png"
        differ=$(/usr/bin/compare -metric AE "$PW_TMP/x11c.png" "$PW_TMP/wayland.png" null: 2>&1 || true)
        pw_check "the start-up picture is X11's: $differ pixels differ" test "$differ" = 0
    fi

    # Weston takes relative pointer moves: park the pointer, then click a bare spot of the window.
    xdotool mousemove 0 0
    sleep 0.2
    xdotool mousemove $((ox + 268 * scale)) $((oy + 400 * scale)) click 1
    sleep 0.3
    # Out of full screen weston's panel is back over the top of the screen.
    panel=$(pw_pixels_in "$PW_TMP/w.png" $((screen_w / 2)),8)
    step F11 full || pw_check "F11 fills the screen (corners $(corners))" false
    step Escape normal || pw_check "Esc leaves weston's full screen (panel $(pw_pixels_in "$PW_TMP/s.png" $((screen_w / 2)),8), want $panel)" false
    step F11 full || pw_check "F11 again fills the screen (corners $(corners))" false
    read -r fx fy < <(pw_title_corner "$PW_TMP/s.png")
    echo "    full screen: the title at $fx,$fy"
    step F11 F11 F11 normal || pw_check "F11 three times 10 ms apart leaves full screen (panel $(pw_pixels_in "$PW_TMP/s.png" $((screen_w / 2)),8))" false
    step F11 full || pw_check "and F11 fills it again (corners $(corners))" false
    sleep 0.5
    pw_check "still running" pw_running
    pw_check "nothing on stderr: $(head -c 300 "$PW_TMP/program.log")" test ! -s "$PW_TMP/program.log"
    kill "$PW_PID" 2>/dev/null || true
    wait "$PW_PID" 2>/dev/null || true
    pw_stop_weston
}
shot() { pw_weston_shot "$@"; }
# Full screen: no panel, the window's back colour in the screen's corners.
corners() {
    shot "$PW_TMP/s.png" || return 1
    pw_pixels_in "$PW_TMP/s.png" 2,2 $((screen_w - 1)),$((screen_h - 1)) | paste -sd' '
}
is_full() { [ "$(corners)" = "$back $back" ]; }
is_normal() { shot "$PW_TMP/s.png" && [ "$(pw_pixels_in "$PW_TMP/s.png" $((screen_w / 2)),8)" = "$panel" ]; }
step() { # KEYS... then the state wanted
    local want=${*: -1}
    xdotool key --delay 10 "${@:1:$#-1}"
    if [ "$want" = full ]; then pw_wait 5 is_full; else pw_wait 5 is_normal; fi
}
on_weston 1
on_weston 2
pw_finish
