#!/usr/bin/env bash
# Runs in the real window: a manual P-and-Q run let go at its 5.0 stop and held with "." on its way;
# Shift+← three times shows the run's first frame (both markers on the start line), Shift+→ three
# times the held frame again, and let go, the run plays on to its 10.0 stop without stopping at 5.0
# a second time.
# shellcheck disable=SC2054,SC2317 # points are "X,Y" words; checks run through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"

# The markers' centre columns are x 169 (P) and 225 (Q); 6 px below the start line each is inside
# its marker while it stands there, and the window's back once it has left.
at_5_0=(169,548="$PW_STRIP" 169,556="$PW_YELLOW" 225,560="$PW_STRIP" 225,570="$PW_CYAN")
at_10_0=(169,498="$PW_STRIP" 169,506="$PW_YELLOW" 225,523="$PW_STRIP" 225,533="$PW_CYAN")
on_start_line=(169,606="$PW_YELLOW" 225,606="$PW_CYAN")
sign=(562,7="$PW_RED") # "一時停止中", white on red in the top band

pw_step "a manual P-and-Q run, let go at 5.0, held on its way"
pw_start
pw_click 64 468 # Command5
pw_expect_pixels 30 "the 5.0 stop" "${at_5_0[@]}" || pw_fail "the run did not stop at 5.0"
pw_click 84 524 # "次", which keeps the focus
sleep 0.3
xdotool key --window "$PW_WID" period
pw_expect_pixels 5 "the hold's sign" "${sign[@]}" || pw_fail "\".\" did not hold the run"
pw_expect_still 5 "held" 169,606="$PW_BACK" || pw_fail "the held run moved"
cp "$PW_TMP/shot.png" "$PW_TMP/held.png"

pw_step "Shift+← three times: the run's first frame"
xdotool key --window "$PW_WID" --delay 50 shift+Left shift+Left shift+Left
pw_expect_pixels 5 "both markers on the start line, still held" "${on_start_line[@]}" "${sign[@]}" ||
    pw_fail "Shift+← did not step back to the first frame"

pw_step "Shift+→ three times: the held frame as it was"
xdotool key --window "$PW_WID" --delay 50 shift+Right shift+Right shift+Right
pw_expect_pixels 5 "the markers off the start line" 169,606="$PW_BACK" 225,606="$PW_BACK" ||
    pw_fail "Shift+→ did not step forward"
pw_grab
read -r beyond any < <(pw_differ "$PW_TMP/held.png" "$PW_TMP/shot.png")
pw_check "the held picture again: $any pixels differ, $beyond by more than 8 levels" test "$any" = 0

pw_step "let go on the first frame: the frames again, then on to the 10.0 stop"
xdotool key --window "$PW_WID" --delay 50 shift+Left shift+Left shift+Left period
pw_expect_pixels 30 "the 10.0 stop" "${at_10_0[@]}" || pw_fail "the run did not go on to 10.0"
pw_expect_still 3 "stopped at 10.0" "${at_10_0[@]}" || pw_fail "the run did not stop at 10.0"

pw_close
pw_expect_exit 0 10
pw_finish
