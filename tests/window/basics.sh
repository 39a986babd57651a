#!/usr/bin/env bash
# The real window at rest: caption, client size, a few pixels of the layout, and both ways out
# ("終了" and the close box) ending with status 0.
# shellcheck disable=SC2054,SC2317 # points are "X,Y" words; checks run through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"

client_size() {
    xwininfo -id "$PW_WID" | awk '/^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print w "x" h}'
}
window_caption() {
    # xprop writes the UTF-8 caption out as octal escapes unless the locale is UTF-8.
    LC_ALL=C.UTF-8 xprop -id "$PW_WID" -notype _NET_WM_NAME | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'
}

pw_step "start and find the window by its caption"
pw_start
pw_check "caption is \"$PW_CAPTION\" (got \"$(window_caption)\")" test "$(window_caption)" = "$PW_CAPTION"
pw_check "client area is 1024x687 (got $(client_size))" test "$(client_size)" = 1024x687

pw_step "pixels of the rest picture"
# gamen's client origin is window (282, 98): its 2-pixel grid lines at gamen x 120 and y 454 cover
# window columns 401-402 and rows 551-552, with white on both sides.
rest=(
    268,400=192,255,192 # window back, between the course and gamen
    281,300=105,105,105 # gamen's sunken border, inner dark edge
    282,300=255,255,255 # gamen's first client column
    877,378=255,255,255 # inside gamen, between grid lines
    190,599=255,0,0     # the red start line at y 600
    146,600=255,0,0
    169,616=255,255,0 # P's marker on the start line
    225,616=0,255,255 # Q's marker
    400,300=255,255,255 401,300=192,192,192 402,300=192,192,192 403,300=255,255,255
    600,550=255,255,255 600,551=192,192,192 600,552=192,192,192 600,553=255,255,255
    352,548=192,192,192 # the distance axis at gamen x 70
    935,14=192,192,255  # face of "終了"
)
pw_check "layout pixels" pw_expect_pixels 5 "rest picture" "${rest[@]}"
darkest=$(pw_darkest 72 512 25 25)
pw_check "\"次\" is disabled at rest (caption grey, darkest level $darkest)" test "$darkest" -gt 90

pw_step "\"終了\" ends the program with status 0"
pw_click 968 24
pw_expect_exit 0 10

pw_step "the close box (WM_DELETE_WINDOW) at rest ends it with status 0"
pw_start
pw_close
pw_expect_exit 0 10

pw_finish
