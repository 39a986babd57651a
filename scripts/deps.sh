#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
set -euo pipefail
PACKAGES=(
  cmake g++ make pkg-config qt6-base-dev qt6-base-private-dev libxcb1-dev fonts-ipafont-gothic locales
  xvfb xdotool x11-utils x11-xserver-utils imagemagick xclip openbox weston qt6-wayland
  clang libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev file lintian librsvg2-bin
  clang-format
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
