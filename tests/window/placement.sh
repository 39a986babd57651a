#!/usr/bin/env bash
# The table of values in the window on the screens classrooms have (800 x 600, 1024 x 768, 1280 x 800,
# 1920 x 1080, 3840 x 2160), each an Xvfb of its own under openbox, all at once: at the size the window
# opens at with the table, at every zoom step Ctrl++ takes, and in full screen, gamen, the course, the
# buttons and the table are wholly on the screen and the table covers none of them, as a screen
# reader's places give them over AT-SPI (placement.py).
# shellcheck disable=SC2317 # checks run through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_own_session_bus "$@"
pw_init "$@"
for tool in openbox Xvfb; do
    command -v "$tool" >/dev/null || pw_fail "$tool is missing (scripts/deps.sh installs it)"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || pw_fail "python3-pyatspi is missing (scripts/deps.sh installs it)"
here=$(cd "$(dirname "$0")" && pwd)
screens=(800x600 1024x768 1280x800 1920x1080 3840x2160)

# One free display number each, from PW_PLACEMENT_DISPLAYS (first and last; 600-639 unless given).
read -r first last <<<"${PW_PLACEMENT_DISPLAYS:-600 639}"
displays=()
for n in $(seq "$first" "$last"); do
    [ "${#displays[@]}" -lt "${#screens[@]}" ] || break
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || displays+=("$n")
done
[ "${#displays[@]}" -eq "${#screens[@]}" ] || pw_fail "not enough free displays in $first..$last"

# One screen, in a subshell of its own: prints its findings, ends with the number of failed checks.
one_screen() { # WxH DISPLAY
    local size=$1 n=$2 sw=${1%x*} sh=${1#*x} xpid
    PW_TMP="$PW_TMP/$size"
    mkdir -p "$PW_TMP/runtime" && chmod 700 "$PW_TMP/runtime"
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    xpid=$!
    pw_on_exit() { kill "$xpid" 2>/dev/null || true; }
    trap pw_cleanup EXIT
    export DISPLAY=":$n"
    pw_wait 10 xdpyinfo >/dev/null 2>&1 || pw_fail "$size: Xvfb did not start on :$n"
    pw_start_openbox
    geometry() { xwininfo -id "$PW_WID" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'; }
    settle() { pw_settle_on geometry; }
    key() { xdotool key --window "$PW_WID" "$@" 2>/dev/null; }
    placed() { timeout 60 /usr/bin/python3 "$here/placement.py" "$PW_PID" "$sw" "$sh" "$size $1"; }
    # At the window's left edge, the window's back at any scale it opens at.
    # shellcheck disable=SC2034 # read by pw_start
    PW_FIRST_PAINT=4,200
    pw_start DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    settle
    key t
    settle
    pw_check "$size: at the opening size ($(geometry))" placed "opened"
    local before step
    for step in 1 2 3 4 5; do
        before=$(geometry)
        key ctrl+plus
        settle
        [ "$(geometry)" != "$before" ] || break
        pw_check "$size: at zoom step $step ($(geometry))" placed "zoom step $step"
    done
    key F11
    pw_wait 10 bash -c "xprop -id $PW_WID _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN" ||
        pw_check "$size: F11 gave full screen" false
    settle
    pw_check "$size: in full screen" placed "full screen"
    pw_close
    pw_expect_exit 0 10
    pw_finish
}

pids=()
for i in "${!screens[@]}"; do
    (one_screen "${screens[$i]}" "${displays[$i]}") >"$PW_TMP/out-$i.txt" 2>&1 &
    pids+=($!)
done
for i in "${!screens[@]}"; do
    status=0
    wait "${pids[$i]}" || status=$?
    pw_step "${screens[$i]}"
    cat "$PW_TMP/out-$i.txt"
    [ "$status" -eq 0 ] || PW_FAILS=$((PW_FAILS + 1))
done
pw_finish
