# shellcheck shell=bash
# Helpers for the real-window tests. Each test is run as `bash tests/window/NAME.sh PROGRAM` and
# starts with:
#
#   source "$(dirname "$0")/lib.bash"
#   pw_init "$@"
#
# The file is named .bash so that the tests/window/*.sh glob does not register it as a test.
#
# Setting up and ending
#   pw_init PROGRAM        checks the program, DISPLAY and the tools; makes a private temp dir
#                          ($PW_TMP) and installs an EXIT trap that kills the program and removes it,
#                          then calls pw_on_exit if the caller has defined it.
#   pw_finish              exits 0, or 1 when any pw_check failed (call it last).
#   pw_own_session_bus "$@"
#                          runs the script again on a D-Bus session bus of its own (for AT-SPI),
#                          once: call it before pw_init.
#   pw_start_openbox       a window manager on the display (for full screen), ended with the script.
#   pw_fail MESSAGE        prints "FAIL: MESSAGE" and the program's output, exits 1.
#   pw_check MESSAGE CMD…  runs CMD; on failure prints "FAIL: MESSAGE" and goes on (see pw_finish).
#   pw_step MESSAGE        prints a progress line.
#
# The program
#   pw_start [NAME=VALUE…] starts PROGRAM in a clean environment (QT_QPA_PLATFORM=xcb, a UTF-8
#                          locale, only DISPLAY, HOME, PATH and the sanitizer options passed on, then
#                          the given assignments, such as LC_ALL and LOCPATH for another locale),
#                          finds its window by the caption "４.比例と反比例 (by Vandoru)" and waits
#                          until it is mapped and painted. Sets PW_PID and PW_WID.
#   pw_close               sends WM_PROTOCOLS/WM_DELETE_WINDOW to the window, as a close box does.
#   pw_expect_exit STATUS [SECONDS]
#                          waits for the program to end and fails unless its exit status is STATUS.
#   pw_running, pw_ended   whether the program is still running.
#
# Input (window client coordinates; with no window manager the client is the X window itself)
#   pw_click X Y [BUTTON]  moves the pointer there and clicks (button 1 unless given).
#   pw_drag X1 Y1 X2 Y2 [STEPS]
#                          presses button 1 at (X1, Y1), moves to (X2, Y2) in STEPS moves, releases.
#   pw_gamen X Y           prints the window coordinates of gamen pixel (X, Y): "X+282 Y+98".
#
# Pixels
#   pw_grab                saves the window's client area as $PW_TMP/shot.png.
#   pw_pixels X,Y …        grabs once and prints "R,G,B" for each point, one per line.
#   pw_pixel X Y           the same for one point.
#   pw_expect_pixels TIMEOUT WHAT X,Y=R,G,B …
#                          polls (one grab per pass) until every point has its colour or TIMEOUT
#                          seconds pass; on timeout prints what was seen and returns 1.
#   pw_darkest X Y W H     grabs once and prints the darkest grey level (0-255) in that rectangle;
#                          tells black text (an enabled caption) from grey (a disabled one).
#   pw_expect_still TIMEOUT WHAT X,Y=R,G,B …
#                          as pw_expect_pixels, but the points must be seen twice, half a second
#                          apart: the picture stands still (a pause, or a long wait).
#   pw_wait TIMEOUT CMD…   runs CMD every 0.1 s until it succeeds; returns 1 after TIMEOUT seconds.
#   pw_settle_on CMD…      waits (up to 10 s) until CMD prints the same twice half a second apart.
#
# Colours of the window, as the pixel helpers print them
#   PW_BACK (the window's back), PW_STRIP (the course strip), PW_WHITE (gamen's back), PW_GRID (grid
#   lines), PW_RED (the pen's default and the gap bar), PW_YELLOW and PW_CYAN (P's and Q's markers),
#   PW_OLIVE (P's position guide), PW_GREEN (the time line).

PW_CAPTION='４.比例と反比例 (by Vandoru)'
# shellcheck disable=SC2034 # the colours are for the scripts that source this file
PW_BACK=192,255,192 PW_STRIP=224,224,224 PW_WHITE=255,255,255 PW_GRID=192,192,192 PW_RED=255,0,0 \
    PW_YELLOW=255,255,0 PW_CYAN=0,255,255 PW_OLIVE=128,128,0 PW_GREEN=0,192,0
# Controls that several scripts click, at 1:1 in window pixels (x y): Command2 in Frame1, window
# (8, 216) + frame (8, 80); and Check5, Check1, Check2, Check3, Check4, Check6.
# shellcheck disable=SC2034 # for the scripts that source this file
PW_PQ_AUTO=(64 316) PW_CHECKS=(400 72 512 72 624 48 720 48 720 72 624 72)
PW_FAILS=0
PW_PID=""
PW_WID=""

pw_own_session_bus() {
    [ -z "${PW_ACCESS_BUS:-}" ] || return 0
    command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is missing (scripts/deps.sh installs dbus)" >&2; exit 1; }
    PW_ACCESS_BUS=1 exec dbus-run-session -- bash "$0" "$@"
}

pw_init() {
    PW_PROGRAM=${1:-}
    if [ -z "$PW_PROGRAM" ] || [ ! -x "$PW_PROGRAM" ]; then
        echo "FAIL: usage: bash $0 PATH-TO-proportion-walk (got '${PW_PROGRAM}')" >&2
        exit 1
    fi
    if [ -z "${DISPLAY:-}" ]; then
        echo "FAIL: DISPLAY is not set; the window tests need an X server (./test.sh starts Xvfb)" >&2
        exit 1
    fi
    if ! xdpyinfo >/dev/null 2>&1; then
        echo "FAIL: cannot open display $DISPLAY" >&2
        exit 1
    fi
    local tool
    for tool in xdotool xwininfo xprop xdpyinfo /usr/bin/import /usr/bin/convert "${CC:-cc}"; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
    done
    PW_TMP=$(mktemp -d "${TMPDIR:-/tmp}/pw-window.XXXXXX")
    mkdir -m 700 "$PW_TMP/runtime"
    trap pw_cleanup EXIT
    trap 'exit 130' INT TERM
    PW_T0=$(date +%s%N)
}

pw_cleanup() {
    local status=$?
    if [ -n "$PW_PID" ] && pw_running; then
        kill "$PW_PID" 2>/dev/null || true
        local _
        for _ in $(seq 20); do pw_running || break; sleep 0.1; done
        kill -9 "$PW_PID" 2>/dev/null || true
        wait "$PW_PID" 2>/dev/null || true
    fi
    if declare -F pw_on_exit >/dev/null; then pw_on_exit || true; fi
    pw_stop_openbox
    rm -rf "$PW_TMP"
    exit "$status"
}

# A window manager on the display, for full screen: openbox, ended with the script.
PW_WM_PID=""
pw_start_openbox() {
    command -v openbox >/dev/null || pw_fail "openbox is missing (scripts/deps.sh installs it)"
    # The display outlives its clients: a window manager of an earlier test leaves its mark on the root.
    xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null || true
    HOME="$PW_TMP" openbox --sm-disable >"$PW_TMP/openbox.log" 2>&1 &
    PW_WM_PID=$!
    # A loaded machine (a sanitizer build beside other work) has taken more than 10 s.
    pw_wait 30 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        pw_fail "openbox did not start ($(kill -0 "$PW_WM_PID" 2>/dev/null && echo running || echo ended); its output: $(tail -n 20 "$PW_TMP/openbox.log"))"
}
pw_stop_openbox() {
    if [ -n "$PW_WM_PID" ]; then
        kill "$PW_WM_PID" 2>/dev/null || true
        wait "$PW_WM_PID" 2>/dev/null || true
        # The display is kept from resetting: take away what openbox left on the root (its work area,
        # desktops and check window), so that the next test finds a display without a window manager.
        local prop
        for prop in $(xprop -root 2>/dev/null | sed -n 's/^\(_NET_[A-Z_]*\|_OB_[A-Z_]*\)(.*/\1/p'); do
            xprop -root -remove "$prop" 2>/dev/null || true
        done
    fi
    PW_WM_PID=""
}

pw_elapsed() { echo "$(( ($(date +%s%N) - PW_T0) / 1000000 )) ms"; }
pw_step() { echo "--- $* ($(pw_elapsed))"; }

pw_dump_output() {
    if [ -s "$PW_TMP/program.log" ]; then
        echo "--- program output:" >&2
        tail -n 40 "$PW_TMP/program.log" >&2
    fi
}

pw_fail() {
    echo "FAIL: $*" >&2
    pw_dump_output
    exit 1
}

pw_check() {
    local what=$1
    shift
    if ! "$@"; then
        echo "FAIL: $what" >&2
        PW_FAILS=$((PW_FAILS + 1))
    fi
}

pw_finish() {
    if [ "$PW_FAILS" -ne 0 ]; then
        pw_dump_output
        echo "$PW_FAILS check(s) failed ($(pw_elapsed))" >&2
        exit 1
    fi
    echo "all checks passed ($(pw_elapsed))"
    exit 0
}

pw_wait() {
    local timeout=$1
    shift
    local deadline=$(($(date +%s%N) + timeout * 1000000000))
    until "$@"; do
        [ "$(date +%s%N)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Until CMD prints the same twice half a second apart (the window has stopped moving), for up to 10 s.
pw_settle_on() {
    local a b
    a=$("$@")
    for _ in $(seq 20); do
        sleep 0.5
        b=$("$@")
        [ "$a" = "$b" ] && return 0
        a=$b
    done
}

# A zombie still answers kill -0, so look at the process state instead.
pw_running() {
    [ -n "$PW_PID" ] || return 1
    local state
    state=$(awk '{print $3}' "/proc/$PW_PID/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

pw_ended() { ! pw_running; }

pw_start() {
    [ -n "$PW_PID" ] && pw_running && pw_fail "pw_start: the program is still running"
    local -a env=(DISPLAY="$DISPLAY" HOME="$PW_TMP" PATH=/usr/bin:/bin LANG=C.UTF-8
        XDG_RUNTIME_DIR="$PW_TMP/runtime" QT_QPA_PLATFORM=xcb)
    local v
    for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
        [ -n "${!v:-}" ] && env+=("$v=${!v}")
    done
    for v in "$@"; do
        [[ $v =~ ^[A-Z_][A-Z0-9_]*= ]] || pw_fail "pw_start: \"$v\" is not NAME=VALUE"
        env+=("$v")
    done
    env -i "${env[@]}" "$PW_PROGRAM" >"$PW_TMP/program.log" 2>&1 &
    PW_PID=$!
    PW_WID=""

    # xdotool matches WM_NAME. In the C locale Xlib stores the caption there as raw UTF-8 typed
    # STRING (Latin-1), which no pattern can match, hence LANG=C.UTF-8 above, as on any desktop.
    # Regex-quote the caption: its "." and "(...)" are literal.
    local pattern
    pattern="^$(printf '%s' "$PW_CAPTION" | sed 's/[][\.^$*+?(){}|]/\\&/g')\$"
    PW_WID=$(LC_ALL=C.UTF-8 timeout 30 xdotool search --sync --all --onlyvisible --pid "$PW_PID" \
        --name "$pattern" 2>/dev/null | head -n 1) || true
    if [ -z "$PW_WID" ]; then
        pw_running || pw_fail "the program ended before its window appeared"
        pw_fail "no visible window with the caption \"$PW_CAPTION\" within 30 s"
    fi
    # The first paint: the window background shows at a bare spot left of gamen (PW_FIRST_PAINT
    # gives its place in a window enlarged by the screen's scale).
    pw_expect_pixels 20 "first paint" "${PW_FIRST_PAINT:-268,400}=$PW_BACK" || pw_fail "the window was never painted"
}

pw_close() {
    [ -n "$PW_WID" ] || pw_fail "pw_close: no window"
    xprop -id "$PW_WID" WM_PROTOCOLS | grep -q WM_DELETE_WINDOW ||
        pw_fail "the window does not take part in WM_DELETE_WINDOW, so a close box would kill it"
    if [ ! -x "$PW_TMP/wm-delete" ]; then
        "${CC:-cc}" -x c -o "$PW_TMP/wm-delete" - -lX11 <<'EOF' || pw_fail "cannot build the WM_DELETE_WINDOW sender"
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
/* Sends what a window manager sends when the close box is pressed. */
int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: wm-delete WINDOW-ID\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "wm-delete: cannot open display\n");
        return 1;
    }
    XEvent e = {0};
    e.xclient.type = ClientMessage;
    e.xclient.window = (Window)strtoul(argv[1], NULL, 0);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    if (!XSendEvent(d, e.xclient.window, False, NoEventMask, &e))
        return 1;
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
EOF
    fi
    "$PW_TMP/wm-delete" "$PW_WID" || pw_fail "sending WM_DELETE_WINDOW failed"
}

pw_expect_exit() {
    local want=$1 timeout=${2:-15}
    pw_wait "$timeout" pw_ended || pw_fail "the program did not end within $timeout s"
    local status=0
    wait "$PW_PID" || status=$?
    PW_PID=""
    PW_WID=""
    [ "$status" -eq "$want" ] || pw_fail "exit status $status, expected $want"
}

pw_gamen() { echo "$(($1 + 282)) $(($2 + 98))"; }

pw_click() {
    xdotool mousemove --window "$PW_WID" "$1" "$2" click "${3:-1}"
}

pw_drag() {
    local x1=$1 y1=$2 x2=$3 y2=$4 steps=${5:-10} i
    xdotool mousemove --window "$PW_WID" "$x1" "$y1" mousedown 1
    for ((i = 1; i <= steps; i++)); do
        xdotool mousemove --window "$PW_WID" $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps))
    done
    xdotool mouseup 1
}

pw_grab() {
    local _
    for _ in 1 2 3; do
        /usr/bin/import -window "$PW_WID" "$PW_TMP/shot.png" 2>/dev/null && return 0
        sleep 0.2
    done
    pw_fail "could not grab window $PW_WID"
}

pw_pixels_in() {
    local file=$1 p fmt=""
    shift
    for p in "$@"; do
        fmt+="%[fx:int(255*p{$p}.r+0.5)],%[fx:int(255*p{$p}.g+0.5)],%[fx:int(255*p{$p}.b+0.5)]\n"
    done
    /usr/bin/convert "$file" -format "$fmt" info:
}

pw_pixels() {
    pw_grab
    pw_pixels_in "$PW_TMP/shot.png" "$@"
}

pw_pixel() { pw_pixels "$1,$2"; }

pw_darkest() {
    pw_grab
    /usr/bin/convert "$PW_TMP/shot.png" -crop "${3}x${4}+${1}+${2}" +repage -colorspace gray \
        -format '%[fx:int(255*minima.r+0.5)]\n' info:
}

pw_expect_pixels() {
    local timeout=$1 what=$2
    shift 2
    local -a points=() want=()
    local point
    for point in "$@"; do
        points+=("${point%%=*}")
        want+=("${point#*=}")
    done
    local deadline=$(($(date +%s%N) + timeout * 1000000000))
    local -a got
    while :; do
        mapfile -t got < <(pw_pixels "${points[@]}")
        local i ok=1
        for i in "${!points[@]}"; do
            [ "${got[i]:-}" = "${want[i]}" ] || ok=0
        done
        [ "$ok" -eq 1 ] && return 0
        [ "$(date +%s%N)" -lt "$deadline" ] || break
        sleep 0.1
    done
    echo "  $what: after $timeout s" >&2
    for i in "${!points[@]}"; do
        local mark=ok
        [ "${got[i]:-}" = "${want[i]}" ] || mark=WRONG
        echo "    ($mark) pixel ${points[i]}: ${got[i]:-none}, expected ${want[i]}" >&2
    done
    cp "$PW_TMP/shot.png" "${PW_KEEP_DIR:-/tmp}/pw-$(basename "$0" .sh)-fail.png" 2>/dev/null &&
        echo "    grab kept as ${PW_KEEP_DIR:-/tmp}/pw-$(basename "$0" .sh)-fail.png" >&2
    return 1
}

pw_expect_still() {
    local timeout=$1 what=$2 deadline
    shift 2
    deadline=$(($(date +%s) + timeout))
    while [ "$(date +%s)" -lt "$deadline" ]; do
        if pw_expect_pixels 1 "$what" "$@" 2>/dev/null; then
            sleep 0.5
            pw_expect_pixels 1 "$what" "$@" 2>/dev/null && return 0
        fi
    done
    pw_expect_pixels 1 "$what" "$@"
}

# The whole screen stands still for 0.7 s; leaves the last two grabs in $PW_TMP/a.png and b.png.
pw_screen_still() {
    /usr/bin/import -window root "$PW_TMP/a.png"
    sleep 0.7
    /usr/bin/import -window root "$PW_TMP/b.png"
    [ "$(/usr/bin/compare -metric AE "$PW_TMP/a.png" "$PW_TMP/b.png" null: 2>&1)" = 0 ]
}

# Pixels of two pictures whose channels differ by more than 8 levels of 255, then those that differ
# at all: smoothed edges drawn in pieces may differ by a few shades from the whole picture's, a
# pixel that kept an old picture or missed an element by far more.
pw_differ() {
    /usr/bin/convert "$1" "$2" -compose difference -composite -separate -evaluate-sequence max "$PW_TMP/diff.png"
    echo "$(/usr/bin/convert "$PW_TMP/diff.png" -threshold 3.3% -format '%[fx:round(mean*w*h)]' info:)" \
        "$(/usr/bin/convert "$PW_TMP/diff.png" -threshold 0 -format '%[fx:round(mean*w*h)]' info:)"
}
# The screen after a run (AFTER) against the screen once a change of size has repainted the whole
# window and come back (FULL).
pw_same_as_full_repaint() { # WHERE AFTER FULL
    local beyond any
    read -r beyond any < <(pw_differ "$2" "$3")
    echo "    $1: $any pixels differ at all, $beyond by more than 8 levels"
    if [ "$beyond" != 0 ]; then
        cp "$2" "${PW_KEEP_DIR:-/tmp}/pw-fullscreen-after-run-$1.png" 2>/dev/null || true
        cp "$3" "${PW_KEEP_DIR:-/tmp}/pw-fullscreen-full-repaint-$1.png" 2>/dev/null || true
    fi
    pw_check "$1: the screen after the run equals a full repaint: $beyond pixels differ by more than 8 levels" \
        test "$beyond" = 0
}

