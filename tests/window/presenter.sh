#!/usr/bin/env bash
# A presenter clicker in the real window: its PageDown ("Next" to X) takes a manual P-and-Q run from
# the 5.0 stop to the 10.0 stop, and on to 15.0 while the time text has the focus.
# Also checks the WM_CLASS that the .desktop file's StartupWMClass names.
# shellcheck disable=SC2054 # points are "X,Y" words
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"

# The markers' centre columns are x 169 (P) and 225 (Q); a point 2 px above the top edge and one
# 6 px inside it pin the Top.
marker_at() { # P's top, Q's top (whole pixels)
    echo "169,$(($1 - 2))=$PW_STRIP 169,$(($1 + 6))=$PW_YELLOW 225,$(($2 - 2))=$PW_STRIP 225,$(($2 + 8))=$PW_CYAN"
}
read -ra at_5_0 <<<"$(marker_at 550 562)"   # Q's top is 562.5
read -ra at_10_0 <<<"$(marker_at 500 525)"
read -ra at_15_0 <<<"$(marker_at 450 487)"  # 487.5

# Sent to the window, as a clicker's key reaches the window that has the focus (xdotool's complaint
# about Xvfb's focus window is noise).
next_key() { xdotool key --window "$PW_WID" Next 2>/dev/null; }
next_enabled() { [ "$(pw_darkest 72 512 25 25)" -lt 60 ]; } # "次" caption black, not grey

pw_step "WM_CLASS matches StartupWMClass"
pw_start
wm_class=$(xprop -id "$PW_WID" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)".*/\1/p')
pw_check "WM_CLASS instance is proportion-walk (got '$wm_class')" test "$wm_class" = proportion-walk

pw_step "a manual P-and-Q run stops at 5.0"
pw_click 64 468 # Command5 in Frame2: window (8, 368) + frame (8, 80)
pw_expect_pixels 30 "P at top 550, Q at 562.5" "${at_5_0[@]}" || pw_fail "the run did not reach 5.0"
sleep 1
pw_expect_pixels 0 "still at 5.0 a second later" "${at_5_0[@]}" || pw_fail "the run did not stop at 5.0"
pw_check "\"次\" is enabled at the stop" next_enabled

pw_step "the clicker's PageDown takes it to 10.0"
next_key
pw_expect_pixels 30 "P at top 500, Q at 525" "${at_10_0[@]}" || pw_fail "PageDown did not take the run to 10.0"
sleep 1
pw_expect_pixels 0 "still at 10.0 a second later" "${at_10_0[@]}" || pw_fail "the run did not stop at 10.0"

pw_step "with the focus in the time text, PageDown still goes on to 15.0"
pw_click 390 32 # Text1
next_key
pw_expect_pixels 30 "P at top 450, Q at 487.5" "${at_15_0[@]}" || pw_fail "PageDown in Text1 did not go on"

pw_finish
