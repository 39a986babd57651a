#!/usr/bin/env bash
# The window through AT-SPI, as a screen reader or a switch device gets it, on a session bus of its
# own: the tree's names and roles, the speed box's value, the graph's words at a stop, a manual run
# played by actions alone, switches and the palette toggled by their actions, the places of the
# controls after a zoom step (access.py). Then Qt's own command-line options, which the program must
# not take.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_own_session_bus "$@"
pw_init "$@"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || pw_fail "python3-pyatspi is missing (scripts/deps.sh installs it)"
here=$(cd "$(dirname "$0")" && pwd)

# What access.py asks of the screen: a pixel, a stroke with the real pointer over gamen, a key, and
# the window's place and size.
cat >"$PW_TMP/helper" <<HELPER
#!/usr/bin/env bash
set -euo pipefail
source "$here/lib.bash"
PW_TMP="$PW_TMP" PW_WID="\$1"
shift
case "\$1" in
pixel) pw_pixel "\$2" "\$3" ;;
stroke) pw_drag \$(pw_gamen 400 250) \$(pw_gamen 500 250) 10 ;;
key) xdotool windowfocus "\$PW_WID" key "\$2" 2>/dev/null ;;
geometry) xwininfo -id "\$PW_WID" | awk '/Absolute upper-left X/ {x=\$4} /Absolute upper-left Y/ {y=\$4}
    /^  Width:/ {w=\$2} /^  Height:/ {h=\$2} END {print x, y, w, h}' ;;
esac
HELPER
chmod +x "$PW_TMP/helper"

atspi() { # MODE
    cat >"$PW_TMP/helper-for-window" <<WRAP
#!/bin/sh
exec "$PW_TMP/helper" "$PW_WID" "\$@"
WRAP
    chmod +x "$PW_TMP/helper-for-window"
    timeout 90 /usr/bin/python3 "$here/access.py" "$1" "$PW_PID" "$PW_TMP/helper-for-window"
}

pw_step "the tree, a manual run by actions, toggles at a stop"
pw_start DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
sleep 0.5
pw_grab
cp "$PW_TMP/shot.png" "$PW_TMP/plain.png"
pw_check "AT-SPI checks of a run" atspi run
pw_close
pw_expect_exit 0

pw_step "the places under a zoom step"
pw_start DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
pw_check "AT-SPI places as drawn at zoom 1.25" atspi zoom
pw_close
pw_expect_exit 0

pw_step "Qt's options -reverse and -stylesheet are not taken"
printf 'QCheckBox, QPushButton { background: rgb(255, 0, 255); }\n' >"$PW_TMP/magenta.qss"
real=$PW_PROGRAM
PW_PROGRAM=$PW_TMP/with-qt-options
printf '#!/bin/sh\nexec "%s" -reverse -stylesheet "%s" "$@"\n' "$real" "$PW_TMP/magenta.qss" >"$PW_PROGRAM"
chmod +x "$PW_PROGRAM"
pw_start DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
sleep 0.5
pw_grab
differ=$(/usr/bin/compare -metric AE "$PW_TMP/plain.png" "$PW_TMP/shot.png" null: 2>&1 || true)
pw_check "the window as without the options (${differ} pixels differ)" test "$differ" = 0
pw_check "the layout stands under -reverse" atspi options
pw_close
pw_expect_exit 0
pw_finish
