#!/usr/bin/env bash
# Orca itself follows a manual run: starts Orca on a private session bus with speech-dispatcher and
# espeak-ng (audio to ALSA's null device), drives the program by keys and accessible focus, and reads
# from Orca's debug log what it spoke: each stop's words once, the arrival once, a field read whole.
# Installs what is missing (Debian's orca, speech-dispatcher, espeak-ng and the X tools). A minute or so.
#   scripts/check-reader.sh [BUILD-DIR]     (default build/; DISPLAY is used if set, else an Xvfb of its own)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
build=$(realpath "${1:-build}")
program=$build/app/proportion-walk
[ -x "$program" ] || { echo "check-reader: no $program; build first" >&2; exit 1; }

if [ -z "${PW_READER_BUS:-}" ]; then
  need=()
  for p in orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng python3-pyatspi dbus at-spi2-core \
    xvfb xdotool x11-utils openbox; do
    dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
  done
  if [ ${#need[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${need[@]}"
  fi
  PW_READER_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/pw-reader.XXXXXX")
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${PW_KEEP:-}" ] && echo "kept $tmp" || rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -m 700 "$tmp/runtime" "$tmp/home"
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/runtime XDG_CONFIG_HOME=$tmp/home/.config LANG=C.UTF-8

if [ -z "${DISPLAY:-}" ]; then
  source "$top/scripts/xvfb.bash"
  pw_start_xvfb "${PW_XVFB_FIRST:-90}" "${PW_XVFB_LAST:-99}"
  pids+=("$PW_XVFB_PID")
fi
openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
pids+=($!)

# speech-dispatcher with espeak-ng in Japanese, into ALSA's null device.
conf=$tmp/speechd
cp -r /etc/speech-dispatcher "$conf"
cat >>"$conf/speechd.conf" <<'CONF'
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "ja"
CONF
speech-dispatcher -C "$conf" -t 0 -s -l 3 -L "$tmp" >"$tmp/speechd.out" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ] || { echo "FAIL: speech-dispatcher did not start" >&2; cat "$tmp/speechd.out" >&2; exit 1; }

env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$program" >"$tmp/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
LC_ALL=C.UTF-8 timeout 30 xdotool search --sync --onlyvisible --pid "$program_pid" --name . >/dev/null 2>&1 ||
  { echo "FAIL: no window" >&2; exit 1; }

mkdir -p "$tmp/orca"
orca --replace -u "$tmp/orca" --debug-file "$tmp/orca.log" >"$tmp/orca.out" 2>&1 &
orca_pid=$!
pids+=("$orca_pid")
sleep 3
wid=$(LC_ALL=C.UTF-8 xdotool search --onlyvisible --pid "$program_pid" --name . | head -n 1)
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"

status=0
timeout 240 /usr/bin/python3 "$top/scripts/check-reader.py" drive "$program_pid" || status=$?
# Orca writes its debug log whole when it ends.
kill "$orca_pid" 2>/dev/null || true
for _ in $(seq 50); do kill -0 "$orca_pid" 2>/dev/null || break; sleep 0.1; done
kill -9 "$orca_pid" 2>/dev/null || true
wait "$orca_pid" 2>/dev/null || true
/usr/bin/python3 "$top/scripts/check-reader.py" check "$tmp/orca.log" || status=$?
if [ "$status" -ne 0 ]; then
  echo "--- Orca's output" >&2
  tail -n 20 "$tmp/orca.out" >&2 || true
  cp "$tmp/orca.log" "${TMPDIR:-/tmp}/pw-reader-orca.log" 2>/dev/null && echo "Orca's debug log: ${TMPDIR:-/tmp}/pw-reader-orca.log" >&2
fi
[ "$status" -eq 0 ] && echo "check-reader: passed" || echo "check-reader: FAILED" >&2
exit "$status"
