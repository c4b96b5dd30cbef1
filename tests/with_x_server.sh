#!/usr/bin/env bash
# Runs a command on an X server of its own. The server picks a free display itself and names it
# only once it takes connections, so a lock or a socket that another server left behind (in this
# namespace or one sharing its network) can neither hold the command up nor send it to a display
# it may not use.
# Usage: with_x_server.sh WIDTHxHEIGHTxDEPTH COMMAND [ARG...]
set -euo pipefail
screen=$1
shift
dir=$(mktemp -d)
server=
# On failure the server's own log goes with the command's, since a fault may be the server's.
finish() {
    local status=$?
    [ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }
    if [ "$status" -ne 0 ] && [ -s "$dir/log" ]; then
        echo "with_x_server: the X server's log:" >&2
        cat "$dir/log" >&2
    fi
    rm -rf "$dir"
}
trap finish EXIT

cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server takes every cookie in its file, whatever display an entry names, and may read the
# file again at any connection: it gets a file of its own that nothing touches once it runs. The
# clients' file names the display, known once the server has chosen it.
: >"$dir/server"
xauth -q -f "$dir/server" add :0 . "$cookie"
mkfifo "$dir/display"
# -noreset: a client leaving last (a check between windows) must not have the server start over
# while the next one connects.
Xvfb -displayfd 3 -nolisten tcp -noreset -auth "$dir/server" -screen 0 "$screen" \
    3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
if ! read -r -t 60 number <"$dir/display"; then
    echo "with_x_server: the X server did not start" >&2
    exit 1
fi
export XAUTHORITY=$dir/client
: >"$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add ":$number" . "$cookie"
export DISPLAY=:$number
"$@"
