#!/usr/bin/env bash
# Bad input on the real window: delay texts typed or pasted into the display-speed box (empty, not
# numbers, negative, out of range, full-width, 10,000 characters), a wait of hours that must leave
# "初期画面", "終了" and the close box working, texts typed into the time display before each switch,
# a storm of clicks on every control, thousands of runs nested by rapid clicking, and the right
# button during a nested run. The program must never crash, hang or write anything.
# shellcheck disable=SC2054,SC2317 # points are "X,Y" words; some functions run only through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"

COMBO=(842 74)       # Combo1's text field, window (832, 64), 41x21; its arrow starts at x 852
TEXT1=(392 32)       # Text1, window (352, 16), 81x33
RESET=(60 80)        # "初期画面", window (16, 64), 89x33
END_BUTTON=(968 24)  # "終了"
P_AUTO=(56 260)      # Command1 in Frame1
P_MANUAL=(56 412)    # Command4 in Frame2: window (8, 368) + frame (16, 24)
PQ_MANUAL=(64 468)   # Command5 in Frame2
NEXT=(84 524)        # Command6 "次"
P_START=169,616=$PW_YELLOW
P_GOAL=169,216=$PW_YELLOW

# Serves a text as the CLIPBOARD selection until one paste has taken it (or 20 s): typing 10,000
# keys through the X server takes most of a minute, a paste takes none of it.
clip_serve() {
    if [ ! -x "$PW_TMP/clip-serve" ]; then
        "${CC:-cc}" -x c -o "$PW_TMP/clip-serve" - -lX11 <<'EOF' || pw_fail "cannot build the clipboard helper"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    FILE* f = fopen(argv[1], "rb");
    if (!f) return 1;
    static char text[1 << 20];
    size_t n = fread(text, 1, sizeof text, f);
    fclose(f);
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom clip = XInternAtom(d, "CLIPBOARD", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom targets = XInternAtom(d, "TARGETS", False);
    XSetSelectionOwner(d, clip, w, CurrentTime);
    if (XGetSelectionOwner(d, clip) != w) return 1;
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        while (!XPending(d)) {
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(ConnectionNumber(d), &fds);
            struct timeval tv = {20, 0};
            if (select(ConnectionNumber(d) + 1, &fds, NULL, NULL, &tv) <= 0) return 1;
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == SelectionClear) return 1;
        if (e.type != SelectionRequest) continue;
        XSelectionRequestEvent* r = &e.xselectionrequest;
        XSelectionEvent reply = {SelectionNotify, 0, True, d, r->requestor, r->selection, r->target, None, r->time};
        int served = 0;
        if (r->target == targets) {
            Atom list[] = {targets, utf8, XA_STRING};
            XChangeProperty(d, r->requestor, r->property, XA_ATOM, 32, PropModeReplace, (unsigned char*)list, 3);
            reply.property = r->property;
        } else if (r->target == utf8 || r->target == XA_STRING) {
            XChangeProperty(d, r->requestor, r->property, r->target, 8, PropModeReplace, (unsigned char*)text, (int)n);
            reply.property = r->property;
            served = 1;
        }
        XSendEvent(d, r->requestor, False, NoEventMask, (XEvent*)&reply);
        XSync(d, False);
        if (served) return 0;
    }
}
EOF
    fi
    printf '%s' "$1" >"$PW_TMP/clip.txt"
    rm -f "$PW_TMP/clip.ready"
    "$PW_TMP/clip-serve" "$PW_TMP/clip.txt" >"$PW_TMP/clip.ready" &
    CLIP_PID=$!
    pw_wait 5 grep -q ready "$PW_TMP/clip.ready" || pw_fail "the clipboard helper did not take the selection"
}

# Replaces the text of the edit at (x, y): click, select all, then type it or paste it.
set_text() {
    local x=$1 y=$2 text=$3
    xdotool mousemove --window "$PW_WID" "$x" "$y" click 1 key ctrl+a
    if [ -z "$text" ]; then
        xdotool key --window "$PW_WID" BackSpace
    elif [ ${#text} -le 16 ] && [ -z "$(printf '%s' "$text" | LC_ALL=C tr -d ' -~')" ]; then
        xdotool type --delay 10 -- "$text"
    else
        clip_serve "$text"
        xdotool key --window "$PW_WID" ctrl+v
        wait "$CLIP_PID" 2>/dev/null || pw_fail "the paste did not take the clipboard text"
    fi
}

# Clicks at each (x, y) in turn, in one run of xdotool (each run of it costs tens of milliseconds).
click_seq() {
    local -a args=()
    while [ $# -ge 2 ]; do
        args+=(mousemove --window "$PW_WID" "$1" "$2" click 1)
        shift 2
    done
    xdotool "${args[@]}"
}

# CPU time of the program in clock ticks (user + system).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$PW_PID/stat"; }

log_is_empty() { test ! -s "$PW_TMP/program.log"; }

# Ends the program by "終了" or the close box: status 0 within a second (three for a sanitizer build,
# which checks for leaks on its way out), nothing written.
end_by() {
    local how=$1 limit=1000 t0 ms status=0
    [ -n "${ASAN_OPTIONS:-}" ] && limit=3000
    if [ "$how" = end ]; then pw_click "${END_BUTTON[@]}"; else pw_close; fi
    t0=$(date +%s%N)
    pw_wait 10 pw_ended || pw_fail "$how did not end the program"
    ms=$((($(date +%s%N) - t0) / 1000000))
    wait "$PW_PID" || status=$?
    PW_PID=""
    echo "  ended by $how in $ms ms, status $status"
    pw_check "$how: exit status $status, expected 0" test "$status" -eq 0
    pw_check "$how: ended after $ms ms, limit $limit ms" test "$ms" -le "$limit"
    pw_check "$how: the program wrote: $(head -c 400 "$PW_TMP/program.log")" log_is_empty
}

# ---------------------------------------------------------------------------------------------------
pw_step "delay texts that give no wait: each P run plays through at once"
pw_start
for text in "" " " "abc" "-5" "-1e400" "0x10" "$(printf 'x%.0s' $(seq 10000))"; do
    set_text "${COMBO[@]}" "$text"
    pw_click "${RESET[@]}"
    pw_expect_pixels 5 "P back on the start line" "$P_START" || pw_fail "\"初期画面\" did not reset"
    pw_click "${P_AUTO[@]}"
    pw_check "\"${text:0:12}\" (${#text} chars): the run reaches 40.0 at once" \
        pw_expect_pixels 5 "P at the goal" "$P_GOAL" 169,616=$PW_BACK
done

pw_step "delay texts of a few milliseconds: rounded half to even, full-width digits read"
for row in "2.5:2" "3.5:4" "１２:12"; do
    text=${row%:*} ms=${row#*:}
    set_text "${COMBO[@]}" "$text"
    pw_click "${RESET[@]}"
    pw_expect_pixels 5 "P back on the start line" "$P_START" || pw_fail "\"初期画面\" did not reset"
    t0=$(date +%s%N)
    pw_click "${P_AUTO[@]}"
    pw_check "\"$text\": the run reaches 40.0" pw_expect_pixels $((401 * ms / 1000 + 20)) "P at the goal" "$P_GOAL"
    took=$((($(date +%s%N) - t0) / 1000000))
    # The tick counter is whole milliseconds, so a frame's wait may end up to 1 ms early in real time.
    least=$((401 * (ms - 1)))
    echo "  \"$text\": the run took $took ms (401 frames at $ms ms at least $least ms)"
    pw_check "\"$text\": the run took $took ms, less than 401 x ($ms - 1) ms" test "$took" -ge "$least"
done
pw_check "nothing written: $(head -c 400 "$PW_TMP/program.log")" log_is_empty
end_by end

# ---------------------------------------------------------------------------------------------------
# A delay beyond the 32-bit range is clamped: the run waits about 25 days after its first frame. Each
# text starts a run inside the wait of the one before, which is stuck in its own wait for good.
pw_step "waits of hours: the window still responds"
pw_start
pw_click "${PW_CHECKS[2]}" "${PW_CHECKS[3]}" # Check1: P's guide follows the runs
for text in "99999999999" "2147483648" "1e400" "1$(printf '0%.0s' $(seq 9999))"; do
    pw_click "${RESET[@]}"
    pw_check "\"${text:0:12}\" (${#text} chars): \"初期画面\" parks the guide during the wait" \
        pw_expect_pixels 5 "guide parked" 270,601=$PW_BACK 444,88=$PW_OLIVE
    set_text "${COMBO[@]}" "$text"
    pw_click "${P_AUTO[@]}"
    pw_check "\"${text:0:12}\": the new run waits at its first frame" \
        pw_expect_still 10 "the first frame, waiting" 270,601=$PW_OLIVE "$P_START"
done
before=$(cpu_ticks)
sleep 1
ticks=$(($(cpu_ticks) - before))
pw_check "the waits sleep: $ticks clock ticks of CPU in 1 s" test "$ticks" -le 30
# A run nested in the waits reads the delay afresh: at 0 it plays at once to its pause at 5.0.
set_text "${COMBO[@]}" "0"
pw_click "${P_MANUAL[@]}"
pw_check "a run nested in the waits plays to its 5.0 pause" \
    pw_expect_still 10 "the 5.0 pause" 169,566=$PW_YELLOW 169,545=$PW_STRIP 169,625=$PW_BACK
end_by end

pw_step "the close box during a wait of hours"
pw_start
set_text "${COMBO[@]}" "99999999999"
pw_click "${P_AUTO[@]}"
pw_click "${P_AUTO[@]}"
end_by close

# ---------------------------------------------------------------------------------------------------
pw_step "texts typed into the time display before each switch"
pw_start
set_text "${COMBO[@]}" "0"
pw_click "${PW_PQ_AUTO[@]}"
pw_expect_pixels 5 "the run ends at once" "$P_GOAL" || pw_fail "the run did not end"
# Check3's time line stands at runY 66 (graph x 604, window x 886) until a text reading 40 makes the
# switches store 200 in runY (graph x 470, on the grid line at 40 minutes).
for row in "abc:886:$PW_WHITE" "1e400:886:$PW_WHITE" "１２:886:$PW_WHITE" "40:752:$PW_GRID" \
    "-5:752:$PW_GRID"; do
    IFS=: read -r text x parked <<<"$row"
    set_text "${TEXT1[@]}" "$text"
    click_seq "${PW_CHECKS[@]}"
    pw_check "\"$text\": the time line at window x $x" pw_expect_pixels 5 "time line" "$x,498=$PW_GREEN"
    click_seq "${PW_CHECKS[@]}"
    pw_check "\"$text\": unticked, the time line is parked" pw_expect_pixels 5 "time line parked" "$x,498=$parked"
done
pw_check "nothing written: $(head -c 400 "$PW_TMP/program.log")" log_is_empty

# ---------------------------------------------------------------------------------------------------
pw_step "a storm of clicks on every control during runs"
set_text "${COMBO[@]}" "20"
targets=("${P_AUTO[@]}" "${PW_PQ_AUTO[@]}" "${P_MANUAL[@]}" "${PQ_MANUAL[@]}" "${NEXT[@]}" "${RESET[@]}" "${PW_CHECKS[@]}"
    402 114 442 114 482 114 522 114 562 114 618 114 402 130 442 130 482 130 522 130 562 130 618 130) # palette
storm=()
for ((i = 0; i < ${#targets[@]}; i += 2)); do
    storm+=(mousemove --window "$PW_WID" "${targets[i]}" "${targets[i + 1]}" click --repeat 4 --delay 8 1)
done
for _ in 1 2 3; do xdotool "${storm[@]}"; done
pw_check "the program runs on after the storm" pw_running
pw_check "nothing written: $(head -c 400 "$PW_TMP/program.log")" log_is_empty

pw_step "thousands of runs nested by rapid clicking"
hard=$(ulimit -Hs)
if [ "$hard" != unlimited ] && [ "$hard" -lt 65536 ]; then
    echo "  skipped: the hard stack limit is $hard KiB, so the program cannot raise its own"
else
    pw_click "${RESET[@]}"
    xdotool mousemove --window "$PW_WID" "${P_AUTO[@]}" click --repeat 2500 --delay 4 1
    sleep 1
    pw_check "the program runs on 2500 runs deep" pw_running
    stack=$(awk '/^VmStk:/ {print $2}' "/proc/$PW_PID/status")
    echo "  main thread stack after 2500 nested runs: $stack KiB"
    pw_check "the nesting went past the usual 8 MiB stack ($stack KiB)" test "$stack" -gt 8192
    # The innermost run plays to 40.0; then every P-alone run around it finds its phase over and ends.
    pw_check "all 2500 runs finish" pw_expect_still 60 "P at the goal, at rest" "$P_GOAL" 169,625=$PW_BACK
    pw_click "${RESET[@]}"
    pw_check "\"初期画面\" after them gives the rest picture" pw_expect_still 5 "P on the start line" "$P_START"
fi
end_by end

# ---------------------------------------------------------------------------------------------------
pw_step "the right button during a nested run"
pw_start
set_text "${COMBO[@]}" "5"
pw_click "${PQ_MANUAL[@]}"
pw_expect_still 20 "the 5.0 pause" 169,566=$PW_YELLOW 169,545=$PW_STRIP 169,625=$PW_BACK || pw_fail "no pause at 5.0"
pw_click "${P_AUTO[@]}"
pw_expect_pixels 5 "the nested run" 169,566=$PW_STRIP 169,625=$PW_BACK || pw_fail "the nested run did not start"
read -r x y < <(pw_gamen 300 300)
pw_drag "$x" "$y" $((x + 60)) "$y" 6
pw_check "the pen draws during the nested run" pw_expect_pixels 5 "stroke" "$((x + 30)),$y=$PW_RED"
pw_click $((x + 300)) "$y" 3
pw_check "the right button wipes the drawing" pw_expect_pixels 5 "wiped" "$((x + 30)),$y=$PW_WHITE"
# The inner run plays on to 40.0; the outer pause then ends at once (the inner reset left "次" pressed)
# and the outer run, its phase one over, stops at the first frame of phase two: Q at top 300.
pw_check "both runs go on: P at the goal, Q paused at 40.0" pw_expect_still 30 "40.0 pause" "$P_GOAL" 225,316=$PW_CYAN
pw_check "nothing written: $(head -c 400 "$PW_TMP/program.log")" log_is_empty
end_by close

pw_finish
