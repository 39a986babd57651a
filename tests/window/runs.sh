#!/usr/bin/env bash
# Runs in the real window: a manual P-and-Q run stops at 5.0 and "次" takes it to 10.0; the close
# box at that pause, and "終了" while an automatic run plays, both end the program with status 0.
# shellcheck disable=SC2054,SC2317 # points are "X,Y" words; checks run through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"

# The markers are 50x33 circles (diameter 33) at Left 144 (P) and 200 (Q): their centre columns are
# x 169 and 225. A point 2 px outside the top edge and one 6 px inside it pin the Top.
at_5_0=(
    169,548="$PW_STRIP" 169,556="$PW_YELLOW" 169,578="$PW_YELLOW" 169,586="$PW_STRIP" # P top 550
    225,560="$PW_STRIP" 225,570="$PW_CYAN"                                   # Q top 562.5
)
at_10_0=(
    169,498="$PW_STRIP" 169,506="$PW_YELLOW" 169,528="$PW_YELLOW" 169,536="$PW_STRIP" # P top 500
    225,523="$PW_STRIP" 225,533="$PW_CYAN"                                   # Q top 525
)

next_enabled() { [ "$(pw_darkest 72 512 25 25)" -lt 60 ]; } # "次" caption black, not grey

pw_step "manual P-and-Q run stops at 5.0"
pw_start
pw_click 64 468 # Command5 in Frame2: window (8, 368) + frame (8, 80), 97x41
pw_expect_pixels 30 "P at top 550, Q at 562.5" "${at_5_0[@]}" || pw_fail "the run did not reach 5.0"
sleep 1
pw_expect_pixels 0 "still at 5.0 a second later" "${at_5_0[@]}" || pw_fail "the run did not stop at 5.0"
pw_check "\"次\" is enabled at the pause" next_enabled

pw_step "\"次\" takes it to 10.0"
pw_click 84 524 # Command6: window (8, 368) + frame (56, 136), 41x41
pw_expect_pixels 30 "P at top 500, Q at 525" "${at_10_0[@]}" || pw_fail "\"次\" did not take the run to 10.0"
sleep 1
pw_expect_pixels 0 "still at 10.0 a second later" "${at_10_0[@]}" || pw_fail "the run did not stop at 10.0"

pw_step "the close box at the pause ends the program with status 0"
pw_close
pw_expect_exit 0 10

pw_step "\"終了\" during an automatic P-and-Q run ends it with status 0"
pw_start
pw_click 64 316 # Command2 in Frame1: window (8, 216) + frame (8, 80)
# P's marker has left the start line once the window back shows again below the line.
pw_expect_pixels 30 "P's marker climbing" 169,630="$PW_BACK" || pw_fail "the automatic run did not start"
pw_expect_pixels 0 "P's marker not yet at the goal" 169,215="$PW_STRIP" ||
    pw_fail "the automatic run ended too soon to test \"終了\" during it"
pw_click 968 24
pw_expect_exit 0 10

pw_finish
