#!/usr/bin/env bash
# The program on the compositors and window managers of Debian's desktops, each in an Xvfb of its
# own: GNOME's mutter (nested, Wayland, output scales 1 and 2) and KDE's kwin_wayland (scales 1 and
# 2), with Qt's wayland plugin; mutter --x11 and kwin_x11 (and xfwm4) with Qt's xcb plugin. Keys and
# the pointer come from xdotool on the host Xvfb, the picture is read back from it with import.
# Prints one PASS or FAIL line a check (SKIP where a desktop cannot be asked) and a summary; exits 1 on any failure. Run by hand:
#
#   scripts/check-desktops.sh [PROGRAM] [CASE...]   (PROGRAM: build/app/proportion-walk)
#   cases: mutter-wayland-1 mutter-wayland-2 kwin-wayland-1 kwin-wayland-2 mutter-x11 kwin-x11 xfwm4
#
# PW_DESK_DISPLAYS="FIRST LAST" picks the Xvfb displays (420 459). Each compositor gets its own
# XDG_RUNTIME_DIR, session bus and Wayland socket (wayland-desk-N). mutter runs without Xwayland
# (--no-x11), which would take the first free display of all; kwin_wayland runs from a copy without
# the file capability Debian gives it, which a process here may not take.
# shellcheck disable=SC2317,SC2034 # checks run through check; the ids are read by name in stop
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/app/proportion-walk}
[ $# -gt 0 ] && shift
cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(mutter-wayland-1 mutter-wayland-2 kwin-wayland-1 kwin-wayland-2 mutter-x11 kwin-x11 xfwm4)
[ -x "$program" ] || { echo "usage: $0 [PROGRAM] [CASE...]; no program at $program (build first)" >&2; exit 2; }
"$root/scripts/deps-desktops.sh" || exit 2
read -r first_display last_display <<<"${PW_DESK_DISPLAYS:-420 459}"

tmp=$(mktemp -d /tmp/pw-desk.XXXXXX)
xvfb_pid="" bus_pid="" comp_pid="" prog_pid="" wid="" runtime=""
passed=0 failed=0 failures=() skipped=() fail_shots=""
back=192,255,192
caption='４.比例と反比例 (by Vandoru)'

stop() { # PID-VARIABLE...: ends what this script started, by its own ids
    local v p
    for v in "$@"; do
        p=${!v}
        [ -n "$p" ] || continue
        kill "$p" 2>/dev/null
        for _ in $(seq 30); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$p" 2>/dev/null
        wait "$p" 2>/dev/null
        printf -v "$v" '%s' ""
    done
}
stop_all() { stop prog_pid comp_pid bus_pid xvfb_pid; }
trap 'stop_all; rm -rf "$tmp"' EXIT
trap 'exit 130' INT TERM

# check NAME CMD...: one result line.
detail=""
check() {
    local name="$case_name: $1"
    shift
    detail=""
    if "$@"; then
        passed=$((passed + 1))
        echo "PASS  $name"
    else
        failed=$((failed + 1))
        failures+=("$name")
        # The screen as the check last saw it, kept for a look after the run.
        local kept=""
        if [ -f "$tmp/s.png" ]; then
            [ -n "$fail_shots" ] || fail_shots=$(mktemp -d /tmp/pw-desk-failed.XXXXXX)
            kept="$fail_shots/$failed.png"
            cp "$tmp/s.png" "$kept"
        fi
        echo "FAIL  $name${detail:+ ($detail)}${kept:+ [screen: $kept]}"
    fi
}
wait_for() { # SECONDS CMD...
    local deadline=$(($(date +%s) + $1))
    shift
    until "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}
near() { [ "${1:-x}" != x ] && awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN {d = a - b; exit !(d <= t && -d <= t)}'; }

# --- the host X server, the bus and the runtime directory of one case
start_x() { # WxH
    local n
    for n in $(seq "$first_display" "$last_display"); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    Xvfb ":$n" -screen 0 "${1}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    wait_for 10 xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start on :$n" >&2; return 1; }
    runtime=$tmp/runtime-$n
    mkdir -m 700 "$runtime" 2>/dev/null || chmod 700 "$runtime"
    dbus-daemon --session --fork --print-pid=1 --address="unix:path=$runtime/bus" >"$tmp/bus.pid" || return 1
    bus_pid=$(cat "$tmp/bus.pid")
    socket=wayland-desk-$n
}
in_session() { # CMD... &: with the case's runtime directory and bus, nothing else of this shell; in
    # place of the background shell, so that $! is the command's own id
    exec env -i HOME="$tmp" PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$runtime" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus" "$@"
}

# --- the screen as the host shows it
shot() { /usr/bin/import -window root "$tmp/s.png" 2>/dev/null; }
box_of() { # COLOUR: the bounding box of that colour in the last shot, "W H X Y"
    /usr/bin/convert "$tmp/s.png" -fill black +opaque "rgb($1)" -fill white -opaque "rgb($1)" -trim \
        -format '%w %h %X %Y\n' info: 2>/dev/null | tr -d '+'
}
pixel() { /usr/bin/convert "$tmp/s.png" -format "%[fx:int(255*p{$1}.r+0.5)],%[fx:int(255*p{$1}.g+0.5)],%[fx:int(255*p{$1}.b+0.5)]" info:; }
# The title "比例の利用", in the screen's top-left quarter, where it is in every state: W H X Y.
title() {
    shot && /usr/bin/convert "$tmp/s.png" -crop "$((screen_w / 2))x$((screen_h / 2))+0+0" +repage "$tmp/s.png" &&
        box_of 0,128,0
}
still() { # the screen stands still for half a second
    shot && cp "$tmp/s.png" "$tmp/a.png" && sleep 0.5 && shot &&
        [ "$(/usr/bin/compare -metric AE "$tmp/a.png" "$tmp/s.png" null: 2>&1)" = 0 ]
}
settle() { sleep 0.5; wait_for 10 still; }

# --- Wayland: the picture is measured by its title and its back colour
# full: the title as large and as centred as the whole picture fitted to the screen.
is_full() {
    local w h x y
    read -r w h x y < <(title) || return 1
    local fit
    fit=$(awk -v W="$screen_w" -v H="$screen_h" 'BEGIN {f = W / 1024; if (H / 687 < f) f = H / 687; print f}')
    local want_w want_x want_y
    want_w=$(awk -v b="$title_w" -v s="$scale" -v f="$fit" 'BEGIN {print b / s * f}')
    want_x=$(awk -v W="$screen_w" -v f="$fit" 'BEGIN {print (W - 1024 * f) / 2 + 8 * f}')
    want_y=$(awk -v H="$screen_h" -v f="$fit" 'BEGIN {print (H - 687 * f) / 2 + 8 * f}')
    detail="title ${w} wide at $x,$y; want $want_w at $want_x,$want_y"
    # Centred to two program pixels, on whole device pixels.
    local off
    off=$(awk -v f="$fit" 'BEGIN {print 2.5 * f + 1}')
    near "$w" "$want_w" 3 && near "$x" "$want_x" "$off" && near "$y" "$want_y" "$off" ||
        { cp "$tmp/s.png" "/tmp/pw-desk-$case_name-full.png"; false; }
}
# normal: the window's picture at the start-up size, wholly on the screen. Qt draws its own title
# bar where the compositor draws none (mutter), in the window's colour: up to 40 pixels a scale more.
is_normal() {
    shot || return 1
    local w h x y
    read -r w h x y < <(box_of "$back") || return 1
    detail="the window's back ${w}x$h at $x,$y; want $((1024 * scale))x$((687 * scale)) on ${screen_w}x$screen_h"
    [ "$w" = $((1024 * scale)) ] && [ "$h" -ge $((687 * scale)) ] && [ "$h" -le $(((687 + 40) * scale)) ] &&
        [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$screen_w" ] && [ $((y + h)) -le "$screen_h" ] ||
        { cp "$tmp/s.png" "/tmp/pw-desk-$case_name-normal.png"; false; }
}
corners_full() { shot && [ "$(pixel 2,2) $(pixel $((screen_w - 3)),$((screen_h - 3)))" = "$back $back" ]; }
keys_then() { # KEYS... STATE: keys 10 ms apart, then the state within 10 s
    local want=${*: -1}
    xdotool key --delay 10 "${@:1:$#-1}"
    sleep 0.3
    wait_for 10 "is_$want" && settle && "is_$want"
}
click_window() { # a bare spot of the window's picture, to give it the keys
    local w h x y
    read -r w h x y < <(title)
    xdotool mousemove $((x + 260 * scale)) $((y + 392 * scale)) click 1
    sleep 0.5
}

wayland_case() { # COMPOSITOR SCALE
    local comp=$1
    scale=$2
    screen_w=$((1920 * scale)) screen_h=$((1080 * scale))
    start_x "${screen_w}x$screen_h" || { check "the host X server" false; return; }
    if [ "$comp" = mutter ]; then
        in_session MUTTER_DEBUG_DUMMY_MODE_SPECS="${screen_w}x$screen_h" MUTTER_DEBUG_DUMMY_MONITOR_SCALES="$scale" \
            mutter --nested --wayland --no-x11 --wayland-display="$socket" --sm-disable >"$tmp/comp.log" 2>&1 &
    else
        [ -x "$tmp/kwin_wayland" ] || cp /usr/bin/kwin_wayland "$tmp/kwin_wayland" # without its capability
        in_session KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 "$tmp/kwin_wayland" --x11-display "$DISPLAY" \
            --width $((screen_w / scale)) --height $((screen_h / scale)) --scale "$scale" --socket "$socket" --no-lockscreen \
            >"$tmp/comp.log" 2>&1 &
    fi
    comp_pid=$!
    check "the compositor starts" wait_for 20 test -S "$runtime/$socket" || { tail -5 "$tmp/comp.log"; stop_all; return; }
    sleep 1
    in_session WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$program" >"$tmp/program.log" 2>&1 &
    prog_pid=$!
    title_w=""
    check "the window shows" wait_for 20 eval 'read -r title_w _ < <(title) && [ -n "$title_w" ] && is_normal'
    settle
    read -r title_w _ < <(title)
    click_window

    check "F11 fits the picture to the screen, centred" keys_then F11 full
    check "Esc gives back the window" keys_then Escape normal
    check "F11 again fits it" keys_then F11 full
    check "F11 back" keys_then F11 normal
    check "F11 three times quickly fits it" keys_then F11 F11 F11 full
    check "then F11 gives back the window at its size" keys_then F11 normal
    # The window's place is the compositor's: no step that would enlarge it is taken.
    check "Ctrl++ five times leaves the window as it is, on the screen" keys_then ctrl+plus ctrl+plus ctrl+plus ctrl+plus ctrl+plus normal
    check "Ctrl+- and Ctrl+0 leave it" keys_then ctrl+minus ctrl+0 normal
    check "F11 after the zoom keys fits it" keys_then F11 full
    check "Esc back" keys_then Escape normal
    # The table: its keys are the window's (where the table is a window of its own, Wayland gives it
    # the keyboard).
    xdotool key t
    sleep 1.5
    xdotool key F11
    check "T, then F11 fills the screen" wait_for 10 corners_full
    xdotool key Escape
    check "and Esc leaves full screen" wait_for 10 eval '! corners_full'
    sleep 1
    # The window keeps its size under Wayland: the picture and the table share it, the title narrower.
    local shared_w
    read -r shared_w _ < <(title)
    xdotool key ctrl+plus
    sleep 1
    check "and Ctrl++ is not taken" eval '! corners_full && [ "$(title | cut -d" " -f1)" = "$shared_w" ]'
    xdotool key t
    sleep 1
    check "T again gives the picture back its size" wait_for 10 eval '[ "$(title | cut -d" " -f1)" = "$title_w" ] && is_normal'
    # Full screen, the table opened and closed in it, then left: the window as it was.
    xdotool key F11
    sleep 1
    xdotool key t
    sleep 1
    xdotool key t
    sleep 1
    xdotool key Escape
    check "the table opened and closed in full screen, Esc: the window as it was" wait_for 10 eval '! corners_full && [ "$(title | cut -d" " -f1)" = "$title_w" ] && is_normal'
    # The sequence a review found leaving the table at its full-screen size, with a stale title bar.
    xdotool key F11
    sleep 1
    xdotool key t
    sleep 1
    click_window
    xdotool key Escape
    sleep 1
    xdotool key t
    sleep 1
    xdotool key F11
    sleep 1
    xdotool key t
    sleep 1
    click_window
    xdotool key Escape
    check "F11, T, a click, Esc, T, F11, T, a click, Esc: the window with the table at its size" wait_for 10 eval '! corners_full && [ "$(title | cut -d" " -f1)" = "$shared_w" ]'
    xdotool key t
    sleep 1
    check "and T: the picture at its size" wait_for 10 eval '[ "$(title | cut -d" " -f1)" = "$title_w" ] && is_normal'
    check "still running" kill -0 "$prog_pid"
    check "nothing on stderr" test ! -s "$tmp/program.log"
    [ -s "$tmp/program.log" ] && head -5 "$tmp/program.log" | sed 's/^/      /'
    stop_all
}

# --- X11: sizes and places from the X server
geometry() {
    xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print x "," y " " w "x" h}'
}
geometry_is() { detail="$(geometry), want $1"; [ "$(geometry)" = "$1" ]; }
size_is() { detail="$(geometry), want $1"; [ "$(geometry | cut -d' ' -f2)" = "$1" ]; }
x_settle() {
    local a b
    a=$(geometry)
    for _ in $(seq 20); do
        sleep 0.5
        b=$(geometry)
        [ "$a" = "$b" ] && return 0
        a=$b
    done
}
x_keys() { xdotool key --delay 10 "$@"; sleep 0.3; x_settle; }
# The window manager asked for a maximised state as a title-bar button asks it (the window tests' helper).
PW_TMP=$tmp
pw_fail() { echo "FAIL  $*" >&2; exit 1; }
# shellcheck source=tests/window/wmstate.bash
source "$root/tests/window/wmstate.bash"
maximized() { pw_maximized "$wid"; }
wm_state() { pw_wm_state "$wid" "$@"; } # add|remove ATOM ATOM

x11_case() { # WM
    local wm=$1
    screen_w=1920 screen_h=1080
    start_x "${screen_w}x$screen_h" || { check "the host X server" false; return; }
    case $wm in
    mutter) in_session mutter --x11 --replace --sm-disable >"$tmp/comp.log" 2>&1 & ;;
    kwin) in_session QT_QPA_PLATFORM=xcb kwin_x11 --replace >"$tmp/comp.log" 2>&1 & ;;
    xfwm4) in_session xfwm4 --replace --sm-client-disable >"$tmp/comp.log" 2>&1 & ;;
    esac
    comp_pid=$!
    check "the window manager starts" wait_for 20 eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        { tail -5 "$tmp/comp.log"; stop_all; return; }
    sleep 1
    in_session QT_QPA_PLATFORM=xcb "$program" >"$tmp/program.log" 2>&1 &
    prog_pid=$!
    local pattern
    pattern="^$(printf '%s' "$caption" | sed 's/[][\.^$*+?(){}|]/\\&/g')\$"
    wid=$(LC_ALL=C.UTF-8 timeout 30 xdotool search --sync --onlyvisible --pid "$prog_pid" --name "$pattern" 2>/dev/null | head -n 1)
    check "the window shows" test -n "$wid" || { stop_all; return; }
    x_settle
    sleep 1
    x_settle
    local opening
    opening=$(geometry)
    check "opens at 1024x687 ($opening)" size_is 1024x687
    xdotool mousemove --window "$wid" 268 400 click 1
    sleep 0.3
    x_keys F11
    check "F11 fills the screen" geometry_is "0,0 ${screen_w}x$screen_h"
    x_keys Escape
    check "Esc gives back the window where it was" geometry_is "$opening"
    x_keys F11 F11 F11
    check "F11 three times quickly fills it" geometry_is "0,0 ${screen_w}x$screen_h"
    x_keys F11
    check "then F11 gives back the window" geometry_is "$opening"
    local z sizes="" last=1024x687 ok=1 now
    for z in 1 2 3 4 5; do
        x_keys ctrl+plus
        now=$(geometry)
        sizes+=" ${now#* }"
        case ${now#* } in 1024x687 | 1280x859 | 1536x1031 | 2048x1374) ;; *) ok=0 ;; esac
        read -r gx gy < <(echo "${now% *}" | tr , ' ')
        local w=${now#* }
        [ "$gx" -ge 0 ] && [ "$gy" -ge 0 ] && [ $((gx + ${w%x*})) -le "$screen_w" ] && [ $((gy + ${w#*x})) -le "$screen_h" ] || ok=0
        last=${now#* }
    done
    detail="sizes:$sizes"
    check "every zoom step that fits is taken, on the screen" eval "[ $ok = 1 ] && [ ${last%x*} -gt 1024 ]"
    x_keys ctrl+0
    check "Ctrl+0 gives back the window where it opened" geometry_is "$opening"
    wm_state add _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
    x_settle
    local maxed
    maxed=$(geometry)
    if maximized; then
        x_keys F11
        check "F11 on the maximised window fills the screen" geometry_is "0,0 ${screen_w}x$screen_h"
        x_keys Escape
        check "Esc gives back the window maximised" eval 'maximized && geometry_is "$maxed"'
        x_keys F11
        x_keys F11
        check "F11 twice gives back the window maximised" eval 'maximized && geometry_is "$maxed"'
    else # xfwm4 takes no request to maximise from another client
        skipped+=("$case_name: the maximised state (the window manager did not maximise the window on request)")
        echo "SKIP  ${skipped[-1]}"
    fi
    wm_state remove _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
    x_settle
    check "unmaximised, the window is 1024x687" size_is 1024x687
    xdotool mousemove --window "$wid" 268 400 click 1
    sleep 0.3
    # The table in the window: 235 pixels more below the picture.
    x_keys t
    check "T grows the window to hold the table" size_is 1024x922
    x_keys F11
    check "T, then F11 fills the screen" geometry_is "0,0 ${screen_w}x$screen_h"
    x_keys Escape
    check "and Esc gives back the window with the table" size_is 1024x922
    x_keys t
    check "T again gives back the window without it" size_is 1024x687
    check "still running" kill -0 "$prog_pid"
    check "nothing on stderr" test ! -s "$tmp/program.log"
    [ -s "$tmp/program.log" ] && head -5 "$tmp/program.log" | sed 's/^/      /'
    stop_all
}

for case_name in "${cases[@]}"; do
    echo "--- $case_name"
    case $case_name in
    mutter-wayland-[12]) wayland_case mutter "${case_name##*-}" ;;
    kwin-wayland-[12]) wayland_case kwin "${case_name##*-}" ;;
    mutter-x11) x11_case mutter ;;
    kwin-x11) x11_case kwin ;;
    xfwm4) x11_case xfwm4 ;;
    *) echo "unknown case $case_name" >&2; exit 2 ;;
    esac
done
echo "$passed passed, $failed failed, ${#skipped[@]} skipped"
for f in "${failures[@]}"; do echo "  failed: $f"; done
[ "$failed" -eq 0 ]
