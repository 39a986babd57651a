#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows on Debian 12 or 13 and writes into dist/:
#
#   scripts/build-windows.sh [--qt-only] [--jobs N]
#
#   dist/proportion-walk-VERSION-windows-x64.zip   one static proportion-walk.exe, read-me, licences
#   dist/proportion-walk-VERSION-x64.msi           the installer (wixl)
#
# Installs what it needs with apt (mingw-w64 with posix threads, libwine-dev for Qt's tablet headers,
# wixl, the host Qt for its tools). Qt itself is Debian's own source of qt6-base, PW_QT_DEB_VERSION
# below whatever the host has, built once as a static mingw-w64 Qt and kept under
# ~/.cache/proportion-walk/ in a folder named by its version and a hash of this recipe (the flags and
# the files in scripts/windows/): the first run takes about 10 minutes at -j6 and logs its progress
# to qt-build.log there; later runs build only the program. On a host whose Qt is another version
# (Debian 13) the first run also builds Qt's host tools from the same source, kept beside it.
# --qt-only stops after Qt (the program's build dir is then build-windows/). --jobs N: parallel jobs
# for Qt and the program (default 6).
#
# Signing: with SIGN_PKCS12 (a .p12/.pfx file) and SIGN_PASS set, osslsigncode signs the .exe and
# the .msi (SIGN_TIMESTAMP_URL: a time-stamping server to ask); without them both are unsigned.
# PW_WINDOWS_TESTS=ON builds the test programs too (scripts/check-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
. scripts/mirror.bash

jobs=6
qt_only=0
while [ $# -gt 0 ]; do
  case $1 in
  --jobs) jobs=${2:?--jobs needs a number}; shift 2 ;;
  --qt-only) qt_only=1; shift ;;
  *) echo "usage: $0 [--qt-only] [--jobs N]" >&2; exit 2 ;;
  esac
done

# The Qt this script builds: Debian 12's qt6-base, whatever the host.
PW_QT_DEB_VERSION=6.4.2+dfsg-10
qt_version=${PW_QT_DEB_VERSION%%+*}

t0=$SECONDS
stamp() { printf '[windows %4ds] %s\n' $((SECONDS - t0)) "$*"; }

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libwine-dev
  cmake ninja-build dpkg-dev qt6-base-dev qt6-base-dev-tools qt6-base-private-dev wixl msitools zip file
  imagemagick
  fonts-ipafont-gothic librsvg2-bin g++
)
[ -n "${SIGN_PKCS12:-}" ] && packages+=(osslsigncode)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  stamp "installing: ${missing[*]}"
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
fi
cache=${PW_WINDOWS_CACHE:-$HOME/.cache/proportion-walk}
mkdir -p "$cache"

# A cross-built Qt runs the host's moc, rcc and uic, which must be of its own version. Debian 12's
# qt6-base-dev-tools are; elsewhere (Debian 13 has 6.8) the host tools are built once from the same
# qtbase source, without a GUI, and kept beside the static Qt.
HOST_FLAGS=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DFEATURE_gui=OFF -DFEATURE_widgets=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=OFF -DFEATURE_glib=OFF -DFEATURE_icu=OFF
  -DFEATURE_system_pcre2=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_zstd=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
)
host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
case $host_qt in
"$qt_version"+*)
  host_path=/usr host_cmake=/usr/lib/x86_64-linux-gnu/cmake hostdir="" ;;
*)
  host_hash=$( (
    echo "$PW_QT_DEB_VERSION ${HOST_FLAGS[*]}"
    cat scripts/windows/qt-*.patch 2>/dev/null || true
  ) | sha256sum | cut -c1-12)
  hostdir=$cache/qt-$qt_version-host-$host_hash
  host_path=$hostdir/install host_cmake=$hostdir/install/lib/cmake ;;
esac

# --- Qt, static, for mingw-w64 -------------------------------------------------------------------
QT_FLAGS=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DFEATURE_static_runtime=ON
  -DFEATURE_system_zlib=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=ON -DFEATURE_widgets=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_optimize_size=OFF
  "-DQT_HOST_PATH=$host_path" "-DQT_HOST_PATH_CMAKE_DIR=$host_cmake"
)
# The GUI-less host tools have no androidtestrunner (it needs QtGui), which Qt would look for.
[ -z "$hostdir" ] || QT_FLAGS+=(-DFEATURE_androiddeployqt=OFF)
# The cache's own folder left out of the key, which names the recipe alone.
recipe_hash=$( (
  echo "$PW_QT_DEB_VERSION ${QT_FLAGS[*]}" | sed "s|$cache/|~/|g"
  cat scripts/windows/toolchain.cmake scripts/windows/wintab.h scripts/windows/pktdef.h
  cat scripts/windows/qt-*.patch 2>/dev/null || true
) | sha256sum | cut -c1-12)
qtdir=$cache/qt-$qt_version-mingw-static-$recipe_hash
prefix=$qtdir/install

# Debian's source of qt6-base, patched, into $qtdir/src: from Debian 12's, through a deb-src entry
# added for this if apt has none (on Debian 13 only the source of Debian 12, no binaries).
fetch_qt_source() {
  src_list=/etc/apt/sources.list.d/proportion-walk-deb-src.sources
  if ! apt-get source --print-uris "qt6-base=$PW_QT_DEB_VERSION" >/dev/null 2>&1; then
    mirror=$(pw_debian_mirror)
    stamp "adding a deb-src entry for Debian 12 ($src_list)"
    printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$mirror" | $SUDO tee "$src_list" >/dev/null
    $SUDO apt-get -o DPkg::Lock::Timeout=600 update >>"$log" 2>&1
  fi
  rm -rf "$qtdir/get" && mkdir -p "$qtdir/get"
  (cd "$qtdir/get" && apt-get source --only-source "qt6-base=$PW_QT_DEB_VERSION") >>"$log" 2>&1 ||
    { tail -5 "$log" >&2; echo "apt-get source qt6-base=$PW_QT_DEB_VERSION failed" >&2; exit 1; }
  srcdir=$(find "$qtdir/get" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
  for p in scripts/windows/qt-*.patch; do
    [ -f "$p" ] || continue
    patch -d "$srcdir" -p1 <"$p" >>"$log"
  done
  mv "$srcdir" "$qtdir/src"
  rm -rf "$qtdir/get"
}

# Ninja's [done/total] lines, one a minute on the terminal, while COMMAND builds into $log.
build_logged() { # WHAT COMMAND...
  local what=$1 pid
  shift
  "$@" >>"$log" 2>&1 &
  pid=$!
  while kill -0 $pid 2>/dev/null; do
    sleep 60 & wait $! || true
    kill -0 $pid 2>/dev/null && stamp "$what: $(grep -o '^\[[0-9]*/[0-9]*\]' "$log" | tail -1)"
  done
  wait $pid || { tail -30 "$log" >&2; echo "$what's build failed; see $log" >&2; exit 1; }
}

# The host tools (moc, rcc, uic, ...) of the same source, for a host whose Qt is another version.
build_host_tools() {
  stamp "building Qt $qt_version's host tools in $hostdir (a few minutes; progress in $log)"
  rm -rf "$hostdir" && mkdir -p "$hostdir"
  cmake -S "$qtdir/src" -B "$hostdir/build" -G Ninja -DCMAKE_INSTALL_PREFIX="$host_path" "${HOST_FLAGS[@]}" \
    >>"$log" 2>&1 || { tail -30 "$log" >&2; echo "the host tools' configure failed; see $log" >&2; exit 1; }
  build_logged "host tools" cmake --build "$hostdir/build" -j"$jobs"
  cmake --install "$hostdir/build" >>"$log" 2>&1
  touch "$host_path/.pw-complete"
  stamp "host tools installed in $host_path"
}

need_host=0
[ -z "$hostdir" ] || [ -f "$host_path/.pw-complete" ] || need_host=1
if [ ! -f "$prefix/.pw-complete" ] || [ $need_host -eq 1 ]; then
  exec 9>"$qtdir.lock"
  flock -n 9 || { echo "another build of $qtdir is running" >&2; exit 1; }
  mkdir -p "$qtdir"
  log=$qtdir/qt-build.log
  : >"$log"
  [ -d "$qtdir/src" ] || fetch_qt_source
  [ $need_host -eq 0 ] || build_host_tools
fi
if [ ! -f "$prefix/.pw-complete" ]; then
  stamp "building static Qt $qt_version for Windows in $qtdir (about 10 minutes; progress in $log)"
  mkdir -p "$qtdir/wrap"
  cp scripts/windows/wintab.h scripts/windows/pktdef.h "$qtdir/wrap/"
  cp scripts/windows/toolchain.cmake "$qtdir/toolchain.cmake"
  stamp "configuring Qt"
  cmake -S "$qtdir/src" -B "$qtdir/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qtdir/toolchain.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="-I$qtdir/wrap" -DCMAKE_CXX_FLAGS="-I$qtdir/wrap" \
    "${QT_FLAGS[@]}" >>"$log" 2>&1 ||
    { tail -30 "$log" >&2; echo "Qt's configure failed; see $log" >&2; exit 1; }
  stamp "compiling Qt with -j$jobs"
  build_logged Qt cmake --build "$qtdir/build" -j"$jobs"
  cmake --install "$qtdir/build" >>"$log" 2>&1
  touch "$prefix/.pw-complete"
  stamp "Qt installed in $prefix ($(du -sh "$prefix" | cut -f1))"
fi
[ $qt_only -eq 1 ] && exit 0

# --- The program ---------------------------------------------------------------------------------
version=$(sed -n 's/^project(proportion-walk VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out=build-windows
mkdir -p "$out" dist

# The icon, from the same artwork as the Linux one, by a host build of the icon maker.
stamp "drawing the icon (host build of make-icon)"
cmake -S . -B "$out/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$out/host.log" 2>&1 ||
  { tail -20 "$out/host.log" >&2; exit 1; }
cmake --build "$out/host" --target make-icon -j"$jobs" >>"$out/host.log" 2>&1 || { tail -20 "$out/host.log" >&2; exit 1; }
mkdir -p "$out/icon"
pngs=()
for size in 16 24 32 48 64 128 256; do
  QT_QPA_PLATFORM=offscreen "$out/host/packaging/make-icon" "$size" "$out/icon/$size.png"
  pngs+=("$out/icon/$size.png")
done
/usr/bin/convert "${pngs[@]}" "$out/icon/proportion-walk.ico"

stamp "cross-building proportion-walk $version"
cmake -S . -B "$out/win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING="${PW_WINDOWS_TESTS:-OFF}" -DPW_WERROR=ON \
  -DPW_WINDOWS_ICON="$top/$out/icon/proportion-walk.ico" >"$out/win.log" 2>&1 ||
  { tail -30 "$out/win.log" >&2; exit 1; }
targets=(--target proportion-walk)
[ "${PW_WINDOWS_TESTS:-OFF}" = ON ] && targets=()
cmake --build "$out/win" "${targets[@]}" -j"$jobs" >>"$out/win.log" 2>&1 || { tail -30 "$out/win.log" >&2; exit 1; }
exe=$out/proportion-walk.exe
x86_64-w64-mingw32-strip -o "$exe" "$out/win/proportion-walk.exe"
# One .exe: nothing but Windows' own DLLs.
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
for d in $dlls; do
  case $d in
  kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | shell32.dll | ole32.dll | oleaut32.dll | \
    uuid.dll | winmm.dll | ws2_32.dll | comdlg32.dll | imm32.dll | dwmapi.dll | uxtheme.dll | \
    version.dll | netapi32.dll | userenv.dll | shlwapi.dll | wtsapi32.dll | setupapi.dll | shcore.dll | \
    d3d9.dll | dxgi.dll | d3d11.dll | d3d12.dll | dwrite.dll | d2d1.dll | msvcrt.dll | authz.dll | \
    mpr.dll | rpcrt4.dll | crypt32.dll | secur32.dll | ntdll.dll | opengl32.dll | api-ms-win-*) ;;
  *) echo "proportion-walk.exe needs $d, which Windows does not have" >&2; exit 1 ;;
  esac
done

sign() { # FILE
  [ -n "${SIGN_PKCS12:-}" ] || return 0
  local ts=()
  [ -n "${SIGN_TIMESTAMP_URL:-}" ] && ts=(-t "$SIGN_TIMESTAMP_URL")
  osslsigncode sign -pkcs12 "$SIGN_PKCS12" -pass "${SIGN_PASS:-}" -n "比例と反比例" -h sha256 "${ts[@]}" \
    -in "$1" -out "$1.signed"
  mv "$1.signed" "$1"
}
sign "$exe"

# --- The zip: the program, a read-me and the licences of all that is inside it -------------------
stamp "writing the zip"
stage=$out/zip/proportion-walk-$version
rm -rf "$out/zip" && mkdir -p "$stage/licenses"
cp "$exe" "$stage/"
sha=$(git rev-parse HEAD 2>/dev/null || echo unknown)
sed -e "s/@VERSION@/$version/g" -e "s/@COMMIT@/$sha/g" -e "s/@QT@/$PW_QT_DEB_VERSION/g" \
  scripts/windows/README.txt | sed 's/$/\r/' >"$stage/README.txt"
cp LICENSE "$stage/licenses/proportion-walk.txt"
cp "$qtdir/src/LICENSES/LGPL-3.0-only.txt" "$stage/licenses/Qt-LGPL-3.0.txt"
cp "$qtdir/src/LICENSES/GPL-3.0-only.txt" "$stage/licenses/Qt-GPL-3.0.txt" # the LGPL builds on it
sed -e "s/@VERSION@/$version/g" -e "s/@COMMIT@/$sha/g" -e "s/@QT@/$PW_QT_DEB_VERSION/g" \
  scripts/windows/RELINK.txt >"$stage/licenses/Qt-relink.txt"
# The third-party code in the static Qt, as its build lists it (qt_attribution.json), in one file.
third=$stage/licenses/third-party.txt
echo "Third-party code inside Qt $qt_version, as linked into proportion-walk.exe" >"$third"
for name in freetype harfbuzz-ng libpng libjpeg pcre2 zlib md4c double-conversion easing icc pixman \
  sha1 sha3 rfc6234 md4 md5 blake2 tinycbor; do
  dir=$qtdir/src/src/3rdparty/$name
  [ -d "$dir" ] || continue
  while IFS= read -r f; do
    printf '\n\n===== %s: %s =====\n\n' "$name" "${f#"$dir"/}" >>"$third"
    cat "$f" >>"$third"
  done < <(find "$dir" -maxdepth 2 -type f \( -iname 'qt_attribution.json' -o -iname 'LICENSE*' \
    -o -iname 'COPYING*' -o -iname 'FTL.TXT' \) | sort)
done
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64-runtime-and-winpthreads.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/gcc-runtime-libstdc++.txt"
cp /usr/share/doc/fonts-ipafont-gothic/copyright "$stage/licenses/IPAPGothic-font.txt"
zip_file=dist/proportion-walk-$version-windows-x64.zip
rm -f "$zip_file"
(cd "$out/zip" && zip -qr9 "$top/$zip_file" "proportion-walk-$version")

# --- The installer ---------------------------------------------------------------------------------
stamp "writing the installer"
msi=dist/proportion-walk-$version-x64.msi
# wixl takes the files' paths relative to the folder it runs in.
sed -e "s/@VERSION@/$version/g" -e "s|@EXE@|proportion-walk.exe|g" -e "s|@ICON@|icon/proportion-walk.ico|g" \
  -e "s|@LICENSES@|zip/proportion-walk-$version/licenses|g" scripts/windows/proportion-walk.wxs >"$out/proportion-walk.wxs"
(cd "$out" && wixl -a x64 -o "$top/$msi" proportion-walk.wxs)
# wixl sets no codepage for the database and drops every non-ASCII string (the product's name, the
# Start-menu entry's): the database set to UTF-8 and those put back with msibuild.
name=比例と反比例
mkdir -p "$out/msi-tables"
printf '\n\n65001\t_ForceCodepage\n' >"$out/msi-tables/_ForceCodepage.idt"
msibuild "$msi" -i "$out/msi-tables/_ForceCodepage.idt"
msiinfo export "$msi" Property | sed "s/^ProductName\t.*/ProductName\t$name/" >"$out/msi-tables/Property.idt"
msiinfo export "$msi" Shortcut |
  awk -F'\t' -v OFS='\t' -v n="$name" '$1 == "StartMenuShortcut" {$3 = "Hirei|" n; $7 = n} {print}' >"$out/msi-tables/Shortcut.idt"
msibuild "$msi" -i "$out/msi-tables/Property.idt"
msibuild "$msi" -i "$out/msi-tables/Shortcut.idt"
[ "$(LANG=C.UTF-8 msiinfo export "$msi" Property | sed -n 's/^ProductName\t//p' | tr -d '\r')" = "$name" ] ||
  { echo "the .msi's product name did not take" >&2; exit 1; }
sign "$msi"

stamp "done: $zip_file ($(du -h "$zip_file" | cut -f1)), $msi ($(du -h "$msi" | cut -f1)); the .exe is $(du -h "$exe" | cut -f1)"
