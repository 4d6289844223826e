#!/usr/bin/env bash
# Runs a test program on a throw-away X server of its own (Xvfb, one 1280 x 1024 screen, no window
# manager, no TCP port) with Qt's X11 platform, for the tests of what only a real window system
# shows: which window lies on top, where a window that follows the pointer ends. The server takes a
# free display number, lives only as long as the program, and every wait for it is bounded.
# Usage: WithXvfb.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is missing (Debian package xvfb; ./test.sh installs it)" >&2
    exit 1
fi
work="$(mktemp -d)"
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# -displayfd writes the display number it took once the server accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi

# The display has no session bus beside it: Qt's X11 platform would look for one, and libdbus keeps
# the buffer of the failed attempt for good, which the leak checker reports.
status=0
DISPLAY=":$(head -n1 "$work/display")" DBUS_SESSION_BUS_ADDRESS=disabled: FOLIONEX_TEST_PLATFORM=xcb "$@" || status=$?
exit "$status"
