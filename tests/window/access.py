#!/usr/bin/python3
# The window as a screen reader or a switch device gets it over AT-SPI; run by access.sh on a
# session bus of its own. Usage: access.py MODE PID HELPER, where `HELPER pixel X Y` prints a window
# pixel as R,G,B and `HELPER stroke` draws a stroke on gamen with the real pointer.
#   run      walks the tree, checks names, roles, relations, the speed box and the graph's words,
#            plays a manual run by actions alone, toggles switches and the palette at a stop
#   zoom     the places of every control, as drawn on the screen, at zoom 1 and
#            after Ctrl++; a point on a control finds it
#   options  the program was started with Qt's options -reverse and -stylesheet: the layout stands
import subprocess
import sys
import time

import pyatspi

CAPTION = "４.比例と反比例 (by Vandoru)"
FAILS = []


def check(ok, what):
    if not ok:
        FAILS.append(what)
        print("FAIL: " + what, file=sys.stderr)


def wait(cond, timeout, what):
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            if cond():
                return True
        except Exception:  # the tree may be rebuilt under us; ask again
            pass
        time.sleep(0.05)
    check(False, "timed out: " + what)
    return False


def find_frame(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        try:
            if app.get_process_id() != pid:
                continue
        except Exception:
            continue
        for child in app:
            if child is not None and child.name == CAPTION:
                return child
    return None


def walk(acc, depth=0, out=None):
    if out is None:
        out = []
    out.append((depth, acc))
    for child in acc:
        if child is not None:
            walk(child, depth + 1, out)
    return out


def describe(acc):
    states = acc.getState()
    marks = [
        name
        for name, s in (
            ("focused", pyatspi.STATE_FOCUSED),
            ("checked", pyatspi.STATE_CHECKED),
            ("disabled", None),
            ("expandable", pyatspi.STATE_EXPANDABLE),
            ("expanded", pyatspi.STATE_EXPANDED),
            ("editable", pyatspi.STATE_EDITABLE),
        )
        if (s is None and not states.contains(pyatspi.STATE_ENABLED)) or (s is not None and states.contains(s))
    ]
    line = "[%s] %s" % (acc.getRoleName(), acc.name)
    if acc.description:
        line += " — " + acc.description
    try:
        line += " value=%g" % acc.queryValue().currentValue
    except NotImplementedError:
        pass
    if marks:
        line += " (" + ", ".join(marks) + ")"
    return line


# Roles by their value: at-spi2-core renamed some (Debian 13 says "button" for a push button).
ROLES = {
    "push button": pyatspi.ROLE_PUSH_BUTTON,
    "check box": pyatspi.ROLE_CHECK_BOX,
    "radio button": pyatspi.ROLE_RADIO_BUTTON,
    "combo box": pyatspi.ROLE_COMBO_BOX,
    "chart": pyatspi.ROLE_CHART,
    "image": pyatspi.ROLE_IMAGE,
    "frame": pyatspi.ROLE_FRAME,
    "filler": pyatspi.ROLE_FILLER,
}


def has_role(acc, role):
    return acc.getRole() == ROLES[role]


def by_name(tree, name, role=None):
    found = [a for _, a in tree if a.name == name and (role is None or has_role(a, role))]
    return found[0] if len(found) == 1 else None


def do(acc, action):
    ai = acc.queryAction()
    names = [ai.getName(i) for i in range(ai.nActions)]
    if action not in names:
        check(False, "%s offers no %s action (%s)" % (acc.name, action, names))
        return
    ai.doAction(names.index(action))


def text_of(acc):
    t = acc.queryText()
    return t.getText(0, t.characterCount)


def pixel(helper, x, y):
    return subprocess.run([helper, "pixel", str(x), str(y)], check=True, capture_output=True, text=True).stdout.strip()


BOUNDARIES = [
    ("char", pyatspi.TEXT_BOUNDARY_CHAR),
    ("word start", pyatspi.TEXT_BOUNDARY_WORD_START),
    ("word end", pyatspi.TEXT_BOUNDARY_WORD_END),
    ("sentence start", pyatspi.TEXT_BOUNDARY_SENTENCE_START),
    ("sentence end", pyatspi.TEXT_BOUNDARY_SENTENCE_END),
    ("line start", pyatspi.TEXT_BOUNDARY_LINE_START),
    ("line end", pyatspi.TEXT_BOUNDARY_LINE_END),
]


def text_queries(fields):
    # Every query a reader sends a field, at every offset to the end: each answers (a query that never
    # returns is a frozen program; the bus's own time-out ends the call), with a piece of the text where
    # it says. Attribute runs hold their offset, so that a reader reads " 5.0" whole.
    asked = 0
    for acc in fields:
        t = acc.queryText()
        n = t.characterCount
        whole = t.getText(0, n)
        for name, boundary in BOUNDARIES:
            for offset in range(n + 1):
                for side, query in (("before", t.getTextBeforeOffset), ("at", t.getTextAtOffset), ("after", t.getTextAfterOffset)):
                    where = "%s %s of %s '%s' at %d" % (side, name, acc.name, whole, offset)
                    try:
                        got, start, end = query(offset, boundary)
                    except Exception as e:  # a time-out or a dead program
                        check(False, "no answer: %s (%s)" % (where, e))
                        return asked
                    asked += 1
                    check(0 <= start <= end <= n and got == whole[start:end], "%s: '%s' %d..%d" % (where, got, start, end))
        for offset in range(n):
            _, start, end = t.getAttributeRun(offset, False)
            check(start <= offset < end, "attribute run of %s '%s' at %d: %d..%d" % (acc.name, whole, offset, start, end))
        if n > 0:
            got, start, end = t.getTextAtOffset(n, pyatspi.TEXT_BOUNDARY_WORD_START)
            check(end == n and got == whole[start:end] and got.strip(), "the word at the end of %s '%s': '%s'" % (acc.name, whole, got))
    return asked


def run_mode(frame, shot):
    tree = walk(frame)
    check(has_role(frame, "frame"), "the top-level is a %s, not a frame" % frame.getRoleName())
    names = {
        "push button": ["初期画面", "終了", "自動 Ｐさん", "自動 Ｐさん・Ｑさん", "手動 Ｐさん", "手動 Ｐさん・Ｑさん", "次"],
        "check box": ["グラフ", "位置", "２人の差", "２人の差の値", "時間", "時間の値"],
        "radio button": [row + " " + c for row in ("細字", "太字") for c in ("赤", "黄", "青", "緑", "紫", "消しゴム")],
        "combo box": ["表示速度"],
        "chart": ["グラフ画面"],
        "image": ["コース"],
    }
    for role, wanted in names.items():
        for n in wanted:
            check(by_name(tree, n, role) is not None, "no single [%s] %s" % (role, n))
    graphs = [a for _, a in tree if a.name == "グラフ画面"]
    check(len(graphs) == 1, "グラフ画面 appears %d times" % len(graphs))
    check(not [a for _, a in tree if has_role(a, "filler") and a.name], "a named filler is left")
    controllers = [
        "%s -> %s" % (a.name, r.getTarget(i).name)
        for _, a in tree
        for r in a.getRelationSet()
        if r.getRelationType() in (pyatspi.RELATION_CONTROLLER_FOR, pyatspi.RELATION_CONTROLLED_BY)
        for i in range(r.getNTargets())
    ]
    check(not controllers, "controller relations: %s" % controllers)

    speed = by_name(tree, "表示速度", "combo box")
    graph = by_name(tree, "グラフ画面", "chart")
    course = by_name(tree, "コース", "image")
    time_box = by_name(tree, "時間（分）")
    nxt = by_name(tree, "次", "push button")
    run = by_name(tree, "手動 Ｐさん・Ｑさん", "push button")
    gap = by_name(tree, "２人の差", "check box")
    thick_blue = by_name(tree, "太字 青", "radio button")
    if None in (speed, graph, course, time_box, nxt, run, gap, thick_blue):
        return
    check(speed.queryValue().currentValue == 20, "speed value %s" % speed.queryValue().currentValue)
    check(text_of(speed) == "20", "speed text '%s'" % text_of(speed))
    check(speed.getState().contains(pyatspi.STATE_EXPANDABLE), "the speed box is not expandable")
    check(graph.description == "0.0分　Ｐさん 0メートル　Ｑさん 0メートル　差 0メートル", "graph at rest: '%s'" % graph.description)
    do(speed, "ShowMenu")
    wait(lambda: speed.getState().contains(pyatspi.STATE_EXPANDED), 5, "the speed list open")
    do(speed, "ShowMenu")
    wait(lambda: not speed.getState().contains(pyatspi.STATE_EXPANDED), 5, "the speed list closed")
    # A short frame, so that the run is over in seconds; set as a value, as a switch device sets it.
    speed.queryValue().currentValue = 1.0
    check(text_of(speed) == "1", "speed text after setting the value: '%s'" % text_of(speed))

    do(run, "Press")
    stops = ["5.0", "10.0", "15.0", "20.0", "25.0", "30.0", "35.0", "40.0", "45.0", "50.0"]
    for stop in stops:
        if not wait(lambda: graph.description.startswith(stop + "分"), 20, "the stop at " + stop):
            return
        if stop == "5.0":
            five = "5.0分　Ｐさん 400メートル　Ｑさん 300メートル　差 100メートル"
            check(graph.description == five, "graph at 5.0: '%s'" % graph.description)
            check(course.description == five, "course at 5.0: '%s'" % course.description)
            check(text_of(time_box) == " 5.0", "time text at 5.0: '%s'" % text_of(time_box))
            fields = [time_box, speed] + [by_name(tree, n) for n in ("時間の値（分）", "２人の差の値（メートル）")]
            print("%d text queries answered at the 5.0 stop" % text_queries([f for f in fields if f is not None]))
            print("--- the accessible tree at the 5.0 stop")
            for depth, a in walk(frame):
                print("  " * depth + describe(a))
            # The gap bar at 5.0: gamen x 120, between P (y 453) and Q (y 465.5).
            bar = (282 + 120, 98 + 459)
            do(gap, "Toggle")
            check(gap.getState().contains(pyatspi.STATE_CHECKED), "２人の差 not ticked by its action")
            wait(lambda: pixel(shot, *bar) == "255,0,0", 5, "the gap bar shown by the toggle action")
            do(gap, "Toggle")
            wait(lambda: pixel(shot, *bar) != "255,0,0", 5, "the gap bar parked by the second toggle")
            # The thick blue pen, chosen by its action: a stroke 6 px wide.
            do(thick_blue, "Toggle")
            check(thick_blue.getState().contains(pyatspi.STATE_CHECKED), "太字 青 not selected by its action")
            subprocess.run([shot, "stroke"], check=True)
            wait(lambda: pixel(shot, 282 + 450, 98 + 252) == "0,0,255", 5, "a thick blue stroke")
        if stop == "50.0":
            nxt.queryComponent().grabFocus()
            wait(lambda: nxt.getState().contains(pyatspi.STATE_FOCUSED), 5, "次 focused")
        do(nxt, "Press")
    end = "53.3分　Ｐさん 3200メートル　Ｑさん 3198メートル　差 2メートル"
    wait(lambda: graph.description == end, 20, "the end of the run: '%s'" % graph.description)
    wait(lambda: not nxt.getState().contains(pyatspi.STATE_ENABLED), 5, "次 disabled at the end")
    wait(lambda: run.getState().contains(pyatspi.STATE_FOCUSED), 5, "the focus back on the run's button")


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def placed(frame):
    # Every control with a place of its own, by role and name, the text fields too.
    return {(a.getRoleName(), a.name): a for _, a in walk(frame) if a.getState().contains(pyatspi.STATE_SHOWING)}


def zoom_mode(frame, shot):
    def window():
        x, y, w, h = subprocess.run([shot, "geometry"], check=True, capture_output=True, text=True).stdout.split()
        return (int(x), int(y), int(w), int(h))

    before = {k: extents(a) for k, a in placed(frame).items()}
    x0, y0, w0, h0 = window()
    check(extents(frame) == (x0, y0, w0, h0), "at zoom 1 the window is at %s, reported at %s" % ((x0, y0, w0, h0), extents(frame)))
    subprocess.run([shot, "key", "ctrl+plus"], check=True)
    wait(lambda: window()[2] == 1280, 10, "the window zoomed to 1280 wide")
    time.sleep(0.3)
    x, y, w, h = window()
    got = extents(frame)
    print("window at %d,%d %dx%d, reported at %d,%d %dx%d" % ((x, y, w, h) + got))
    check(got == (x, y, w, h), "zoomed, the window is at %s, reported at %s" % ((x, y, w, h), got))
    end = by_name(walk(frame), "終了", "push button")
    if end is None:
        check(False, "no 終了")
        return
    e = extents(end)
    print("終了 reported at %d,%d %dx%d in the window" % (e[0] - x, e[1] - y, e[2], e[3]))
    check((e[0] - x, e[1] - y, e[2], e[3]) == (1160, 10, 101, 41), "終了 at %s in the window, drawn at 1160,10 101x41" % ((e[0] - x, e[1] - y) + e[2:],))
    px = lambda v: int(v * 1.25 + 0.5)
    wrong = []
    for key, a in placed(frame).items():
        if key not in before:
            continue
        bx, by, bw, bh = before[key]
        bx, by = bx - x0, by - y0
        want = (px(bx), px(by), px(bx + bw) - px(bx), px(by + bh) - px(by))
        ex, ey, ew, eh = extents(a)
        if (ex - x, ey - y, ew, eh) != want:
            wrong.append("%s %s at %s, drawn at %s" % (key + ((ex - x, ey - y, ew, eh), want)))
    check(not wrong, "%d places not as drawn: %s" % (len(wrong), "; ".join(wrong)))
    print("%d places compared" % len(before))
    desktop = pyatspi.Registry.getDesktop(0)
    for name in ("終了", "自動 Ｐさん", "太字 青"):
        a = by_name(walk(frame), name, None)
        ex, ey, ew, eh = extents(a)
        hit = frame.queryComponent().getAccessibleAtPoint(ex + ew // 2, ey + eh // 2, pyatspi.DESKTOP_COORDS)
        while hit is not None:
            try:
                deeper = hit.queryComponent().getAccessibleAtPoint(ex + ew // 2, ey + eh // 2, pyatspi.DESKTOP_COORDS)
            except NotImplementedError:
                break
            if deeper is None:
                break
            hit = deeper
        check(hit is not None and hit.name == name, "the point in the middle of %s finds %s" % (name, hit.name if hit else None))
    del desktop


def options_mode(frame, shot):
    tree = walk(frame)
    end = by_name(tree, "終了", "push button")
    if end is None:
        check(False, "no 終了")
        return
    fx, _ = frame.queryComponent().getPosition(pyatspi.DESKTOP_COORDS)
    ex, _ = end.queryComponent().getPosition(pyatspi.DESKTOP_COORDS)
    check(ex - fx == 928, "終了 at x %d in the window, not 928 (mirrored by -reverse?)" % (ex - fx))


def main():
    mode, pid = sys.argv[1], int(sys.argv[2])
    shot = sys.argv[3] if len(sys.argv) > 3 else ""
    frame = None
    deadline = time.time() + 20
    while frame is None and time.time() < deadline:
        frame = find_frame(pid)
        if frame is None:
            time.sleep(0.2)
    if frame is None:
        print("FAIL: no accessible window of process %d" % pid, file=sys.stderr)
        return 1
    {"run": run_mode, "zoom": zoom_mode}.get(mode, options_mode)(frame, shot)
    return 1 if FAILS else 0


if __name__ == "__main__":
    sys.exit(main())
