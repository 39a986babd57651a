#!/usr/bin/python3
# The places a screen reader gets over AT-SPI, for placement.sh: the window's direct parts (gamen, the
# course, the frames with their buttons, the header's buttons and boxes) and the table, all wholly on
# the screen, and the table covering none of them.
# Usage: placement.py PID SCREEN_WIDTH SCREEN_HEIGHT WHAT
import sys
import time

import pyatspi

from access import find_frame  # the window of a process, by its caption

# Parts a reader reads, not parts placed: the labels, the notices.
TEXT_ROLES = {"label", "notification", "alert", "static"}


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def inside(r, w, h):
    return r[0] >= 0 and r[1] >= 0 and r[0] + r[2] <= w and r[1] + r[3] <= h


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def main():
    pid, width, height, what = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    frame = None
    deadline = time.time() + 20
    while frame is None and time.time() < deadline:
        frame = find_frame(pid)
        if frame is None:
            time.sleep(0.1)
    if frame is None:
        print("FAIL: %s: no window over AT-SPI" % what)
        return 1
    parts, table = [], None
    for child in frame:
        if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        # By value: at-spi2-core renamed some roles (Debian 13 says "button" for a push button).
        role = "push button" if child.getRole() == pyatspi.ROLE_PUSH_BUTTON else child.getRoleName()
        if role in TEXT_ROLES:
            continue
        r = extents(child)
        if r[2] <= 0 or r[3] <= 0:
            continue
        if role == "panel" and child.name == "表":
            table = r
        else:
            parts.append(("%s %s" % (role, child.name), r))
    fails = []
    names = " ".join(n for n, _ in parts)
    if table is None:
        fails.append("no table among the window's parts")
    for needed in ("chart", "コース", "push button"):
        if needed not in names:
            fails.append("no %s among the window's parts" % needed)
    for name, r in parts + ([("the table", table)] if table else []):
        if not inside(r, width, height):
            fails.append("%s at %s off the %dx%d screen" % (name, r, width, height))
        if table and name != "the table" and overlap(r, table):
            fails.append("the table at %s covers %s at %s" % (table, name, r))
    for f in fails:
        print("FAIL: %s: %s" % (what, f))
    print("  %s: %d parts, table at %s" % (what, len(parts), table))
    return 1 if fails else 0


sys.exit(main())
