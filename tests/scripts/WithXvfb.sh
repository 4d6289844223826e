#!/usr/bin/env bash
# Runs a test program on a throw-away X server of its own (Xvfb, one 1280 x 1024 screen, no window
# manager, no TCP port) with Qt's X11 platform, for the tests of what only a real window system
# shows: which window lies on top, where a window that follows the pointer ends. The server takes a
# free display number, lives only as long as the program, and every wait for it is bounded.
# With --window-manager the server runs openbox too, for what a window manager changes: it maps
# and frames the program's windows itself, later than the program asks.
# Usage: WithXvfb.sh [--window-manager] PROGRAM [ARGUMENTS...]
set -euo pipefail
manager=0
if [ "${1:-}" = "--window-manager" ]; then
    manager=1
    shift
fi
if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is missing (Debian package xvfb; ./test.sh installs it)" >&2
    exit 1
fi
if [ "$manager" = 1 ] && ! command -v openbox >/dev/null; then
    echo "openbox is missing (Debian package openbox; ./test.sh installs it)" >&2
    exit 1
fi
work="$(mktemp -d)"
xvfb=""
wm=""
cleanup() {
    if [ -n "$wm" ]; then
        kill "$wm" 2>/dev/null || true
        wait "$wm" 2>/dev/null || true
    fi
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# await NAME PID FILE LOG: waits up to 10 s, while PID runs, for FILE to hold something; else says
# that NAME did not start, with its LOG, and ends the script.
await() {
    for _ in $(seq 1 100); do
        [ -s "$3" ] && return 0
        kill -0 "$2" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$3" ] && return 0
    echo "$1 did not start:" >&2
    cat "$4" >&2
    exit 1
}

# -displayfd writes the display number it took once the server accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
await Xvfb "$xvfb" "$work/display" "$work/xvfb.log"

display=":$(head -n1 "$work/display")"

# openbox runs what --startup names once it manages the screen; its settings and cache go to the
# work folder, not the user's.
if [ "$manager" = 1 ]; then
    DISPLAY="$display" HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
        openbox --sm-disable --startup "sh -c 'echo yes >$work/managing'" >"$work/openbox.log" 2>&1 &
    wm=$!
    await openbox "$wm" "$work/managing" "$work/openbox.log"
fi

# The display has no session bus beside it: Qt's X11 platform would look for one, and libdbus keeps
# the buffer of the failed attempt for good, which the leak checker reports.
status=0
DISPLAY="$display" DBUS_SESSION_BUS_ADDRESS=disabled: FOLIONEX_TEST_PLATFORM=xcb "$@" || status=$?
exit "$status"
