#!/usr/bin/env bash
# The table of values in full screen, under a window manager (openbox, started and ended here): F11
# with the table open fits the picture and the table below it into the screen, both drawn at the
# screen's scale, and Esc gives back the window that holds both. T in full screen closes the table and
# the picture fills the screen again; opened in full screen, Esc comes back to a window that holds it.
# shellcheck disable=SC2317 # checks run through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"

pw_start_openbox

key() { xdotool key --window "$PW_WID" "$@" 2>/dev/null; }
geometry() {
    xwininfo -id "$PW_WID" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
read -r sw sh < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
full_state() { xprop -id "$PW_WID" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
is_full() { full_state && [ "$(geometry)" = "0 0 $sw $sh" ]; }
is_window() { ! full_state && read -r _ _ w h < <(geometry) && [ "$w" -eq "$1" ] && [ "$h" -eq "$2" ]; }

# The picture (1024 x 687) and the table below it (888 x 214, centred under it) as one block of
# 1024 x 922 at its largest, centred; with no table, the picture alone. Prints where a point of the
# block (program pixels X Y) is on the screen.
block_point() { # HEIGHT X Y
    awk -v w="$sw" -v h="$sh" -v bh="$1" -v x="$2" -v y="$3" 'BEGIN {
        f = w / 1024; if (h / bh < f) f = h / bh
        printf "%d %d\n", (w - 1024 * f) / 2 + x * f, (h - bh * f) / 2 + y * f }'
}
# Whether the screen shows, at the block's place: the title's green, and with the table P's yellow
# and Q's cyan row headers (shaded by the style) under the picture.
shows() { # HEIGHT (922 with the table, 687 without)
    local tx ty px py qx qy
    timeout 10 /usr/bin/import -window root "$PW_TMP/root.png" 2>/dev/null || return 1
    read -r tx ty < <(block_point "$1" 12 12)
    local fx="p{$tx,$ty}.r<0.05 && p{$tx,$ty}.g>0.45 && p{$tx,$ty}.g<0.55 && p{$tx,$ty}.b<0.05"
    if [ "$1" = 922 ]; then
        read -r px py < <(block_point 922 $((68 + 148)) $((687 + 60)))
        read -r qx qy < <(block_point 922 $((68 + 148)) $((687 + 94)))
        fx+=" && p{$px,$py}.r>0.9 && p{$px,$py}.g>0.9 && p{$px,$py}.b<0.5"
        fx+=" && p{$qx,$qy}.r<0.5 && p{$qx,$qy}.g>0.9 && p{$qx,$qy}.b>0.9"
    fi
    [ "$(/usr/bin/convert "$PW_TMP/root.png" -format "%[fx:$fx ? 1 : 0]" info:)" = 1 ]
}

pw_start
pw_click 64 80 # "初期画面": the window has the keys
key t
pw_wait 10 is_window 1024 922 || pw_fail "T did not make room for the table (got $(geometry))"
read -r wx wy _ _ < <(geometry)

pw_step "F11: the picture and the table below it, fitted into the screen"
key F11
pw_check "full screen ($(geometry))" pw_wait 10 is_full
pw_check "the title and the table's rows where the fitted block has them" pw_wait 10 shows 922

pw_step "Esc: the window with the table, where it was"
key Escape
pw_check "the window that holds both (got $(geometry))" pw_wait 10 is_window 1024 922
pw_check "at its place ($wx,$wy; got $(geometry))" bash -c "[ \"\$(xwininfo -id $PW_WID | awk '/Absolute upper-left X/ {x=\$NF} /Absolute upper-left Y/ {y=\$NF} END {print x, y}')\" = '$wx $wy' ]"

pw_step "T in full screen: the picture alone fills the screen again"
key F11
pw_wait 10 is_full || pw_fail "F11 again did not give full screen"
key t
pw_check "the title where the picture alone has it" pw_wait 10 shows 687
key Escape
pw_check "the window without the table (got $(geometry))" pw_wait 10 is_window 1024 687

pw_step "opened in full screen: Esc comes back to a window that holds both"
key F11
pw_wait 10 is_full || pw_fail "F11 did not give full screen"
key t
pw_check "the table in full screen" pw_wait 10 shows 922
key Escape
pw_check "the window with the table (got $(geometry))" pw_wait 10 is_window 1024 922
key t
pw_check "T: the table closes (got $(geometry))" pw_wait 10 is_window 1024 687

pw_close
pw_expect_exit 0 10
pw_finish
