# Starts and stops a private X server for the GUI and process tests (sourced by ./test); the desktop
# driver's starter picks the display, for both.
start_xvfb() {
  local started
  started=$(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../benchmarks/drive/xserver.py") || return 1
  XVFB_PID=${started#* }
  export DISPLAY=":${started%% *}"
}

stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] || return 0
  kill "$XVFB_PID" 2>/dev/null
  # Not a child of this shell, so there is nothing to wait for but its end.
  for _ in $(seq 50); do kill -0 "$XVFB_PID" 2>/dev/null || break; sleep 0.1; done
  XVFB_PID=""
  return 0
}
