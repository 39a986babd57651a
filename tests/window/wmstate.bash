# shellcheck shell=bash
# Asks the window manager for a change of a window's _NET_WM_STATE, as a desktop's title-bar button
# or key does (sourced after lib.bash, which gives PW_TMP and CC):
#   pw_wm_state WINDOW add|remove ATOM [ATOM]   e.g. add _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
#   pw_maximized WINDOW                         whether the window manager has it maximised both ways
pw_wm_state() {
    if [ ! -x "$PW_TMP/wm-state" ]; then
        "${CC:-cc}" -x c -o "$PW_TMP/wm-state" - -lX11 <<'C' || pw_fail "cannot build the _NET_WM_STATE sender"
#include <X11/Xlib.h>
#include <stdlib.h>
#include <string.h>
/* The EWMH client message: to the root, for the window. */
int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    Display* d = XOpenDisplay(NULL);
    if (!d)
        return 1;
    XEvent e = {0};
    e.xclient.type = ClientMessage;
    e.xclient.window = (Window)strtoul(argv[1], NULL, 0);
    e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = strcmp(argv[2], "add") == 0 ? 1 : 0;
    e.xclient.data.l[1] = (long)XInternAtom(d, argv[3], False);
    e.xclient.data.l[2] = argc > 4 ? (long)XInternAtom(d, argv[4], False) : 0;
    e.xclient.data.l[3] = 1; /* from a normal program */
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
C
    fi
    "$PW_TMP/wm-state" "$@"
}
pw_maximized() {
    local state
    state=$(xprop -id "$1" _NET_WM_STATE 2>/dev/null)
    [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]
}
