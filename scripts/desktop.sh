#!/usr/bin/env bash
# Runs a command on a desktop of its own: an X server in memory (Xvfb) on a display no other run
# uses, with a window manager, so that the program meets real key events and real focus changes as
# on a clerk's desktop. The tests that type on the desktop run under it, as many at once as ctest
# starts; by hand: scripts/desktop.sh build/src/app/brimvaletta.
#   scripts/desktop.sh COMMAND [ARGUMENT ...]
# The desktop is 1366 x 768 pixels. DESKTOP_KEEP_DISPLAY=1 prints the display and leaves it up
# after the command (for screenshots by hand); it is stopped otherwise.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGUMENT ...]" >&2; exit 2; }
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb=""
wm=""
stop() {
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  [ -z "$wm" ] || wait "$wm" 2>/dev/null || true
  [ -z "$xvfb" ] || wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
[ "${DESKTOP_KEEP_DISPLAY:-}" = 1 ] || trap stop EXIT

# The server picks a free display itself and writes its number once it takes connections.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
# Each wait below is for a state, with a deadline only so that a fault cannot hang the run.
wait_for() { # what, deadline in seconds, test command...
  local what=$1 deadline=$((SECONDS + $2))
  shift 2
  until "$@"; do
    if [ $SECONDS -ge $deadline ] || ! kill -0 "$xvfb" 2>/dev/null; then
      echo "$0: $what did not come up" >&2
      cat "$work"/*.log >&2 || true
      exit 1
    fi
    sleep 0.05
  done
}
wait_for "the X server" 60 grep -q '[0-9]' "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"
HOME="$work" openbox --sm-disable >"$work/wm.log" 2>&1 &
wm=$!
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for "the window manager" 60 wm_up
if [ "${DESKTOP_KEEP_DISPLAY:-}" = 1 ]; then
  echo "DISPLAY=$DISPLAY (Xvfb $xvfb, openbox $wm)"
fi
export QT_QPA_PLATFORM=xcb
"$@"
