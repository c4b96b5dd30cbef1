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
trap '[ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }; rm -rf "$dir"' EXIT

export XAUTHORITY=$dir/authority
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server takes every cookie in its file, whatever display an entry names; the client's entry
# follows once the number is known.
: >"$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 . "$cookie"
mkfifo "$dir/display"
Xvfb -displayfd 3 -nolisten tcp -auth "$XAUTHORITY" -screen 0 "$screen" \
    3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
if ! read -r -t 60 number <"$dir/display"; then
    echo "with_x_server: the X server did not start" >&2
    cat "$dir/log" >&2
    exit 1
fi
xauth -q -f "$XAUTHORITY" add ":$number" . "$cookie"
export DISPLAY=:$number
"$@"
