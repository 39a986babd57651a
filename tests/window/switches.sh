#!/usr/bin/env bash
# An overlay switch in the real window: at the 5.0 pause of a manual P-and-Q run, ticking the gap
# bar box shows the bar at once, over the grid line it lies on; "次" moves it on to 10.0.
# shellcheck disable=SC2054,SC2317 # points are "X,Y" words; checks run through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"

at_5_0=(169,548="$PW_STRIP" 169,556="$PW_YELLOW") # P's marker top 550
at_10_0=(169,498="$PW_STRIP" 169,506="$PW_YELLOW") # P's marker top 500

pw_step "manual P-and-Q run to the 5.0 pause, gap bar box unticked"
pw_start
pw_click 64 468 # Command5
pw_expect_pixels 30 "P at top 550" "${at_5_0[@]}" || pw_fail "the run did not reach 5.0"
# The bar's place, gamen x 120 from y 453 to 465.5, is window x 402 from y 551: the grid line at
# gamen x 120 shows there, and the bar still rests at its parking place (gamen (488..512, 32)).
pw_check "before ticking: grid line at the bar's place, bar parked" pw_expect_pixels 5 "before Check2" \
    401,558="$PW_GRID" 402,556="$PW_GRID" 402,560="$PW_GRID" 782,130="$PW_RED"

pw_step "ticking Check2 shows the gap bar at once"
pw_click 624 48 # Check2 at window (616, 40), 17x17
pw_check "gap bar at gamen x 120, y 453 to 465.5, red over the grid line" pw_expect_pixels 5 "after Check2" \
    401,558="$PW_RED" 402,556="$PW_RED" 402,560="$PW_RED" 782,130="$PW_WHITE"
pw_check "the run is still at the 5.0 pause" pw_expect_pixels 0 "still paused" "${at_5_0[@]}"

pw_step "\"次\" moves the bar on to 10.0"
pw_click 84 524 # Command6
pw_expect_pixels 30 "P at top 500" "${at_10_0[@]}" || pw_fail "\"次\" did not take the run to 10.0"
# At 10.0 the bar runs at gamen x 170 from y 403 to 428 (window x 452, y 501 to 526); its old
# place shows the grid line again.
pw_check "gap bar at gamen x 170, y 403 to 428" pw_expect_pixels 5 "at 10.0" \
    452,508="$PW_RED" 452,520="$PW_RED" 451,514="$PW_RED" 402,556="$PW_GRID" 402,560="$PW_GRID" 401,558="$PW_GRID"

pw_close
pw_expect_exit 0 10
pw_finish
