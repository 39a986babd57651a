#!/usr/bin/env bash
# Full screen and zoom on the screens classrooms have, each an Xvfb of its own under openbox (both
# started and ended here): a desktop scaled 200 % (Xft.dpi 192 in the X resource database) on
# 1920 x 1080, 1280 x 1024 and 3840 x 2160, and screens smaller than the picture (800 x 600,
# 1024 x 600), where the window opens shrunk to fit and full screen shows the picture shrunk. On each: F11, Esc, F11 again; F11 three times 10 ms apart; Ctrl++ five times; Ctrl++,
# F11, Esc, Ctrl+0. Sizes, places and the window manager's state are read back from the X server,
# and pixels of the picture from the screen: full screen covers the screen to its last pixel with the
# whole picture, centred; the window and the window manager agree; zoom never leaves the screen;
# Ctrl+0 gives back the window it opened as, where it opened, and at 200 % a place on an odd device
# pixel to the pixel. Then, on 1920 x 1080 at 96 dpi, the
# zoom steps' sizes and Ctrl+Y in the speed box after a pen stroke was taken back.
# shellcheck disable=SC2317 # checks run through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"
for tool in openbox Xvfb xrdb; do
    command -v "$tool" >/dev/null || pw_fail "$tool is missing (scripts/deps.sh installs it)"
done

back=192,255,192 # the window's back

XPID=""
stop_screen() {
    if [ -n "$PW_PID" ] && pw_running; then kill "$PW_PID" 2>/dev/null || true; wait "$PW_PID" 2>/dev/null || true; fi
    PW_PID=""
    pw_stop_openbox
    [ -n "$XPID" ] && { kill "$XPID" 2>/dev/null || true; wait "$XPID" 2>/dev/null || true; }
    XPID=""
}
pw_on_exit() { stop_screen; }

# start_screen WxH DPI: a private Xvfb (display 560-599, or PW_SCREENS_FIRST_DISPLAY-..._LAST_DISPLAY) with openbox, Xft.dpi set when not 96.
start_screen() {
    local n
    for n in $(seq "${PW_SCREENS_FIRST_DISPLAY:-560}" "${PW_SCREENS_LAST_DISPLAY:-599}"); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    # -noreset: the server keeps the resource database when a client leaves.
    Xvfb ":$n" -screen 0 "${1}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    XPID=$!
    export DISPLAY=":$n"
    pw_wait 10 xdpyinfo >/dev/null 2>&1 || pw_fail "Xvfb did not start on :$n"
    [ "$2" = 96 ] || echo "Xft.dpi: $2" | xrdb -nocpp -merge
    pw_start_openbox
}

# "X,Y WxH" of the window's client area on the screen.
geometry() {
    xwininfo -id "$PW_WID" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print x "," y " " w "x" h}'
}
full_state() { xprop -id "$PW_WID" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
key() { xdotool key --window "$PW_WID" "$@" 2>/dev/null; }
settle() { pw_settle_on geometry; }

# The screen in full screen: window and window manager agree, the window is the screen, its last
# column and row are painted, and the picture is the largest that fits, centred: the title's
# green starts 8 program pixels in from the picture's corner.
check_full() {
    local what=$1 g
    g=$(geometry)
    pw_check "$what: the window manager says full screen" full_state
    pw_check "$what: the window is the screen, ${sw}x${sh} (got $g)" test "$g" = "0,0 ${sw}x${sh}"
    /usr/bin/import -window root "$PW_TMP/root.png"
    local fit top left
    fit=$(awk -v w="$sw" -v h="$sh" 'BEGIN {f = w / 1024; if (h / 687 < f) f = h / 687; print f}')
    mapfile -t px < <(pw_pixels_in "$PW_TMP/root.png" "$((sw - 1)),$((sh / 2))" "$((sw / 2)),$((sh - 1))")
    pw_check "$what: last column and row painted (${px[0]}, ${px[1]})" test "${px[0]} ${px[1]}" = "$back $back"
    # The title's top-left corner: the first green pixel down the column through it, then along its row.
    top=$(pixels_txt "$PW_TMP/root.png" "1x$sh+$(awk -v f="$fit" -v w="$sw" 'BEGIN {printf "%d", (w - 1024 * f) / 2 + 30 * f}')+0" |
        awk '!found && $3 < 12 && $4 > 116 && $4 < 140 && $5 < 12 {print $2; found = 1}')
    left=$(pixels_txt "$PW_TMP/root.png" "${sw}x1+0+$((${top:-0} + 4))" |
        awk '!found && $3 < 12 && $4 > 116 && $4 < 140 && $5 < 12 {print $1; found = 1}')
    local want_top want_left
    want_top=$(awk -v f="$fit" -v h="$sh" 'BEGIN {printf "%d", (h - 687 * f) / 2 + 8 * f}')
    want_left=$(awk -v f="$fit" -v w="$sw" 'BEGIN {printf "%d", (w - 1024 * f) / 2 + 8 * f}')
    echo "    $what: ${sw}x${sh} full, title corner at ${left:-?},${top:-?} (centred at scale $fit: $want_left,$want_top)"
    pw_check "$what: the picture at the largest scale, centred (title at ${left:-?},${top:-?}, want about $want_left,$want_top)" \
        awk -v a="${left:-0}" -v b="${top:-0}" -v c="$want_left" -v d="$want_top" \
        -v t="$(awk -v f="$fit" 'BEGIN {print 2 * f + 2}')" \
        'BEGIN {exit !(a - c <= t && c - a <= t && b - d <= t && d - b <= t)}'
}
pixels_txt() {
    /usr/bin/convert "$1" -crop "$2" +repage -depth 8 txt:- |
        sed -nE 's/^([0-9]+),([0-9]+): *\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3 \4 \5/p'
}
# The normal window at the size and place it opened with.
check_opening() {
    local g
    g=$(geometry)
    pw_check "$1: not full screen" bash -c "! xprop -id $PW_WID _NET_WM_STATE | grep -q FULLSCREEN"
    pw_check "$1: the window it opened as, $opening (got $g)" test "$g" = "$opening"
}
# The normal window with its frame inside the screen.
check_on_screen() {
    local x y w h
    IFS=', x' read -r x y w h <<<"$(geometry)"
    pw_check "$1: the window ${w}x${h} at $x,$y stays on the ${sw}x${sh} screen" \
        test "$x" -ge 0 -a "$y" -ge 0 -a $((x + w)) -le "$sw" -a $((y + h)) -le "$sh"
}

# The window manager's frame: left, right, top and bottom.
frame_extents() { xprop -id "$PW_WID" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g'; }
# Whether the window at SCALE, with its frame, fits the screen.
fits_screen() {
    local l r t b
    read -r l r t b <<<"$(frame_extents)"
    awk -v s="$1" -v w="$sw" -v h="$sh" -v fw=$((l + r)) -v fh=$((t + b)) \
        'BEGIN {exit !(1024 * s + fw <= w && 687 * s + fh <= h)}'
}
# Opened at the largest scale below SCALE that fits the screen with its frame: on the screen, and
# within two device pixels of filling it across or down.
check_fitted() {
    local l r t b x y w h
    read -r l r t b <<<"$(frame_extents)"
    IFS=', x' read -r x y w h <<<"$opening"
    echo "    too large at $1 with its frame ($l $r $t $b): opened fitted, ${w}x${h}"
    pw_check "fitted: the window ${w}x${h} with its frame on the ${sw}x${sh} screen, at $x,$y" \
        test $((x - l)) -ge 0 -a $((y - t)) -ge 0 -a $((x + w + r)) -le "$sw" -a $((y + h + b)) -le "$sh"
    pw_check "fitted: as large as fits (${w}x${h} with its frame in ${sw}x${sh})" \
        test $((w + l + r)) -ge $((sw - 2)) -o $((h + t + b)) -ge $((sh - 2))
    pw_check "fitted: the picture's proportions (${w}x${h})" \
        awk -v w="$w" -v h="$h" 'BEGIN {d = w * 687 / 1024 - h; exit !(d < 1.5 && d > -1.5)}'
}

run_screen() { # WxH DPI
    local size=$1 dpi=$2 scale
    sw=${size%x*} sh=${size#*x}
    scale=$(awk -v d="$dpi" 'BEGIN {print d / 96}')
    pw_step "$size at $dpi dpi"
    start_screen "$size" "$dpi"
    # The window's back in its top-left corner, at whatever scale it opens.
    PW_FIRST_PAINT=4,4 pw_start
    settle
    opening=$(geometry)
    local want
    want="$(awk -v s="$scale" 'BEGIN {printf "%dx%d", 1024 * s, 687 * s}')"
    echo "    opens as $opening"
    if fits_screen "$scale"; then
        pw_check "opens at ${want} (got $opening)" test "${opening#* }" = "$want"
    else
        check_fitted "$scale"
        want=${opening#* }
    fi

    key F11
    settle
    check_full "F11"
    key Escape
    settle
    check_opening "F11 Esc"
    key F11
    settle
    check_full "F11 Esc F11"
    # From full screen, three more: the window ends up in its normal state, and agrees.
    key --delay 10 F11 F11 F11
    settle
    sleep 0.5
    check_opening "then F11 three times 10 ms apart"

    key ctrl+plus ctrl+plus ctrl+plus ctrl+plus ctrl+plus
    settle
    echo "    Ctrl++ five times: $(geometry)"
    if [ "${want%x*}" -lt "$sw" ] && [ "${want#*x}" -lt "$sh" ]; then
        check_on_screen "Ctrl++ five times"
    else # opened larger than the screen: no step fits
        check_opening "Ctrl++ five times, on a screen smaller than the window"
    fi
    key ctrl+0
    settle
    check_opening "Ctrl+0"
    key ctrl+plus
    settle
    key F11
    settle
    check_full "Ctrl++ F11"
    key Escape
    settle
    key ctrl+0
    settle
    check_opening "Ctrl++ F11 Esc Ctrl+0"
    if [ "$size" = 3840x2160 ]; then
        # A place Qt's own pixels at 200 % do not reach (odd device pixels), as a window manager or
        # the user may choose: Ctrl+0 comes back to it to the pixel, after steps that moved the window.
        xdotool windowmove "$PW_WID" 1501 701
        settle
        local moved
        moved=$(geometry)
        key ctrl+plus ctrl+plus
        settle
        echo "    moved to $moved, Ctrl++ twice: $(geometry)"
        key ctrl+0
        settle
        pw_check "Ctrl+0 back at $moved after Ctrl++ twice (got $(geometry))" test "$(geometry)" = "$moved"
    fi
    pw_check "still running" pw_running
    pw_check "nothing on stderr: $(head -c 300 "$PW_TMP/program.log")" test ! -s "$PW_TMP/program.log"
    stop_screen
}

run_screen 1920x1080 192
run_screen 1280x1024 192
run_screen 3840x2160 192
# On a screen smaller than the picture the window opens shrunk to fit, and full screen shows the whole
# picture shrunk, drawn at 1 and smoothed. What the screen shows is compared with the picture at 1
# (Ctrl+C's copy), shrunk by ImageMagick's
# bilinear filter to the same scale and place; a check box
# and the pen answer where the pointer is in the shrunk picture; Esc gives the window back.
small_screen() {
    sw=${1%x*} sh=${1#*x}
    pw_step "$1, smaller than the picture"
    start_screen "$1" 96
    PW_FIRST_PAINT=4,4 pw_start
    settle
    opening=$(geometry)
    echo "    opens as $opening"
    check_fitted 1
    local s
    s=$(awk -v w="${opening#* }" 'BEGIN {split(w, a, "x"); printf "%.6f", a[1] / 1024}')
    pw_grab
    cp "$PW_TMP/shot.png" "$PW_TMP/opened.png"
    # The picture at 1, which full screen shrinks: Ctrl+C copies it.
    key ctrl+c
    pw_wait 5 bash -c "timeout 5 xclip -selection clipboard -t TARGETS -o | grep -qx image/png" || pw_fail "nothing copied"
    timeout 5 xclip -selection clipboard -t image/png -o >"$PW_TMP/before.png"
    key F11
    settle
    check_full "F11"
    /usr/bin/import -window root "$PW_TMP/full.png"
    # The picture's place: centred, on a whole program pixel near the middle of the free axis.
    local f wx wy ox oy best="" best_at="" n x y vw vh crop box
    f=$(awk -v w="$sw" -v h="$sh" 'BEGIN {f = w / 1024; if (h / 687 < f) f = h / 687; printf "%.9f", f}')
    wx=$(awk -v f="$f" -v w="$sw" 'BEGIN {printf "%d", (w / f - 1024) / 2 + 0.5}')
    wy=$(awk -v f="$f" -v h="$sh" 'BEGIN {printf "%d", (h / f - 687) / 2 + 0.5}')
    vw=1024 vh=687 # the whole picture
    for ox in $(seq $((wx > 3 ? wx - 3 : 0)) $((wx + 3))); do
        for oy in $(seq $((wy > 3 ? wy - 3 : 0)) $((wy + 3))); do
            [ "$wx" -eq 0 ] && [ "$ox" -ne 0 ] && continue
            [ "$wy" -eq 0 ] && [ "$oy" -ne 0 ] && continue
            crop=$(awk -v f="$f" -v a="$ox" -v b="$oy" -v w="$vw" -v h="$vh" \
                'BEGIN {printf "%dx%d+%d+%d", w * f - 2, h * f - 2, a * f + 1, b * f + 1}')
            /usr/bin/convert "$PW_TMP/before.png" -crop "${vw}x${vh}+0+0" +repage \
                -background "rgb($back)" -virtual-pixel background -interpolate Bilinear -filter Point \
                -define "distort:viewport=${sw}x${sh}+0+0" \
                -distort SRT "0,0 $f 0 $(awk -v f="$f" -v a="$ox" -v b="$oy" 'BEGIN {print a * f "," b * f}')" \
                -crop "$crop" +repage "$PW_TMP/want.png"
            /usr/bin/convert "$PW_TMP/full.png" -crop "$crop" +repage "$PW_TMP/got.png"
            n=$(/usr/bin/compare -metric AE -fuzz 2% "$PW_TMP/got.png" "$PW_TMP/want.png" null: 2>&1 || true)
            if [ -z "$best" ] || [ "$n" -lt "$best" ]; then best=$n best_at="$ox,$oy"; fi
        done
    done
    echo "    F11: the screen against the picture shrunk to $f at $best_at: $best pixels differ by more than 2 %"
    pw_check "F11: the whole picture shrunk to $f and centred ($best pixels differ by more than 2 %)" test "$best" = 0
    key Escape
    settle
    check_opening "F11 Esc"
    pw_grab
    local differ
    differ=$(/usr/bin/compare -metric AE "$PW_TMP/opened.png" "$PW_TMP/shot.png" null: 2>&1 || true)
    pw_check "F11 Esc: the picture as it opened: $differ pixels differ" test "$differ" = 0
    key --delay 10 F11 F11 F11
    settle
    check_full "F11 three times"
    # A check box (位置) and a stroke, where the shrunk picture shows them.
    IFS=, read -r ox oy <<<"$best_at"
    at() { awk -v f="$f" -v a="$ox" -v b="$oy" -v x="$1" -v y="$2" 'BEGIN {printf "%d %d", (a + x) * f, (b + y) * f}'; }
    # shellcheck disable=SC2046 # two numbers
    pw_click $(at 512 72)
    # shellcheck disable=SC2046
    pw_drag $(at 662 328) $(at 842 328) 12
    sleep 0.5
    key Escape
    settle
    check_opening "then Esc"
    # The stroke in the picture at 1 (Ctrl+C's copy), the window being shrunk.
    key ctrl+c
    sleep 0.5
    timeout 5 xclip -selection clipboard -t image/png -o >"$PW_TMP/after.png" || true
    pw_check "the stroke lies under the pointer ($(pw_pixels_in "$PW_TMP/after.png" 777,328) at 777,328)" \
        test "$(pw_pixels_in "$PW_TMP/after.png" 777,328)" = 255,0,0
    pw_grab
    local box
    box=$(awk -v s="$s" 'BEGIN {printf "%dx%d+%d+%d", 16 * s, 16 * s, 504 * s, 64 * s}')
    /usr/bin/convert "$PW_TMP/opened.png" -crop "$box" +repage "$PW_TMP/box-before.png"
    /usr/bin/convert "$PW_TMP/shot.png" -crop "$box" +repage "$PW_TMP/box-after.png"
    differ=$(/usr/bin/compare -metric AE -fuzz 10% "$PW_TMP/box-before.png" "$PW_TMP/box-after.png" null: 2>&1 || true)
    local least # 10 of the box's 256 pixels at 1, as many of the fewer shown shrunk
    least=$(awk -v s="$s" 'BEGIN {printf "%d", 10 * s * s}')
    echo "    the check box clicked in full screen: $differ of its $box pixels changed"
    pw_check "the check box 位置 clicked in full screen is ticked ($differ pixels changed)" test "$differ" -gt "$least"
    pw_check "still running" pw_running
    pw_check "nothing on stderr: $(head -c 300 "$PW_TMP/program.log")" test ! -s "$PW_TMP/program.log"
    stop_screen
}
small_screen 800x600
small_screen 1024x600

pw_step "1920x1080 at 96 dpi: the zoom steps, and Ctrl+Y in the speed box"
sw=1920 sh=1080
start_screen 1920x1080 96
pw_start
settle
for want in 1280x859 1536x1031; do
    key ctrl+plus
    settle
    pw_check "Ctrl++ zooms to $want, the picture's size rounded up (got $(geometry))" test "$(geometry | cut -d' ' -f2)" = "$want"
done
key ctrl+plus
settle
pw_check "Ctrl++ does not go on to 2048x1374, larger than the screen (got $(geometry))" test "$(geometry | cut -d' ' -f2)" = 1536x1031
check_on_screen "at 1.5"
# A run with every overlay at 1.5 times leaves what a full repaint shows.
for ((i = 0; i < ${#PW_CHECKS[@]}; i += 2)); do
    pw_click $((PW_CHECKS[i] * 3 / 2)) $((PW_CHECKS[i + 1] * 3 / 2))
done
pw_click $((PW_PQ_AUTO[0] * 3 / 2)) $((PW_PQ_AUTO[1] * 3 / 2))
sleep 2
pw_wait 40 pw_screen_still || pw_fail "the run at 1.5 times did not end"
# The window's own pictures: a zoom step may move the window on the screen.
/usr/bin/import -window "$PW_WID" "$PW_TMP/after.png"
key ctrl+minus # out and in again: a repaint of the whole window
settle
key ctrl+plus
settle
pw_check "back at 1.5 times (got $(geometry))" test "$(geometry | cut -d' ' -f2)" = 1536x1031
/usr/bin/import -window "$PW_WID" "$PW_TMP/full.png"
pw_same_as_full_repaint "1.5 times" "$PW_TMP/after.png" "$PW_TMP/full.png"
key ctrl+0
settle
pw_click 64 80 # "初期画面": the overlays away, for the stroke below
pw_drag 662 328 842 328 12
pw_expect_pixels 5 "the stroke" 777,328=255,0,0 || pw_check "the stroke is drawn" false
key ctrl+z
pw_expect_pixels 5 "the stroke taken back" 777,328=255,255,255 || pw_check "Ctrl+Z takes the stroke back" false
pw_click 845 74 # the speed box's text
key End BackSpace BackSpace 4 0 ctrl+z
key ctrl+y
sleep 0.5
pw_expect_pixels 0 "Ctrl+Y in the speed box" 777,328=255,255,255 ||
    pw_check "Ctrl+Y in the speed box leaves the stroke taken back" false
pw_finish
