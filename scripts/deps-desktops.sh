#!/usr/bin/env bash
# Installs the compositors and window managers that scripts/check-desktops.sh runs the program on:
# GNOME's (mutter, Wayland and X11), KDE Plasma's (kwin_wayland, kwin_x11) and Xfce's (xfwm4), with
# Xwayland for the X11 programs under them. Heavy and optional: ./test.sh does not need them. Does
# nothing when all are present.
set -euo pipefail
PACKAGES=(mutter kwin-wayland kwin-x11 xfwm4 xwayland libcap2-bin dbus-daemon dbus-x11)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get -o DPkg::Lock::Timeout=600 update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
