# Sourced, not run: starts a private Xvfb on the first free display number in a range.
#   pw_start_xvfb FIRST LAST [WxH]   exports DISPLAY, sets PW_XVFB_PID, waits until the server answers
#                                    (the screen is 1280x1024 unless WxH is given)
#   pw_stop_xvfb               ends it (safe to call when none was started)
PW_XVFB_PID=""

pw_start_xvfb() {
  local n
  for n in $(seq "$1" "$2"); do
    if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then continue; fi
    # -noreset: a server that resets when its last client leaves refuses the next one for a moment
    # (Debian 13's Xvfb long enough to fail a test that starts just then).
    Xvfb ":$n" -screen 0 "${3:-1280x1024}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    PW_XVFB_PID=$!
    export DISPLAY=":$n"
    local _
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "Xvfb did not start on :$n" >&2
    return 1
  done
  echo "no free X display number in $1..$2" >&2
  return 1
}

pw_stop_xvfb() {
  if [ -n "$PW_XVFB_PID" ]; then kill "$PW_XVFB_PID" 2>/dev/null || true; fi
}
