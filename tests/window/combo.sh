#!/usr/bin/env bash
# The drop-down of the speed box in the real window: the arrow, F4 and Alt+Down map a popup under
# the box, an empty list as wide as the box; Escape, the key again and a click outside unmap it,
# and leave the speed as it was.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"

# Combo1 is at window (832, 64), 41x21; its arrow is the right-hand end, its field the rest. With no
# window manager the window's client area is at the root's origin, so root and window pixels agree.
arrow=(866 74)
field=(845 74)

# The program's mapped windows other than the main one, as "WIDTHxHEIGHT+X+Y".
popups() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$PW_PID" 2>/dev/null); do
        [ "$id" = "$PW_WID" ] && continue
        xwininfo -id "$id" 2>/dev/null | awk '
            /Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
            /^  Width:/ {w = $2} /^  Height:/ {h = $2}
            /Map State: IsViewable/ {v = 1}
            END {if (v) print w "x" h "+" x "+" y}'
    done
}
open_under_box() { popups | grep -Eq '^41x[0-9]+\+832\+85$'; }
none_open() { [ -z "$(popups)" ]; }

expect_open() { # HOW
    pw_wait 5 open_under_box || pw_fail "$1 mapped no list under the box (mapped: $(popups | tr '\n' ' '))"
}
expect_closed() { # HOW
    pw_wait 5 none_open || pw_fail "$1 left the list mapped ($(popups | tr '\n' ' '))"
}

pw_start
pw_step "a click on the arrow opens the list, Escape closes it"
none_open || pw_fail "a popup is mapped before anything was clicked"
pw_click "${arrow[@]}"
expect_open "a click on the arrow"
xdotool key Escape
expect_closed "Escape"

pw_step "a click outside closes it"
pw_click "${arrow[@]}"
expect_open "a click on the arrow"
pw_click 600 400
expect_closed "a click outside"

pw_step "F4 and Alt+Down in the field open it, and close it again"
pw_click "${field[@]}"
sleep 0.3
none_open || pw_fail "a click into the field opened the list"
xdotool key F4
expect_open "F4"
xdotool key F4
expect_closed "F4 again"
xdotool key alt+Down
expect_open "Alt+Down"
xdotool key alt+Down
expect_closed "Alt+Down again"
# Closing the empty list chooses nothing: the field still holds the speed.
xdotool key ctrl+a ctrl+c
speed=$(timeout 5 xclip -selection clipboard -o 2>/dev/null || true)
[ "$speed" = 20 ] || pw_fail "the keys that closed the list changed the speed to \"$speed\""

pw_step "typing and Return in the field open nothing; the arrow still opens the list"
xdotool key ctrl+a
xdotool type 35
xdotool key Return
sleep 0.3
none_open || pw_fail "typing or Return mapped a list"
pw_click "${arrow[@]}"
expect_open "a click on the arrow after Return"
xdotool key Escape
expect_closed "Escape"

pw_finish
