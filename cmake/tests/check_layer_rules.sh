#!/usr/bin/env bash
# The layer rules stop the configuration: a small project of three layers configures as it stands
# and fails, with the rule's message, once an include or a link that points up is planted in it.
set -euo pipefail
fixture=$(cd "$(dirname "$0")/layers" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
configure() { # plant, expected message or "" for success
    local log=$work/$1.log
    if cmake -S "$fixture" -B "$work/$1" -DVOX_PLANT="$1" >"$log" 2>&1; then
        [ -z "$2" ] || { echo "planted $1: the configuration went through"; exit 1; }
    else
        [ -n "$2" ] || { echo "nothing planted, yet the configuration stopped:"; cat "$log"; exit 1; }
        grep -qF "$2" "$log" || { echo "planted $1: stopped without '$2':"; cat "$log"; exit 1; }
    fi
}
configure none ""
configure include "lyrics/Planted.c: player/windows/Window.h (lyrics/ includes player/windows/)"
configure link "player/session/ player_session links player_windows of player/windows/"
echo "the layer rules stop a planted include and a planted link"
