#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
# Debian 12 and 13 have every one of these names (unversioned where Debian has such a name, as
# libclang-rt-dev, which is clang 14's on 12 and clang 19's on 13); on any other release the same
# names are tried, with a note.
set -euo pipefail
release=$(. /etc/os-release 2>/dev/null && echo "${ID:-}:${VERSION_ID:-}" || true)
PACKAGES=(
  cmake g++ make pkg-config qt6-base-dev qt6-base-private-dev libxcb1-dev fonts-ipafont-gothic locales
  xvfb xdotool x11-utils x11-xserver-utils imagemagick xclip openbox weston qt6-wayland
  clang libclang-rt-dev
  desktop-file-utils appstream dpkg-dev file lintian librsvg2-bin
  clang-format clazy
  dbus-daemon at-spi2-core python3-pyatspi
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
case $release in
debian:12 | debian:13) ;;
*) echo "deps.sh: written for Debian 12 and 13, not ${release:-this system}; trying the same package names" >&2 ;;
esac
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
