#!/usr/bin/env bash
# The table of values and the hold in the real window: T opens "表" beside the window, a manual run
# stopped at 10.0 shows three columns, Ctrl+C in the table gives its text (read back with xclip) and
# a picture, the table follows the zoom, and "B" holds an automatic run until "B" again.
# shellcheck disable=SC2054,SC2317 # points are "X,Y" words; checks run through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"
command -v xclip >/dev/null || pw_fail "xclip is missing (scripts/deps.sh installs it)"

key() { xdotool key --window "$1" "${@:2}" 2>/dev/null; }
clip() { timeout 5 xclip -selection clipboard -o "$@"; }
# x y width height of a window on the screen
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
table_id() { LC_ALL=C.UTF-8 xdotool search --all --onlyvisible --pid "$PW_PID" --name '^表$' 2>/dev/null | head -n 1; }
table_shown() { [ -n "$(table_id)" ]; }
table_gone() { [ -z "$(table_id)" ]; }
# The darkest grey inside a cell of the table: black digits, or white when empty.
cell_darkest() { # ROW COLUMN (row 1 is P's, column 0 the time 0)
    local x=$((8 + 1 + 150 + $2 * 60 + 4)) y=$((8 + 1 + $1 * 34 + 4))
    timeout 10 /usr/bin/import -window "$TID" "$PW_TMP/table.png" 2>/dev/null
    /usr/bin/convert "$PW_TMP/table.png" -crop "52x26+${x}+${y}" +repage -colorspace gray \
        -format '%[fx:int(255*minima.r+0.5)]\n' info:
}

at_5_0=(169,548="$PW_STRIP" 169,556="$PW_YELLOW" 225,560="$PW_STRIP" 225,570="$PW_CYAN")
at_10_0=(169,498="$PW_STRIP" 169,506="$PW_YELLOW" 225,523="$PW_STRIP" 225,533="$PW_CYAN")

pw_start
pw_step "T opens the table beside the window, T again closes it"
pw_click 64 80 # "初期画面", which changes nothing at rest: the window has the keys
key "$PW_WID" t
pw_wait 10 table_shown || pw_fail "T did not open a window \"表\""
TID=$(table_id)
read -r mx my mw mh < <(geometry "$PW_WID")
read -r tx ty tw th < <(geometry "$TID")
echo "  main ${mw}x${mh}+${mx}+${my}, table ${tw}x${th}+${tx}+${ty}"
beside() {
    # No overlap, and touching one of the window's sides.
    { [ $((tx + tw)) -le "$mx" ] || [ "$tx" -ge $((mx + mw)) ] || [ $((ty + th)) -le "$my" ] ||
        [ "$ty" -ge $((my + mh)) ]; } &&
        { [ $((tx + tw)) -eq "$mx" ] || [ "$tx" -eq $((mx + mw)) ] || [ $((ty + th)) -eq "$my" ] ||
            [ "$ty" -eq $((my + mh)) ]; }
}
pw_check "the table lies beside the window" beside
key "$PW_WID" t
pw_check "T again closes it" pw_wait 10 table_gone
key "$PW_WID" t
pw_wait 10 table_shown || pw_fail "T did not open the table again"
TID=$(table_id)

pw_step "a manual run stopped at 10.0 fills three columns"
pw_click 64 468 # Command5
pw_expect_pixels 30 "the stop at 5.0" "${at_5_0[@]}" || pw_fail "the run did not reach 5.0"
pw_click 84 524 # "次"
pw_expect_pixels 30 "the stop at 10.0" "${at_10_0[@]}" || pw_fail "the run did not reach 10.0"
sleep 0.5
pw_check "P's 10-minute cell is filled" test "$(cell_darkest 1 2)" -lt 80
pw_check "P's 15-minute cell is empty" test "$(cell_darkest 1 3)" -eq 255

pw_step "Ctrl+C in the table copies its text and its picture"
xdotool windowfocus --sync "$TID" 2>/dev/null || true
key "$TID" ctrl+c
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
xdotool windowfocus --sync "$PW_WID" 2>/dev/null || true

pw_step "the table follows the zoom"
# One step, 1.25: on this screen a larger one would not fit, and the zoom skips it.
key "$PW_WID" ctrl+plus
zoomed() { read -r _ _ zw _ < <(geometry "$TID") && [ "$zw" -eq $((tw * 5 / 4)) ]; }
pw_check "Ctrl++ enlarges the table 1.25 times (${tw} wide before)" pw_wait 10 zoomed
# Drawn anew at the new scale, not left as it was: Q's empty 53.3 cell white where it now lies, and
# the window's green at the far corner.
redrawn() {
    timeout 10 /usr/bin/import -window "$TID" "$PW_TMP/zoomed.png" 2>/dev/null &&
        [ "$(pw_pixels_in "$PW_TMP/zoomed.png" $(((8 + 1 + 150 + 11 * 60 + 30) * 5 / 4)),$(((8 + 1 + 2 * 34 + 17) * 5 / 4)) \
            $((tw * 5 / 4 - 4)),$((th * 5 / 4 - 4)) | tr '\n' ' ')" = "$PW_WHITE $PW_BACK " ]
}
pw_check "the zoomed table is drawn at its new size" pw_wait 10 redrawn
# And it stays so, the same as the table opened afresh at this scale: without a new backing store
# the window falls back to its old size a moment later, the zoomed picture cut off at its edges.
sleep 1 # settle
timeout 10 /usr/bin/import -window "$TID" "$PW_TMP/zoomed.png" 2>/dev/null
key "$PW_WID" t
pw_wait 10 table_gone || pw_fail "T did not close the zoomed table"
key "$PW_WID" t
pw_wait 10 table_shown || pw_fail "T did not open the zoomed table again"
TID=$(table_id)
zoomed && sleep 1 # settle
timeout 10 /usr/bin/import -window "$TID" "$PW_TMP/fresh.png" 2>/dev/null
same_as_fresh() {
    [ "$(/usr/bin/identify -format '%wx%h' "$PW_TMP/zoomed.png")" = \
        "$(/usr/bin/identify -format '%wx%h' "$PW_TMP/fresh.png")" ] &&
        [ "$(/usr/bin/compare -metric AE "$PW_TMP/zoomed.png" "$PW_TMP/fresh.png" null: 2>&1)" = 0 ]
}
pw_check "the zoomed table is the table drawn afresh at 1.25 ($(/usr/bin/identify -format '%wx%h' \
    "$PW_TMP/zoomed.png") against $(/usr/bin/identify -format '%wx%h' "$PW_TMP/fresh.png"))" same_as_fresh
key "$PW_WID" ctrl+0
unzoomed() { read -r _ _ zw _ < <(geometry "$TID") && [ "$zw" -eq "$tw" ]; }
pw_check "Ctrl+0 brings it back" pw_wait 10 unzoomed
read -r tx ty tw th < <(geometry "$TID")
pw_check "and beside the window again" beside

pw_step "\"B\" holds an automatic run, \"B\" again lets it go on"
pw_click 64 80 # "初期画面": the focus on a button, not in a text field
pw_check "the reset empties the table" test "$(cell_darkest 1 0)" -eq 255
pw_click 64 316 # Command2
pw_expect_pixels 30 "P's marker climbing" 169,630="$PW_BACK" || pw_fail "the automatic run did not start"
key "$PW_WID" b
sleep 0.3
pw_grab
cp "$PW_TMP/shot.png" "$PW_TMP/held1.png"
sleep 1
pw_grab
moved=$(/usr/bin/compare -metric AE "$PW_TMP/held1.png" "$PW_TMP/shot.png" null: 2>&1 || true)
pw_check "nothing moves while held (${moved} pixels changed)" test "$moved" = 0
pw_check "the run has not reached its end" pw_expect_pixels 0 "P short of the goal" 169,215="$PW_STRIP"
key "$PW_WID" b
# At the end P stands at the goal (top 200) and the table's 53.3 column is filled.
pw_expect_pixels 30 "P at the goal" 169,206="$PW_YELLOW" || pw_fail "the run did not go on after \"B\""
q_at_end() { [ "$(cell_darkest 2 11)" -lt 80 ]; }
pw_check "Q's 53.3 cell fills in at the end" pw_wait 30 q_at_end

pw_close
pw_expect_exit 0 10
pw_finish
