#!/usr/bin/env bash
# The player's windows as one program's under a real window manager: each companion a dialog
# transient for the main window with a name of its own and no task-bar or pager entry, the lyrics
# window minimised and restored with the main window, the companions moving with the main window
# at every step of a drag, and a click with no gap between press and release moving nothing.
# Usage: window_manager.sh PLAYER SOURCE_DIR [MANAGER]   (run on an X server: with_x_server.sh)
set -euo pipefail
player=$1
source=$2
manager=${3:-openbox}
command -v "$manager" >/dev/null || { echo "$manager is not installed"; exit 77; }
command -v xdotool >/dev/null && command -v xprop >/dev/null || { echo "no xdotool/xprop"; exit 77; }
# The bigger managers want a session bus of their own, and start helpers on it that outlive
# them: the run goes in a process group of its own, its output through a file (a helper that
# kept the caller's output open would hold the caller up), and the whole group ends with it.
if [ -z "${VOX_WM_RUN:-}" ]; then
    log=$(mktemp)
    bus=()
    command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)
    VOX_WM_RUN=$log.status setsid "${bus[@]}" "$0" "$@" >"$log" 2>&1 </dev/null || true
    cat "$log"
    status=$(cat "$log.status" 2>/dev/null || echo 1)
    rm -f "$log" "$log.status"
    exit "$status"
fi

work=$(mktemp -d)
pids=()
finish() {
    local status=$?
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
    echo "$status" >"$VOX_WM_RUN"
    # Whatever the manager started on the bus is in this group too.
    trap '' TERM
    kill -TERM -- "-$(ps -o pgid= -p $$ | tr -d ' ')" 2>/dev/null || true
    exit "$status"
}
trap finish EXIT
fail() { echo "window manager ($manager): $*" >&2; exit 1; }

export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME" "$work/player"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
case $manager in
mutter) start=(mutter --x11 --replace) ;;
kwin_x11) start=(kwin_x11 --replace) ;;
*) start=("$manager") ;;
esac
"${start[@]}" >"$work/manager.log" 2>&1 &
pids+=($!)
# Up once it owns the screen's window-manager selection (the EWMH check window).
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
sleep 0.5
cp -r "$source/resources/player/Skins" "$work/player/"
cd "$work/player"
env -u QT_QPA_PLATFORM VOXLIRO_OUTPUT=null "$player" >"$work/player.log" 2>&1 &
pids+=($!)

find_window() {
    local id=""
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || fail "no window named $1"
    echo "$id"
}
position() { xdotool getwindowgeometry "$1" | sed -n 's/.*Position: \([0-9-]*,[0-9-]*\).*/\1/p'; }

main=$(find_window '^VOXLIRO PLAYER$')
lyrics=$(find_window '^VOXLIRO 가사$')
xprop -id "$lyrics" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$main")" ||
    fail "the lyrics window is not transient for the main window"
xprop -id "$lyrics" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG ||
    fail "the lyrics window is no dialog"
state=$(xprop -id "$lyrics" _NET_WM_STATE)
wanted_states="_NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER"
# Mutter keeps the state to itself: it lists a dialog transient for a window in no task bar by
# its own rule and writes only the pager's hint back.
[ "$manager" != mutter ] || wanted_states=_NET_WM_STATE_SKIP_PAGER
for wanted in $wanted_states; do
    echo "$state" | grep -q $wanted || fail "the lyrics window lacks $wanted: $state"
done
xprop -id "$main" _NET_WM_STATE | grep -q SKIP_TASKBAR && fail "the main window skips the task bar"

# A drag by the main window's background: the lyrics window follows at every step. (A manager
# may still be placing the windows it has just mapped: a moment first.)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$main")"
before=$(position "$lyrics")
xdotool mousemove $((X + 200)) $((Y + 8)) mousedown 1
for step in 1 2 3 4 5; do
    xdotool mousemove $((X + 200 + step * 10)) $((Y + 8 + step * 6))
    sleep 0.05 # a hand takes its time between motions
done
# Still held: the lyrics window must reach its docked place before the button goes up (a
# manager may take a moment to carry out the moves).
bx=${before%,*} by=${before#*,}
for _ in $(seq 30); do
    during=$(position "$lyrics")
    [ "$during" = "$((bx + 50)),$((by + 30))" ] && break
    sleep 0.1
done
xdotool mouseup 1
dx=${during%,*} dy=${during#*,}
[ $((dx - bx)) -eq 50 ] && [ $((dy - by)) -eq 30 ] ||
    fail "during the drag the lyrics window moved by $((dx - bx)),$((dy - by)), not 50,30"

# A press and release with no gap: nothing follows the pointer afterwards.
eval "$(xdotool getwindowgeometry --shell "$main")"
at=$(position "$main")
xdotool mousemove $((X + 200)) $((Y + 8)) click 1 mousemove $((X + 400)) $((Y + 300))
sleep 0.5
[ "$(position "$main")" = "$at" ] || fail "the window went with the pointer after a click"

# A click on a companion while another program is active leaves every window on screen (a
# manager that took the companions for tool windows hid them all then).
if command -v xmessage >/dev/null; then
    xmessage -geometry 300x100+900+700 "another program" &
    pids+=($!)
    other=$(find_window '^xmessage$')
    xdotool windowactivate "$other" 2>/dev/null || true
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$lyrics")"
    xdotool mousemove $((X + 200)) $((Y + 8)) click 1
    sleep 0.7
    for name in '^VOXLIRO PLAYER$' '^VOXLIRO 가사$'; do
        xdotool search --onlyvisible --name "$name" >/dev/null ||
            fail "clicking a companion while another program was active hid $name"
    done
fi

# Minimised with the main window, restored with it, and again: a companion the manager had
# minimised with the main window once must not take it down again when it comes back.
for round in 1 2; do
    xdotool windowminimize "$main"
    sleep 0.5
    xdotool search --onlyvisible --name '^VOXLIRO 가사$' >/dev/null &&
        fail "the lyrics window stayed on screen when the main window was minimised ($round)"
    xdotool windowactivate "$main" 2>/dev/null || xdotool windowmap "$main"
    sleep 0.7
    xprop -id "$main" WM_STATE | grep -q 'state: Normal' ||
        fail "the main window did not stay restored ($round): $(xprop -id "$main" WM_STATE)"
    xdotool search --onlyvisible --name '^VOXLIRO 가사$' >/dev/null ||
        fail "the lyrics window did not come back with the main window ($round)"
done
echo "window manager ($manager): one program's windows"
