#!/usr/bin/env bash
# Ending the real window in every state: "終了" and the close box (WM_DELETE_WINDOW) at rest, during an
# automatic run, at a manual pause, inside a nested run and while the left button is held drawing.
# Each must end the program with status 0 within a second, with nothing written; SIGTERM during a
# run must end it too. Prints the measured exit times.
# shellcheck disable=SC2054,SC2317 # points are "X,Y" words; some functions run only through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"

LIMIT_MS=1000
# A sanitizer build (scripts/sanitize-tests.sh sets ASAN_OPTIONS) checks for leaks on its way out.
[ -n "${ASAN_OPTIONS:-}" ] && LIMIT_MS=3000
END_BUTTON=(968 24)   # "終了", window (928, 8), 81x33
P_AUTO=(56 260)       # Command1 in Frame1: window (8, 216) + frame (16, 24), 81x41
PQ_MANUAL=(64 468)    # Command5 in Frame2
held=0
pw_on_exit() { if [ "$held" -eq 1 ]; then xdotool mouseup 1 || true; fi; }

# P's marker has left the start line (its circle spans y 600-633 at rest).
left_start() { pw_expect_pixels "$1" "P's marker off the start line" 169,625=$PW_BACK; }

# P's marker stands still at the 5.0 pause (top 550): seen twice, half a second apart.
at_pause() {
    pw_expect_still 20 "P's marker at the 5.0 pause" "169,566=$PW_YELLOW" "169,545=$PW_STRIP" "169,625=$PW_BACK"
}

# Ends the program by $1 ("end" or "close") and checks status 0 within LIMIT_MS and an empty log.
end_by() {
    local how=$1 state=$2 t0 ms status=0
    case $how in
    end) pw_click "${END_BUTTON[@]}" ;;
    key) xdotool key --window "$PW_WID" Tab space ;; # focus moves from gamen to "終了", which Space presses
    close) pw_close ;;
    esac
    # Timed from the moment the tool has sent its events: its own start-up is no part of the exit.
    t0=$(date +%s%N)
    while pw_running; do
        ms=$((($(date +%s%N) - t0) / 1000000))
        [ "$ms" -lt $((LIMIT_MS * 5)) ] || break
        sleep 0.01
    done
    ms=$((($(date +%s%N) - t0) / 1000000))
    if pw_running; then
        pw_check "$state, $how: the program is still running after $ms ms" false
        kill -9 "$PW_PID" 2>/dev/null || true
    fi
    wait "$PW_PID" || status=$?
    PW_PID=""
    held=0
    printf '  exit time %-40s %5d ms (status %d)\n' "$state, $how:" "$ms" "$status"
    pw_check "$state, $how: exit status $status, expected 0" test "$status" -eq 0
    pw_check "$state, $how: ended after $ms ms, limit $LIMIT_MS ms" test "$ms" -le "$LIMIT_MS"
    pw_check "$state, $how: the program wrote: $(head -c 400 "$PW_TMP/program.log")" test ! -s "$PW_TMP/program.log"
}

for how in end close; do
    pw_step "at rest: $how"
    pw_start
    end_by "$how" "at rest"

    pw_step "during an automatic run: $how"
    pw_start
    pw_click "${PW_PQ_AUTO[@]}"
    left_start 10 || pw_fail "the automatic run did not start"
    end_by "$how" "automatic run"

    pw_step "at a manual pause: $how"
    pw_start
    pw_click "${PQ_MANUAL[@]}"
    at_pause || pw_fail "the manual run did not stop at 5.0"
    end_by "$how" "manual pause"

    pw_step "inside a nested run: $how"
    pw_start
    pw_click "${PQ_MANUAL[@]}"
    at_pause || pw_fail "the manual run did not stop at 5.0"
    pw_click "${P_AUTO[@]}" # the automatic run plays inside the pause; its reset moves P back first
    pw_expect_pixels 10 "the nested run moved P's marker" 169,566=$PW_STRIP 169,625=$PW_BACK ||
        pw_fail "the nested run did not start"
    end_by "$how" "nested run"
done

# With the left button held on gamen the button cannot press "終了" too: the keyboard does
# (Tab from gamen to "終了", then Space), and the close box needs no button.
for how in key close; do
    pw_step "left button held drawing on gamen: $how"
    pw_start
    read -r x y < <(pw_gamen 300 300)
    xdotool mousemove --window "$PW_WID" "$x" "$y" mousedown 1
    held=1
    for dx in 10 20 30 40 50 60; do xdotool mousemove --window "$PW_WID" $((x + dx)) "$y"; done
    pw_expect_pixels 10 "the held pen draws" "$((x + 30)),$y=$PW_RED" || pw_fail "the stroke was not drawn"
    end_by "$how" "held drawing"
    xdotool mouseup 1
done

pw_step "SIGTERM during an automatic run"
pw_start
pw_click "${PW_PQ_AUTO[@]}"
left_start 10 || pw_fail "the automatic run did not start"
t0=$(date +%s%N)
kill -TERM "$PW_PID"
pw_wait 5 pw_ended || pw_fail "SIGTERM did not end the program within 5 s"
ms=$((($(date +%s%N) - t0) / 1000000))
status=0
wait "$PW_PID" || status=$?
PW_PID=""
printf '  exit time %-40s %5d ms (status %d)\n' "SIGTERM, automatic run:" "$ms" "$status"
pw_check "SIGTERM: status $status, expected 143 (ended by the signal)" test "$status" -eq 143

pw_finish
