#!/usr/bin/env bash
# Builds the Debian package in Release and leaves it in the top directory:
#
#   scripts/deb.sh        ->  proportion-walk_VERSION_ARCH.deb
#
# Install it with `sudo apt install ./proportion-walk_*.deb` (apt fetches the Qt 6 libraries and the
# IPA Gothic font it depends on); remove it with `sudo apt remove proportion-walk`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${PW_DEB_BUILD_DIR:-build-deb}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
# A plain build makes only what the package holds: the program and its data.
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB)
shopt -s nullglob
debs=("$build"/proportion-walk_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "expected one .deb in $build, found ${#debs[@]}" >&2; exit 1; }
mv -f "${debs[0]}" .
echo "built $(basename "${debs[0]}")"
dpkg-deb -f "$(basename "${debs[0]}")" Package Version Depends
