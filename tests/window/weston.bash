# shellcheck shell=bash
# Weston on the test's X display, for the Wayland tests (sourced after lib.bash and pw_init):
#   pw_need_weston                 fails unless weston, its screenshooter and Qt's wayland plugin are there
#   pw_start_weston W H SCALE NAME a weston of W x H logical pixels at that output scale shown on the X
#                                  display, its socket NAME in $XDG_RUNTIME_DIR (PW_WESTON_SOCKET)
#   pw_start_on_weston             the program on it, until its title shows; sets PW_PID
#   pw_stop_weston                 ends it (also safe when none runs: call it from pw_on_exit)
#   pw_weston_shot FILE            the screen as weston shows it
#   pw_title_corner FILE           the title's top-left corner (its green) in FILE: "X Y"
#   pw_park_weston_pointer W H     weston's own pointer out of the picture, on weston's panel (W H:
#                                  the X display's size)
PW_WESTON_PID="" PW_WESTON_SOCKET=""

pw_need_weston() {
    command -v weston >/dev/null || pw_fail "weston is missing (scripts/deps.sh installs it)"
    command -v weston-screenshooter >/dev/null || pw_fail "weston-screenshooter is missing (weston)"
    ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
        pw_fail "Qt's wayland plugin is missing (qt6-wayland; scripts/deps.sh installs it)"
}

pw_start_weston() { # W H SCALE NAME
    export XDG_RUNTIME_DIR="$PW_TMP/runtime"
    # X's pointer in the corner before weston starts: weston follows it by relative moves.
    xdotool mousemove 0 0
    PW_WESTON_SOCKET=$4
    (cd "$PW_TMP" && exec weston --backend=x11-backend.so --use-pixman --width="$1" --height="$2" \
        --scale="$3" --socket="$PW_WESTON_SOCKET" --idle-time=0 --debug >"$PW_TMP/weston.log" 2>&1) &
    PW_WESTON_PID=$!
    pw_wait 20 test -S "$XDG_RUNTIME_DIR/$PW_WESTON_SOCKET" || pw_fail "weston did not start: $(tail -5 "$PW_TMP/weston.log")"
}

pw_start_on_weston() {
    env -i HOME="$PW_TMP" PATH=/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
        WAYLAND_DISPLAY="$PW_WESTON_SOCKET" QT_QPA_PLATFORM=wayland "$PW_PROGRAM" >"$PW_TMP/program.log" 2>&1 &
    # shellcheck disable=SC2034 # pw_running and the clean-up read it
    PW_PID=$!
    _pw_drawn() { pw_weston_shot "$PW_TMP/w.png" && [ -n "$(pw_title_corner "$PW_TMP/w.png")" ]; }
    pw_wait 20 _pw_drawn || pw_fail "the window never showed under weston"
}

pw_stop_weston() {
    if [ -n "$PW_WESTON_PID" ]; then
        kill "$PW_WESTON_PID" 2>/dev/null || true
        wait "$PW_WESTON_PID" 2>/dev/null || true
    fi
    PW_WESTON_PID=""
}

pw_weston_shot() {
    rm -f "$PW_TMP"/wayland-screenshot-*.png
    (cd "$PW_TMP" && WAYLAND_DISPLAY=$PW_WESTON_SOCKET weston-screenshooter >/dev/null 2>&1) || return 1
    mv "$PW_TMP"/wayland-screenshot-*.png "$1"
}

pw_title_corner() {
    /usr/bin/convert "$1" -fill black +opaque 'rgb(0,128,0)' -fill white -opaque 'rgb(0,128,0)' \
        -trim -format '%X %Y\n' info: 2>/dev/null | tr -d '+'
}

# Weston draws its own pointer, which must not land on a picture compared; weston 14 shows it from the
# start, in the middle of its output. Moved as far as the far corner and back, it stops in the
# top-left corner, on weston's panel, and passes over no control.
pw_park_weston_pointer() { # W H
    xdotool mousemove $(($1 - 1)) $(($2 - 1))
    sleep 0.2
    xdotool mousemove 0 0
    sleep 1
}
