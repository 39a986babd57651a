#!/usr/bin/env bash
# Checks the Windows build under Wine, by hand (not in CI: a first Qt build alone takes longer):
#
#   scripts/check-windows.sh [--displays FIRST LAST]
#
# 1. scripts/build-windows.sh with the test programs (PW_WINDOWS_TESTS=ON);
# 2. every offscreen test program under wine64, but the few named below that cannot run there;
# 3. the real window under Wine in Xvfb with openbox: the caption, a run played to its end, the table
#    (T) inside the window below the picture, which stays as it was, with F showing the formulas, the
#    deepest nesting the window tests reach, and "終了" ending the program with status 0;
# 4. the .msi installed with msiexec /qn, the program started from Program Files, then removed.
# Wine's own prefix is kept under ~/.cache/proportion-walk/wine (made on the first run). Xvfb takes
# the first free display in FIRST..LAST (default 340..359).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
first=340 last=359
while [ $# -gt 0 ]; do
  case $1 in
  --displays) first=${2:?}; last=${3:?}; shift 3 ;;
  *) echo "usage: $0 [--displays FIRST LAST]" >&2; exit 2 ;;
  esac
done

t0=$SECONDS
stamp() { printf '[check-windows %4ds] %s\n' $((SECONDS - t0)) "$*"; }
fails=0 passes=0
ok() { passes=$((passes + 1)); echo "PASS: $*"; }
bad() { fails=$((fails + 1)); echo "FAIL: $*"; }

for p in wine64 wine xvfb openbox xdotool imagemagick x11-utils; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && continue
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
    wine64 wine xvfb openbox xdotool imagemagick x11-utils
  break
done

stamp "building (scripts/build-windows.sh with the test programs)"
PW_WINDOWS_TESTS=ON scripts/build-windows.sh
version=$(sed -n 's/^project(proportion-walk VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
win=$top/build-windows/win

# Debian keeps wine64 out of PATH.
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEPREFIX=${PW_WINE_PREFIX:-$HOME/.cache/proportion-walk/wine}
export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="

# Wine needs an X server even for Qt's offscreen platform (its own desktop window): Xvfb with
# openbox, which the real window's checks use too.
. scripts/xvfb.bash
pw_start_xvfb "$first" "$last"
tmp=$(mktemp -d)
HOME=$tmp openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
wm=$!
cleanup() {
  kill "$wm" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  pw_stop_xvfb
  rm -rf "$tmp"
}
trap cleanup EXIT
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
if [ ! -f "$WINEPREFIX/.pw-complete" ]; then
  stamp "making Wine's prefix in $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.pw-complete"
fi


# --- 2. The offscreen test programs ------------------------------------------------------------------
# Under Wine, Qt's variables reach the program only as WINEQT_...; Wine passes them on without the
# WINE. The font folder is the stand-in's, as a Windows path.
fontdir='Z:\usr\share\fonts\opentype\ipafont-gothic'
declare -A cannot=(
  [test_locale]="it runs under a comma locale made with glibc's localedef (LOCPATH), which Windows has not"
  [test_pagefont]="it checks the browser build's cut-down face against a list that a Python script writes first"
)
# The screens ctest gives some of them (tests/CMakeLists.txt), and more runs of test_fullscreen on
# the screens of the start-up fit: NAME|TEST|SCREEN|VARIABLES|FUNCTIONS (as in tests/CMakeLists.txt).
# A path without its drive (Z:), whose colon would end the platform's option; Wine's current drive is Z:.
screen_json() { echo "$win/tests/screen-test_fullscreen_$1.json"; }
declare -A screen_of=([test_keys]=3840x2160_screen2 [test_zoom]=3840x2160_screen2 [test_tablegrid]=3840x2160_screen2)
runs=(
  "test_fullscreen_800x600|test_fullscreen|800x600|"
  "test_fullscreen_1920x1080_scale125|test_fullscreen|1920x1080_scale125|WINEQT_SCALE_FACTOR=1.25"
  "test_fullscreen_1366x768_scale125|test_fullscreen|1366x768_scale125|WINEQT_SCALE_FACTOR=1.25|fitsAtStart keys shrunk openedBelowOne zoomSizes"
)
stamp "the offscreen test programs under wine64"
mkdir -p build-windows/wine-logs
for exe in "$win"/test_*.exe; do
  name=$(basename "$exe" .exe)
  if [ -n "${cannot[$name]:-}" ]; then
    echo "SKIP: $name: ${cannot[$name]}"
    continue
  fi
  s=$SECONDS
  # A test program's output reaches no pipe under Wine: it writes its log itself.
  platform=offscreen
  [ -n "${screen_of[$name]:-}" ] && platform="offscreen:configfile=$(screen_json "${screen_of[$name]}")"
  if WINEQT_QPA_PLATFORM=$platform WINEQT_QPA_FONTDIR="$fontdir" timeout 600 "$wine64" "$exe" \
    -o "$(winepath -w "$top/build-windows/wine-logs/$name.log"),txt" >/dev/null 2>&1; then
    ok "$name ($(grep -o '^Totals: .*' "build-windows/wine-logs/$name.log" | tail -1), $((SECONDS - s)) s)"
  else
    bad "$name: see build-windows/wine-logs/$name.log"
    grep -E '^(FAIL!|   Loc:)' "build-windows/wine-logs/$name.log" | head -6 || true
  fi
done

for run in "${runs[@]}"; do
  IFS='|' read -r name test screen vars functions <<<"$run"
  s=$SECONDS
  # shellcheck disable=SC2086 # VARIABLES and FUNCTIONS: words
  if env $vars WINEQT_QPA_PLATFORM="offscreen:configfile=$(screen_json "$screen")" WINEQT_QPA_FONTDIR="$fontdir" \
    timeout 600 "$wine64" "$win/$test.exe" -o "$(winepath -w "$top/build-windows/wine-logs/$name.log"),txt" $functions >/dev/null 2>&1; then
    ok "$name ($(grep -o '^Totals: .*' "build-windows/wine-logs/$name.log" | tail -1), $((SECONDS - s)) s)"
  else
    bad "$name: see build-windows/wine-logs/$name.log"
    grep -E '^(FAIL!|   Loc:)' "build-windows/wine-logs/$name.log" | head -6 || true
  fi
done

# The stand-in carried in the .exe, on a system without it: only DejaVu in the font folder.
if WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu' timeout 120 \
  "$wine64" "$win/test_fonts.exe" -o "$(winepath -w "$top/build-windows/wine-logs/test_fonts-dejavu.log"),txt" >/dev/null 2>&1; then
  ok "test_fonts with no Japanese font installed: the text in the carried IPAPGothic"
else
  bad "test_fonts with no Japanese font installed: see build-windows/wine-logs/test_fonts-dejavu.log"
fi

# --- 3. The real window ------------------------------------------------------------------------------
stamp "the window under Wine, Xvfb and openbox"
caption='４.比例と反比例 (by Vandoru)'
pattern="^$(printf '%s' "$caption" | sed 's/[][\.^$*+?(){}|]/\\&/g')\$"
start_window() { # EXE: starts it, sets pid and wid
  "$wine64" "$1" >"$tmp/program.log" 2>&1 &
  pid=$!
  wid=$(LC_ALL=C.UTF-8 timeout 60 xdotool search --sync --onlyvisible --name "$pattern" 2>/dev/null | head -1) || true
}
pixel() { # X Y: the window's pixel as R,G,B
  /usr/bin/import -window "$wid" "$tmp/shot.png" 2>/dev/null
  /usr/bin/convert "$tmp/shot.png" -format "%[fx:int(255*p{$1,$2}.r+0.5)],%[fx:int(255*p{$1,$2}.g+0.5)],%[fx:int(255*p{$1,$2}.b+0.5)]" info:
}
wait_pixel() { # SECONDS X Y RGB
  local until=$((SECONDS + $1))
  while [ $SECONDS -lt $until ]; do
    [ "$(pixel "$2" "$3")" = "$4" ] && return 0
    sleep 0.2
  done
  return 1
}
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
ended() { # SECONDS: waits for the program's end; sets status
  local until=$((SECONDS + $1))
  while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $until ]; do sleep 0.2; done
  if kill -0 "$pid" 2>/dev/null; then status=timeout; return 1; fi
  status=0
  wait "$pid" || status=$?
}

# The table of values (T) inside the window, below the picture (687 high), centred under its 1024:
# 888 wide at 1:1, its grid of fixed cells 8 in from the table's corner, the formulas under the grid.
# Their lines are as high as the face's metrics make them: 214 in all under X11, 235 under Wine.
TX=68 TY=687
geometry() { # the window's client area on the screen: X Y WIDTH HEIGHT
  xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
sized() { read -r _ _ w h < <(geometry) && [ "$w" -eq "$1" ] && [ "$h" -eq "$2" ]; }
# Grown below the picture by the table: its grid and margins at least, the formulas' lines not twice.
grown() { read -r _ _ w h < <(geometry) && [ "$w" -eq 1024 ] && [ "$h" -ge $((TY + 160)) ] && [ "$h" -le $((TY + 300)) ]; }
wait_for() { # SECONDS CMD...
  local until=$((SECONDS + $1))
  shift
  until "$@"; do [ $SECONDS -lt $until ] || return 1; sleep 0.2; done
}
shot() { /usr/bin/import -window "$wid" "$tmp/$1.png" 2>/dev/null; }
differing() { # A B GEOMETRY: how many pixels of the two shots differ there
  /usr/bin/convert "$tmp/$1.png" -crop "$3" +repage "$tmp/a.png"
  /usr/bin/convert "$tmp/$2.png" -crop "$3" +repage "$tmp/b.png"
  /usr/bin/compare -metric AE "$tmp/a.png" "$tmp/b.png" null: 2>&1 || true
}
darkest() { # SHOT GEOMETRY: the darkest grey there (0-255)
  /usr/bin/convert "$tmp/$1.png" -crop "$2" +repage -colorspace gray -format '%[fx:int(255*minima.r+0.5)]' info:
}
# P's yellow and Q's cyan row headers, as the style shades them.
headers() { # SHOT
  local x=$((TX + 8 + 140)) y1=$((TY + 8 + 1 + 34 + 17)) y2=$((TY + 8 + 1 + 68 + 17))
  [ "$(/usr/bin/convert "$tmp/$1.png" -format \
    "%[fx:p{$x,$y1}.r>0.9 && p{$x,$y1}.g>0.9 && p{$x,$y1}.b<0.5 && p{$x,$y2}.r<0.5 && p{$x,$y2}.g>0.9 && p{$x,$y2}.b>0.9 ? 1 : 0]" info:)" = 1 ]
}
cell="52x26+$((TX + 8 + 1 + 150 + 11 * 60 + 4))+$((TY + 8 + 1 + 34 + 4))" # P's 53.3 cell
formulas="300x60+$((TX + 8))+$((TY + 8 + 4 * 34 + 2 + 4))"               # the formulas' lines
picture=1024x687+0+0
table_checks() { # after a run of P and Q to its end, with the keys in the window
  # The keys by XTEST, to the window with the focus (Wine takes no sent key events).
  click 250 30 # nothing there: the focus stays in the window
  # Q walks on after P's goal: the picture at rest first, two shots a second apart alike.
  local until=$((SECONDS + 40))
  shot before
  while sleep 1 && shot still && [ "$(differing before still "$picture")" != 0 ] && [ $SECONDS -lt $until ]; do
    cp "$tmp/still.png" "$tmp/before.png"
  done
  xdotool key t
  if ! wait_for 20 grown; then
    bad "T: the window did not grow to hold the table below the picture (now $(geometry))"
    return
  fi
  sleep 0.5
  shot table
  local x y w h screen caption
  read -r x y w h < <(geometry)
  screen=$(xdpyinfo | awk '/dimensions:/ {print $2}')
  # The window manager's title bar too. Wine tells the program a caption of 23 and no borders, so
  # openbox's bottom border (5) may lie below the screen: the client and the caption are checked.
  caption=$(xprop -id "$wid" _NET_FRAME_EXTENTS | awk -F'[=,]' '{print $4 + 0}')
  [ "$((y + h))" -le "${screen#*x}" ] && [ "$((x + w))" -le "${screen%x*}" ] && [ "$x" -ge 0 ] &&
    [ "$((y - caption))" -ge 0 ] &&
    ok "T: the window grows to ${w}x${h} at $x,$y (caption $caption), wholly on the ${screen} screen" ||
    bad "T: the window ${w}x${h} at $x,$y (caption $caption) runs off the ${screen} screen"
  [ -z "$(LC_ALL=C.UTF-8 xdotool search --onlyvisible --name '^表$' 2>/dev/null)" ] &&
    ok "no window of its own for the table" || bad "a window named 表 was opened"
  local moved
  moved=$(differing before table "$picture")
  [ "$moved" = 0 ] && ok "the picture stays as it was, none of it covered" || bad "the picture changed in $moved pixels"
  headers table && ok "the table's rows below the picture, inside the window" || bad "no table's rows below the picture"
  [ "$(darkest table "$cell")" -lt 80 ] && ok "P's 53.3 cell holds the run's value" || bad "P's 53.3 cell is empty"
  [ "$(darkest table "$formulas")" -gt 200 ] && ok "the formulas hidden at first" || bad "formulas shown before F"
  # A cell: the keys in the table. The button that had the focus loses its mark.
  click $((TX + 8 + 1 + 150 + 30)) $((TY + 8 + 1 + 34 + 17))
  sleep 0.5
  shot incell
  xdotool key f
  sleep 1
  shot shown
  [ "$(darkest shown "$formulas")" -lt 80 ] && ok "F in the table shows the formulas under the grid" ||
    bad "F showed no formulas"
  moved=$(differing incell shown "$picture")
  [ "$moved" = 0 ] && ok "and the picture stays as it was" || bad "F changed the picture in $moved pixels"
  xdotool key t
  if wait_for 20 sized 1024 687; then
    sleep 0.5
    shot after
    moved=$(differing before after "$picture")
    [ "$moved" = 0 ] && ok "T again: the window as it was, the picture to the pixel" ||
      bad "T again: the picture differs in $moved pixels"
  else
    bad "T again: the window kept $(geometry)"
  fi
}

exe=$win/proportion-walk.exe
start_window "$exe"
if [ -n "$wid" ]; then ok "the window's caption is \"$caption\""; else bad "no window named \"$caption\" within 60 s"; fi
if [ -n "$wid" ]; then
  wait_pixel 20 268 400 192,255,192 && ok "the first paint" || bad "the window was never painted"
  # An automatic P-and-Q run (Command2) to its end: P's marker (centre column 169) reaches the goal.
  click 64 316
  if wait_pixel 60 169 215 255,255,0 || wait_pixel 5 169 230 255,255,0; then ok "an automatic run played to its end"; else bad "the run did not reach the goal"; fi
  table_checks
  # Nested runs: a run button pressed while a run waits plays the new run inside the old one.
  for _ in $(seq 200); do xdotool mousemove --window "$wid" 64 316 click 1 mousemove --window "$wid" 64 468 click 1; done
  sleep 2
  kill -0 "$pid" 2>/dev/null && ok "400 runs started inside one another by clicks" || bad "the program ended during the nested runs"
  click 968 24 # 終了
  if ended 20 && [ "$status" = 0 ]; then ok "終了 ends the program with status 0"; else bad "終了: status $status"; fi
fi
wineserver -k 2>/dev/null || true

# The deepest nesting, beyond what clicks reach in a few minutes: test_nesting's stack per level
# against the stack the .exe reserves.
reserve=$((16#$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/SizeOfStackReserve/ {print $2}')))
per=$(sed -n 's/.*stack per nesting level: \([0-9]*\) bytes.*/\1/p' build-windows/wine-logs/test_nesting.log | head -1)
if [ -n "$per" ] && [ "$per" -gt 0 ]; then
  levels=$((reserve / per))
  [ "$levels" -ge 10000 ] && ok "stack: $reserve bytes reserved, $per bytes a level: room for $levels nested runs" ||
    bad "stack: room for $levels nested runs only"
else
  bad "test_nesting printed no stack per level"
fi

# --- 4. The installer ------------------------------------------------------------------------------
stamp "the .msi"
msi=$top/dist/proportion-walk-$version-x64.msi
installed="$WINEPREFIX/drive_c/Program Files/proportion-walk/proportion-walk.exe"
"$wine64" msiexec /i "$(winepath -w "$msi")" /qn >"$tmp/msi.log" 2>&1 || true
wineserver -w
if [ -f "$installed" ]; then ok "msiexec /i installs into Program Files"; else bad "msiexec /i: no $installed"; fi
lnk=$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name '比例と反比例.lnk' 2>/dev/null | head -1)
[ -n "$lnk" ] && ok "the Start menu has 比例と反比例" || bad "no Start-menu entry 比例と反比例"
if [ -f "$installed" ]; then
  start_window 'C:\Program Files\proportion-walk\proportion-walk.exe'
  if [ -n "$wid" ]; then
    ok "started from Program Files"
    click 968 24
    ended 20 && [ "$status" = 0 ] && ok "and ended by 終了" || bad "終了 after the install: status $status"
  else
    bad "the installed program showed no window"
  fi
fi
# A newer version replaces it in place: one entry in Apps, of the new version.
versions() { "$wine64" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
  awk '/^HKEY_/ {if (p) print v; p = 0; v = ""} /DisplayVersion/ {v = $3} /Publisher.*proportion-walk developers/ {p = 1}
       END {if (p) print v}' | sort -u | tr '\n' ' '; }
newer=$top/build-windows/upgrade-test.msi
sed 's/Version="'"$version"'"/Version="99.0.0"/' build-windows/proportion-walk.wxs >build-windows/upgrade-test.wxs
(cd build-windows && wixl -a x64 -o "$newer" upgrade-test.wxs) 2>/dev/null
before=$(versions)
"$wine64" msiexec /i "$(winepath -w "$newer")" /qn >>"$tmp/msi.log" 2>&1 || true
wineserver -w
after=$(versions)
if [ "$before" = "$version " ] && [ "$after" = "99.0.0 " ]; then
  ok "a newer .msi replaces the installed version in place (Apps: $before-> $after)"
else
  bad "upgrade: Apps had '$before', then '$after'"
fi
"$wine64" msiexec /x "$(winepath -w "$newer")" /qn >>"$tmp/msi.log" 2>&1 || true
wineserver -w
"$wine64" msiexec /x "$(winepath -w "$msi")" /qn >>"$tmp/msi.log" 2>&1 || true
wineserver -w
if [ ! -e "$installed" ] && [ -z "$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name '比例と反比例.lnk' 2>/dev/null)" ]; then
  ok "msiexec /x removes the program and its Start-menu entry"
else
  bad "msiexec /x left files behind"
fi

stamp "done"
echo "$passes passed, $fails failed"
[ "$fails" -eq 0 ]
