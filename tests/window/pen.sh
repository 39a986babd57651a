#!/usr/bin/env bash
# The pen in the real window: a drag with the left button draws the default thin red pen (3 px)
# under the grid, a move without a button draws nothing, and a right click wipes the drawing.
# shellcheck disable=SC2054,SC2317 # points are "X,Y" words; checks run through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"

# The stroke runs along gamen y 230 from x 380 to 560 (window y 328, x 662 to 842), crossing the
# grid line at gamen x 420 (window columns 701-702). A 3 px pen covers window rows 327 to 329.
stroke=(677,328 727,327 727,328 727,329 777,328 827,328)
around=(727,326="$PW_WHITE" 727,330="$PW_WHITE" 701,328="$PW_GRID" 702,328="$PW_GRID")

expect_stroke() {
    local colour=$1 what=$2 p
    local -a want=()
    for p in "${stroke[@]}"; do want+=("$p=$colour"); done
    pw_expect_pixels 5 "$what" "${want[@]}" "${around[@]}"
}

pw_start
pw_step "moving without a button draws nothing"
xdotool mousemove --window "$PW_WID" 662 328
for x in 700 750 800 842; do xdotool mousemove --window "$PW_WID" "$x" 328; done
sleep 0.3
pw_check "no stroke after a move without a button" expect_stroke "$PW_WHITE" "no button held"

pw_step "a left drag draws red, 3 px wide, under the grid line"
pw_drag 662 328 842 328 12
pw_check "red stroke along gamen y 230" expect_stroke "$PW_RED" "after the drag"

pw_step "a right click wipes the drawing"
read -r gx gy < <(pw_gamen 600 400)
pw_click "$gx" "$gy" 3
pw_check "drawing wiped, grid line whole" expect_stroke "$PW_WHITE" "after the right click"

pw_close
pw_expect_exit 0 10
pw_finish
