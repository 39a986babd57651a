#!/usr/bin/python3
# Run by check-reader.sh. `check-reader.py drive PID` works the program as a screen reader's user
# does while Orca runs; `check-reader.py check ORCA-DEBUG-LOG`, once Orca has ended and written its
# whole log, checks what it spoke and where its place went, in order.
import re
import subprocess
import sys
import time

import pyatspi

CAPTION = "４.比例と反比例 (by Vandoru)"
FAILS = []


def check(ok, what):
    print(("ok:   " if ok else "FAIL: ") + what, file=sys.stderr if not ok else sys.stdout)
    if not ok:
        FAILS.append(what)


def orca_log(log):
    # In order: ("say", words) for each "SPEECH OUTPUT: 'words'{...}", ("place", "[role | name]") for
    # each "Changing locusOfFocus from ... to [role | name]".
    out = []
    with open(log, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.search(r"SPEECH OUTPUT: '(.*)' ?\{", line)
            if m:
                out.append(("say", m.group(1)))
                continue
            m = re.search(r"Changing locusOfFocus from .* to \[([^]]*)\]", line)
            if m:
                out.append(("place", m.group(1)))
    return out


def wait_for(cond, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            if cond():
                return True
        except Exception:
            pass
        time.sleep(0.1)
    return False


def find(acc, name, role=None):
    if acc is None:
        return None
    if acc.name == name and (role is None or acc.getRole() == role):
        return acc
    for child in acc:
        hit = find(child, name, role)
        if hit is not None:
            return hit
    return None


def frame_of(pid):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                for child in app:
                    if child is not None and child.name == CAPTION:
                        return child
        except Exception:
            pass
    return None


def key(name):
    subprocess.run(["xdotool", "key", name], check=True, timeout=10)
    time.sleep(1.5)  # Orca speaks what the key did


def focus(acc):
    acc.queryComponent().grabFocus()
    wait_for(lambda: acc.getState().contains(pyatspi.STATE_FOCUSED), 5)
    time.sleep(1.5)


def stop_words(minutes):
    p, q = min(80 * minutes, 3200), 60 * minutes
    words = "%d.0分　Ｐさん %dメートル　Ｑさん %dメートル　差 %dメートル" % (minutes, p, q, p - q)
    return words + ("　Ｐさん到着" if minutes == 40 else "")


END = "53.3分　Ｐさん 3200メートル　Ｑさん 3198メートル　差 2メートル　Ｑさん到着"
GAP = "２人の差の値 100メートル"


def drive(pid):
    wait_for(lambda: frame_of(pid) is not None, 20)
    frame = frame_of(pid)
    check(frame is not None, "the window is in the accessibility tree")
    if frame is None:
        return 1
    run = find(frame, "手動 Ｐさん・Ｑさん", pyatspi.ROLE_PUSH_BUTTON)
    nxt = find(frame, "次", pyatspi.ROLE_PUSH_BUTTON)
    speed = find(frame, "表示速度", pyatspi.ROLE_COMBO_BOX)
    time_box = find(frame, "時間（分）")
    graph = find(frame, "グラフ画面")
    if None in (run, nxt, speed, time_box, graph):
        check(False, "the controls are in the tree")
        return 1
    speed.queryValue().currentValue = 1.0  # a short frame: the run is over in seconds
    time.sleep(2)  # Orca's greeting and the window
    focus(time_box)  # read with its text
    # A manual run, pressed and stepped by keys: Space on the run's button, PageDown at each stop.
    focus(run)
    key("space")
    for minutes in range(5, 55, 5):
        ok = wait_for(lambda: graph.description.startswith("%d.0分" % minutes), 30)
        check(ok, "the run reached the stop at %d" % minutes)
        if not ok:
            return 1
        time.sleep(1.5)
        if minutes == 5:
            focus(time_box)  # " 5.0" read whole
            for name in ("時間の値", "２人の差の値"):  # ticked by keys: the gap's value is told
                focus(find(frame, name, pyatspi.ROLE_CHECK_BOX))
                key("space")
            focus(nxt)
        key("Next")
    check(wait_for(lambda: graph.description + "　Ｑさん到着" == END, 30), "the run ended")
    time.sleep(2)
    # The table by its key, a panel of the window, then into it by the keyboard: a click on a cell,
    # then the arrows along the top row.
    key("t")
    frame = frame_of(pid)
    wait_for(lambda: find(frame, "表", pyatspi.ROLE_PANEL) is not None, 10)
    table = find(frame, "表", pyatspi.ROLE_PANEL)
    check(table is not None, "the table is a panel of the window in the tree")
    if table is None:
        return 1
    grid = find(table, "表", pyatspi.ROLE_TABLE)
    check(grid is not None, "the table is a table")
    if grid is None:
        return 1
    # A click on its first cell gives the table the focus, as a sighted user's would.
    e = grid.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(e.x + 180), str(e.y + 50), "click", "1"], check=True, timeout=10)
    time.sleep(1.5)
    for _ in range(3):
        key("Right")
    key("Down")
    return 1 if FAILS else 0


def check_log(log):
    events = orca_log(log)
    said = [w for kind, w in events if kind == "say"]
    check(len(said) > 3, "Orca spoke (%d utterances)" % len(said))
    print("--- what Orca said")
    for w in said:
        print("  " + w)

    def first(pred, after=0):
        return next((i for i in range(after, len(events)) if pred(*events[i])), None)

    whole = lambda text: lambda kind, w: kind == "say" and w.strip(" .") == text
    notice = lambda text: lambda kind, w: kind == "say" and text in w
    check(first(whole("0.0")) is not None, "the time field read with its text, 0.0")
    five = first(notice(stop_words(5)))
    check(five is not None, "the 5.0 stop told")
    if five is None:
        return 1
    check(first(whole("5.0"), five) is not None, "the time field at 5.0 read whole: ' 5.0', not '5.'")
    gap = first(notice(GAP), five)
    check(gap is not None, "the gap's value told at the stop: " + GAP)
    for minutes in range(5, 55, 5):
        n = sum(1 for w in said if stop_words(minutes) in w)
        check(n == 1, "Orca said the stop at %d once (%d times): %s" % (minutes, n, stop_words(minutes)))
    n = sum(1 for w in said if END in w)
    check(n == 1, "Orca said the arrival once (%d times): %s" % (n, END))
    # After the ticks at the stop the place went to 次 and stayed there through the run, until its end
    # gave the focus back to the run's button.
    if gap is not None:
        arrival = first(notice(END), gap) or len(events)
        places = [w for kind, w in events[gap:arrival] if kind == "place"]
        check(places[:1] == ["push button | 次"] and all(p.startswith("push button") for p in places),
              "Orca's place stayed on the buttons through the run: %s" % places)
    # The table told as it opens, and its cells read with their column's time.
    opened = first(notice("表を開きました"))
    check(opened is not None, "the table's opening told")
    if opened is not None:
        headers = [w for kind, w in events[opened:] if kind == "say" and re.search(r"\b(0|5|10|15)分", w)]
        check(len(headers) > 0, "the table's cells read with their time, as 5分: %s" % headers)
    return 1 if FAILS else 0


if __name__ == "__main__":
    mode, arg = sys.argv[1], sys.argv[2]
    sys.exit(drive(int(arg)) if mode == "drive" else check_log(arg))
