#!/usr/bin/env bash
# The table of values and the hold in the real window: T opens "表" in the window, below the picture,
# which grows to hold it; a manual run stopped at 10.0 shows three columns, Ctrl+C in the table gives
# its text (read back with xclip) and a picture, the zoom steps down while it is open and comes back
# when it closes, and "B" holds an automatic run until "B" again.
# shellcheck disable=SC2054,SC2317 # points are "X,Y" words; checks run through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"
command -v xclip >/dev/null || pw_fail "xclip is missing (scripts/deps.sh installs it)"

key() { xdotool key --window "$PW_WID" "$@" 2>/dev/null; }
clip() { timeout 5 xclip -selection clipboard -o "$@"; }
# x y width height of the window on the screen
geometry() {
    xwininfo -id "$PW_WID" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
# The table lies under the picture (687 high), centred under its 1024: 888 x 235 at 1:1 (the grid, then the formulas and their buttons).
TX=68 TY=687 TH=235
table_shown() { read -r _ _ w h < <(geometry) && [ "$w" -eq 1024 ] && [ "$h" -eq $((687 + TH)) ]; }
table_gone() { read -r _ _ w h < <(geometry) && [ "$w" -eq 1024 ] && [ "$h" -eq 687 ]; }
# The darkest grey inside a cell of the table: black digits, or white when empty.
cell_darkest() { # ROW COLUMN (row 1 is P's, column 0 the time 0)
    pw_darkest $((TX + 8 + 1 + 150 + $2 * 60 + 4)) $((TY + 8 + 1 + $1 * 34 + 4)) 52 26
}

at_5_0=(169,548="$PW_STRIP" 169,556="$PW_YELLOW" 225,560="$PW_STRIP" 225,570="$PW_CYAN")
at_10_0=(169,498="$PW_STRIP" 169,506="$PW_YELLOW" 225,523="$PW_STRIP" 225,533="$PW_CYAN")
# P's yellow and Q's cyan row headers (shaded by the style) where the table has them, at SCALE (1/4).
headers_shown() {
    local s4=${1:-4} x y1 y2
    x=$(((TX + 8 + 140) * s4 / 4)) y1=$(((TY + 8 + 1 + 34 + 17) * s4 / 4)) y2=$(((TY + 8 + 1 + 68 + 17) * s4 / 4))
    pw_grab
    [ "$(/usr/bin/convert "$PW_TMP/shot.png" -format \
        "%[fx:p{$x,$y1}.r>0.9 && p{$x,$y1}.g>0.9 && p{$x,$y1}.b<0.5 && p{$x,$y2}.r<0.5 && p{$x,$y2}.g>0.9 && p{$x,$y2}.b>0.9 ? 1 : 0]" info:)" = 1 ]
}

pw_start
pw_step "T opens the table in the window, below the picture; T again closes it"
pw_click 64 80 # "初期画面", which changes nothing at rest: the window has the keys
read -r _ _ w0 h0 < <(geometry)
key t
pw_wait 10 table_shown || pw_fail "T did not grow the window ${w0}x${h0} to hold the table (now $(geometry))"
pw_check "the table's rows show below the picture" pw_wait 10 headers_shown
key t
pw_check "T again closes it" pw_wait 10 table_gone
key t
pw_wait 10 table_shown || pw_fail "T did not open the table again"

pw_step "a manual run stopped at 10.0 fills three columns"
pw_click 64 468 # Command5
pw_expect_pixels 30 "the stop at 5.0" "${at_5_0[@]}" || pw_fail "the run did not reach 5.0"
pw_click 84 524 # "次"
pw_expect_pixels 30 "the stop at 10.0" "${at_10_0[@]}" || pw_fail "the run did not reach 10.0"
sleep 0.5
pw_check "P's 10-minute cell is filled" test "$(cell_darkest 1 2)" -lt 80
pw_check "P's 15-minute cell is empty" test "$(cell_darkest 1 3)" -eq 255

pw_step "Ctrl+C in the table copies its text and its picture"
pw_click $((TX + 8 + 1 + 150 + 30)) $((TY + 8 + 1 + 34 + 17)) # a cell: the focus in the table
key ctrl+c
tab=$'\t'
empties=$(printf '\t%.0s' $(seq 9))
want="時間（分）${tab}0${tab}5${tab}10${tab}15${tab}20${tab}25${tab}30${tab}35${tab}40${tab}45${tab}50${tab}53.3
Ｐさん（ｍ）${tab}0${tab}400${tab}800${empties}
Ｑさん（ｍ）${tab}0${tab}300${tab}600${empties}
２人の差（ｍ）${tab}0${tab}100${tab}200${empties}"
got_text() { [ "$(clip 2>/dev/null)" = "$want" ]; }
pw_wait 5 got_text || pw_check "the copied text (got: $(clip | tr '\t\n' '|/'))" false
pw_check "the copy holds a picture too" bash -c \
    "timeout 5 xclip -selection clipboard -t TARGETS -o | grep -qx image/png"

pw_step "the zoom steps down while the table is open and comes back when it closes"
# On this screen the window with the table does not fit at 1.25: T at 1.25 takes it back to 1.
key t
pw_wait 10 table_gone || pw_fail "T did not close the table"
key ctrl+plus
zoomed() { read -r _ _ w h < <(geometry) && [ "$w" -eq 1280 ] && [ "$h" -eq 859 ]; }
pw_check "Ctrl++ without the table: 1.25 (got $(geometry))" pw_wait 10 zoomed
key t
pw_check "T: the window at 1 with the table (got $(geometry))" pw_wait 10 table_shown
pw_check "the table drawn in it" pw_wait 10 headers_shown
key ctrl+plus
sleep 0.5
pw_check "Ctrl++ takes no step that would not fit (got $(geometry))" table_shown
key t
pw_check "T again: back at 1.25 (got $(geometry))" pw_wait 10 zoomed
key ctrl+0
pw_check "Ctrl+0 brings back 1" pw_wait 10 table_gone
key t
pw_wait 10 table_shown || pw_fail "T did not open the table again"

pw_step "\"B\" holds an automatic run, \"B\" again lets it go on"
pw_click 64 80 # "初期画面": the focus on a button, not in a text field
pw_check "the reset empties the table" test "$(cell_darkest 1 0)" -eq 255
pw_click 64 316 # Command2
pw_expect_pixels 30 "P's marker climbing" 169,630="$PW_BACK" || pw_fail "the automatic run did not start"
key b
sleep 0.3
pw_grab
cp "$PW_TMP/shot.png" "$PW_TMP/held1.png"
sleep 1
pw_grab
moved=$(/usr/bin/compare -metric AE "$PW_TMP/held1.png" "$PW_TMP/shot.png" null: 2>&1 || true)
pw_check "nothing moves while held (${moved} pixels changed)" test "$moved" = 0
pw_check "the run has not reached its end" pw_expect_pixels 0 "P short of the goal" 169,215="$PW_STRIP"
key b
# At the end P stands at the goal (top 200) and the table's 53.3 column is filled.
pw_expect_pixels 30 "P at the goal" 169,206="$PW_YELLOW" || pw_fail "the run did not go on after \"B\""
q_at_end() { [ "$(cell_darkest 2 11)" -lt 80 ]; }
pw_check "Q's 53.3 cell fills in at the end" pw_wait 30 q_at_end

pw_close
pw_expect_exit 0 10
pw_finish
