#!/usr/bin/env bash
# The table of values under Wayland, where the compositor places windows and a program cannot: in a
# weston of its own shown on the test's X display (keys and pointer from xdotool), read from weston's
# screenshots, since Wayland gives no places on the screen. T opens the table inside the window, which
# keeps its size and place (a window that grew could run off the screen, unseen by the program): the
# picture and the table below it share it, fitted and centred; F11 fits the two into the screen; Esc
# gives back the window with the table, and T closes it, the picture as it was.
# shellcheck disable=SC2317 # checks run through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"
source "$(dirname "$0")/weston.bash"
pw_need_weston
read -r sw sh < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')

pw_on_exit() { pw_stop_weston; }
shot() { pw_weston_shot "$@"; }
# Whether FILE shows the table's P (yellow) and Q (cyan) row headers, shaded by the style, below a
# picture whose corner is at X Y, at SCALE (in 1/1000): the table 888 wide, centred under the 1024.
table_at() { # FILE X Y SCALE
    local px=$(($2 + (68 + 148) * $4 / 1000)) py=$(($3 + (687 + 60) * $4 / 1000)) qy=$(($3 + (687 + 94) * $4 / 1000))
    [ "$(/usr/bin/convert "$1" -format "%[fx:p{$px,$py}.r>0.9 && p{$px,$py}.g>0.9 && p{$px,$py}.b<0.5 && \
        p{$px,$qy}.r<0.5 && p{$px,$qy}.g>0.9 && p{$px,$qy}.b>0.9 ? 1 : 0]" info:)" = 1 ]
}
picture_corner() { # FILE [SCALE in 1/1000]: the picture's corner, from the title's
    local x y
    read -r x y < <(pw_title_corner "$1") || return 1
    echo $((x - 8 * ${2:-1000} / 1000)) $((y - 8 * ${2:-1000} / 1000))
}
# The picture and the table as one block of 1024 x 922, fitted into BOX (W H, in 1/1000 of a pixel).
fit_into() { awk -v w="$1" -v h="$2" 'BEGIN {f = w / 1024; if (h / 922 < f) f = h / 922; printf "%d", f * 1000}'; }

pw_start_weston "$sw" "$sh" 1 "pw-table-wayland-$$"
pw_start_on_weston
pw_park_weston_pointer "$sw" "$sh"
shot "$PW_TMP/before.png"
read -r ox oy < <(picture_corner "$PW_TMP/before.png")
echo "    the picture at $ox,$oy"
xdotool mousemove $((ox + 268)) $((oy + 400)) click 1 # a bare spot: the window has the keys
sleep 0.3

pw_step "T: the table below the picture, the two sharing the window"
xdotool key t
shared=$(fit_into 1024 687)
opened() {
    shot "$PW_TMP/open.png" && read -r x y < <(picture_corner "$PW_TMP/open.png" "$shared") &&
        table_at "$PW_TMP/open.png" "$x" "$y" "$shared"
}
pw_check "the table's rows below the picture, fitted at $shared/1000" pw_wait 10 opened
read -r nx ny < <(picture_corner "$PW_TMP/open.png" "$shared")
echo "    the picture at $nx,$ny"
pw_check "both inside the window as it was (${ox},${oy} 1024x687)" test "$nx" -ge $((ox - 2)) -a "$ny" -ge $((oy - 2)) \
    -a $((nx + 1024 * shared / 1000)) -le $((ox + 1026)) -a $((ny + 922 * shared / 1000)) -le $((oy + 689))

pw_step "F11: the picture and the table share the screen"
xdotool key F11
fit=$(fit_into "$sw" "$sh")
full() {
    shot "$PW_TMP/full.png" && read -r x y < <(picture_corner "$PW_TMP/full.png" "$fit") &&
        [ $((y + 922 * fit / 1000)) -le $((sh + 2)) ] && [ "$y" -le 4 ] && table_at "$PW_TMP/full.png" "$x" "$y" "$fit"
}
pw_check "fitted at $fit/1000, the table below the picture" pw_wait 10 full

pw_step "Esc: the window with the table; T closes it"
xdotool key Escape
pw_check "the window with the table again" pw_wait 10 opened
xdotool key t
xdotool mousemove 0 0 # weston's pointer off the picture, as for the first shot
closed() { shot "$PW_TMP/closed.png" && [ "$(picture_corner "$PW_TMP/closed.png")" = "$ox $oy" ]; }
pw_check "T closes it: the picture as it was, where it was" pw_wait 10 closed
/usr/bin/convert "$PW_TMP/closed.png" -crop "1024x687+$ox+$oy" +repage "$PW_TMP/b.png"
/usr/bin/convert "$PW_TMP/before.png" -crop "1024x687+$ox+$oy" +repage "$PW_TMP/a.png"
differ=$(/usr/bin/compare -metric AE "$PW_TMP/a.png" "$PW_TMP/b.png" null: 2>&1 || true)
pw_check "the picture as before the table: $differ pixels differ" test "$differ" = 0
sleep 0.5
pw_check "still running" pw_running
pw_check "nothing on stderr: $(head -c 300 "$PW_TMP/program.log")" test ! -s "$PW_TMP/program.log"
pw_finish
