#!/usr/bin/env bash
# Builds the program for a web browser (WebAssembly) and writes dist/web/:
#
#   scripts/build-web.sh [--jobs N] [--qt-only]
#
# Works on Debian 12 or 13: everything is built in a Debian 13 (trixie) root of its own, bootstrapped
# once and kept under $PW_WEB_CACHE (default ~/.cache/proportion-walk/web), with Debian 13's emscripten
# and Qt for WebAssembly built from Debian 13's own qt6-base source with the patches in web/qt/. The Qt
# builds are kept there too, keyed by the source's version, the patches and this script's configure
# line: later runs build only the program. Two builds of the program go into dist/web/: JSPI (smaller
# and faster; Chromium 137 and later) and asyncify (every browser with WebAssembly); web/index.html picks.
# The working tree is built as it is (tracked and new files, not the ignored ones).
# Needs root (debootstrap, chroot and mounts; sudo is used), debootstrap and the Debian mirror.
# --qt-only stops after the Qt builds; --jobs N (default 4, at most 6) is the build's parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
. scripts/mirror.bash

jobs=4
qtOnly=0
while [ $# -gt 0 ]; do
  case $1 in
  --jobs) jobs=${2:?--jobs needs a number}; shift 2 ;;
  --qt-only) qtOnly=1; shift ;;
  *) echo "usage: $0 [--jobs N] [--qt-only]" >&2; exit 2 ;;
  esac
done
[ "$jobs" -le 6 ] || jobs=6

if [ "$(id -u)" -ne 0 ]; then exec sudo -E PW_WEB_CACHE="${PW_WEB_CACHE:-$HOME/.cache/proportion-walk/web}" "$0" "$@"; fi
command -v debootstrap >/dev/null || { echo "debootstrap is not installed (apt-get install debootstrap)" >&2; exit 1; }

# The root's mounts live in a namespace of their own: they go when the build ends.
if [ -z "${PW_WEB_NS:-}" ]; then
  exec env PW_WEB_NS=1 unshare --mount --propagation private "$0" --jobs "$jobs" $([ $qtOnly = 1 ] && echo --qt-only)
fi

cache=${PW_WEB_CACHE:-$HOME/.cache/proportion-walk/web}
root=$cache/root
mkdir -p "$cache"
exec 9>"$cache/lock"
flock -n 9 || { echo "another build-web.sh is running on $cache" >&2; exit 1; }

mirror=$(pw_debian_mirror)

t0=$SECONDS
stamp() { printf '[web %4ds] %s\n' $((SECONDS - t0)) "$*"; }

# The packages the build needs in the root (check-web.sh adds chromium and node).
packages="emscripten build-essential cmake ninja-build dpkg-dev qt6-base-dev qt6-base-dev-tools
  qt6-base-private-dev fonts-ipafont-gothic fonttools python3 xz-utils gzip brotli"

if [ ! -f "$root/.pw-bootstrapped" ]; then
  stamp "bootstrapping Debian 13 from $mirror into $root"
  rm -rf "$root"
  debootstrap --variant=minbase --include=ca-certificates trixie "$root" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { tail -20 "$cache/debootstrap.log" >&2; echo "debootstrap failed; see $cache/debootstrap.log" >&2; exit 1; }
  rm -f "$root/etc/apt/sources.list"
  security=${mirror%/debian}/debian-security
  cat >"$root/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb deb-src
URIs: $mirror
Suites: trixie trixie-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb deb-src
URIs: $security
Suites: trixie-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  # No services are started inside the root.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 0755 "$root/usr/sbin/policy-rc.d"
  touch "$root/.pw-bootstrapped"
fi

cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
in_root() { chroot "$root" env -i HOME=/root PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive EMSDK=/opt/emsdk-debian "$@"; }

if [ ! -f "$root/.pw-complete" ]; then
  stamp "installing the build's packages in the root"
  # shellcheck disable=SC2086
  in_root sh -c "apt-get update -q && apt-get install -y -q --no-install-recommends $(echo $packages)" >"$cache/apt.log" 2>&1 ||
    { tail -30 "$cache/apt.log" >&2; echo "apt-get failed in the root; see $cache/apt.log" >&2; exit 1; }
  # Qt's configure and CMake find emscripten's version through an emsdk's layout: a two-file stand-in
  # around Debian's emscripten.
  mkdir -p "$root/opt/emsdk-debian/upstream"
  ln -sfn /usr/share/emscripten "$root/opt/emsdk-debian/upstream/emscripten"
  echo "EMSCRIPTEN_ROOT = '/upstream/emscripten'" >"$root/opt/emsdk-debian/.emscripten"
  rm -f "$root"/var/cache/apt/archives/*.deb
  touch "$root/.pw-complete"
fi

# Qt for WebAssembly: static, no threads (no cross-origin isolation headers needed from the server).
# JSPI needs wasm exceptions: with Qt's default JS exceptions every call that may throw becomes a
# suspending import, and a static constructor's timer then suspends outside any promise.
qtSource=$(in_root dpkg-query -W -f='${source:Version}' qt6-base-dev)
qtUpstream=${qtSource%%+*}
qtConfigure="-platform wasm-emscripten -release -static -qt-host-path /usr -nomake examples -nomake tests
  -no-warnings-are-errors -no-feature-thread -no-feature-sql -no-feature-network -no-feature-testlib
  -no-feature-dbus -no-feature-concurrent -no-feature-printsupport -no-feature-xml"
qtConfigure=$(echo $qtConfigure)
qtKey=$( (echo "$qtSource $qtConfigure"; cat web/qt/*.patch) | sha256sum | cut -c1-12)
qtPrefix() { echo "/opt/qt-$qtUpstream-wasm-$1-$qtKey"; }

build_qt() { # MODE (jspi or asyncify)
  local mode=$1 prefix extra=""
  prefix=$(qtPrefix "$mode")
  [ -f "$root$prefix/.pw-complete" ] && { stamp "using Qt for $mode at $prefix"; return; }
  [ "$mode" = jspi ] && extra=-feature-wasm-exceptions
  stamp "building Qt $qtSource for $mode into $prefix (log: $cache/qt-$mode.log)"
  local src=/src/qt-$qtKey/qt6-base-$qtSource
  if [ ! -f "$root$src/.pw-patched" ]; then
    rm -rf "$root/src/qt-$qtKey"
    mkdir -p "$root/src/qt-$qtKey"
    in_root sh -c "cd /src/qt-$qtKey && apt-get source -q qt6-base=$qtSource" >"$cache/qt-source.log" 2>&1
    src=$(ls -d "$root/src/qt-$qtKey"/qt6-base-*/ | head -1)
    src=${src#"$root"}
    src=${src%/}
    for p in web/qt/*.patch; do patch -d "$root$src" -p1 --forward <"$p" >>"$cache/qt-source.log"; done
    touch "$root$src/.pw-patched"
  fi
  src=$(ls -d "$root/src/qt-$qtKey"/qt6-base-*/ | head -1)
  src=${src#"$root"}
  src=${src%/}
  local b=/src/qt-$qtKey/build-$mode
  rm -rf "${root:?}$b"
  # shellcheck disable=SC2086
  in_root sh -c "set -e; mkdir -p $b && cd $b && $src/configure -prefix $prefix $qtConfigure $extra \
    -- -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
       -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -G Ninja &&
    cmake --build . --parallel $jobs && cmake --install ." >"$cache/qt-$mode.log" 2>&1 ||
    { tail -30 "$cache/qt-$mode.log" >&2; echo "Qt's build for $mode failed; see $cache/qt-$mode.log" >&2; exit 1; }
  rm -rf "${root:?}$b"
  touch "$root$prefix/.pw-complete"
}
build_qt jspi
build_qt asyncify
[ $qtOnly = 1 ] && { stamp "Qt is built"; exit 0; }

# The program: the working tree as it is (mtimes kept, so that the builds stay incremental).
stamp "copying the working tree"
rm -rf "$root/src/pw"
mkdir -p "$root/src/pw" "$root/src/pw-out"
git ls-files -co --exclude-standard -z | tar --null -T - -cf - | tar -xf - -C "$root/src/pw"

# The face, cut down to what the program can draw (a few hundred characters of IPAPGothic's 12,000).
stamp "cutting the face down to the program's characters"
in_root python3 /src/pw/web/subset-font.py /src/pw /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf \
  /src/pw-out/pw-gothic.ttf /src/pw-out/characters.txt

build_program() { # MODE SUSPEND
  local mode=$1 suspend=$2 b=/src/pw-build-$1
  stamp "building the program for $mode (log: $cache/pw-$mode.log)"
  # Only the program: "all" also draws the icons with a tool built for the page.
  in_root env PW_QT_WASM="$(qtPrefix "$mode")" sh -c "set -e
    cmake -S /src/pw -B $b -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=/src/pw/web/wasm-toolchain.cmake \
      -DPW_WASM_SUSPEND=$suspend -DPW_WASM_FONT=/src/pw-out/pw-gothic.ttf -DPW_WERROR=ON
    cmake --build $b --parallel $jobs --target proportion-walk" >"$cache/pw-$mode.log" 2>&1 ||
    { tail -30 "$cache/pw-$mode.log" >&2; echo "the $mode build failed; see $cache/pw-$mode.log" >&2; exit 1; }
}
build_program jspi JSPI
build_program asyncify ASYNCIFY

# The icon, drawn by the program's own icon tool, built for the root's desktop Qt.
stamp "drawing the icons"
in_root sh -c "set -e
  cmake -S /src/pw -B /src/pw-host -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build /src/pw-host --parallel $jobs --target make-icon >/dev/null
  for s in 192 512; do QT_QPA_PLATFORM=offscreen /src/pw-host/packaging/make-icon \$s /src/pw-out/icon-\$s.png; done"

stamp "writing dist/web/"
out=$top/dist/web
rm -rf "$out"
mkdir -p "$out/jspi" "$out/asyncify" "$out/font"
for mode in jspi asyncify; do
  for f in proportion-walk.js proportion-walk.wasm proportion-walk.data; do
    cp "$root/src/pw-build-$mode/app/$f" "$out/$mode/$f"
  done
done
cp "$root/src/pw-build-jspi/app/qtloader.js" "$out/"
cp web/index.html web/manifest.webmanifest "$out/"
cp packaging/io.github.proportion_walk.svg "$out/icon.svg"
cp "$root/src/pw-out/icon-192.png" "$root/src/pw-out/icon-512.png" "$out/"
cp "$root/usr/share/doc/fonts-ipafont-gothic/copyright" "$out/font/LICENSE.txt"
cp "$root/src/pw-out/characters.txt" "$out/font/characters.txt"
cat >"$out/font/README.txt" <<TXT
The program's face in the page is a Derived Program of IPAPGothic (IPA Font, fonts-ipafont-gothic
from Debian 13, under the IPA Font License Agreement v1.0 in LICENSE.txt): cut down to the characters
in characters.txt by web/subset-font.py in the program's source and renamed PWGothic, as the licence
asks. The original face is in Debian's fonts-ipafont-gothic package and at https://moji.or.jp/ipafont/;
web/subset-font.py, run on it, makes this one again. The face is inside */proportion-walk.data.
TXT
cp LICENSE "$out/LICENSE.txt"
# A new build, a new cache in the browsers that kept the old one.
buildId=$(cd "$out" && find . -type f ! -name sw.js -print0 | sort -z | xargs -0 sha256sum | sha256sum | cut -c1-16)
sed "s/@BUILD_ID@/$buildId/" web/sw.js >"$out/sw.js"
# For servers that send files compressed as they lie (nginx's gzip_static, for one).
for f in "$out"/*/proportion-walk.{js,wasm,data} "$out/qtloader.js" "$out/index.html"; do
  gzip -9 -k -n "$f"
done

# What a browser loads, compressed: at most 8 MB, or a school's network starts it slowly.
limit=$((8 * 1000 * 1000))
rc=0
for mode in jspi asyncify; do
  raw=0 packed=0
  for f in index.html qtloader.js manifest.webmanifest icon.svg sw.js $mode/proportion-walk.js \
    $mode/proportion-walk.wasm $mode/proportion-walk.data; do
    raw=$((raw + $(stat -c %s "$out/$f")))
    packed=$((packed + $(gzip -9 -c -n "$out/$f" | wc -c)))
  done
  printf '  %-9s %9d bytes, %8d gzip -9 (wasm %d, gzip -9 %d)\n' "$mode" "$raw" "$packed" \
    "$(stat -c %s "$out/$mode/proportion-walk.wasm")" "$(gzip -9 -c -n "$out/$mode/proportion-walk.wasm" | wc -c)"
  [ "$packed" -le "$limit" ] || { echo "the $mode page loads $packed bytes compressed, over $limit" >&2; rc=1; }
done
stamp "done: $out (serve it with any static web server; see the README)"
exit $rc
