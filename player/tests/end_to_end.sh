#!/usr/bin/env bash
# The player as a user runs it, on an X server of its own and a session bus of its own: a pl.dat
# of three songs, Play, the first song ends and the second starts, Next, Previous, Stop, exit;
# pl.dat reads back unchanged. Buttons are clicked with xdotool; what plays is read from the
# player's media-control interface (the track's number in the list).
#
#   end_to_end.sh PLAYER FIXTURES      (run under dbus-run-session and tests/with_x_server.sh)
set -euo pipefail
player=$1
fixtures=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
printf '<name>first</name>\r\n<path>%s/untagged.mp3</path>\r\n<name>second</name>\r\n<path>%s/id3v1.mp3</path>\r\n<name>third</name>\r\n<path>%s/id3v2.mp3</path>\r\n' \
    "$fixtures" "$fixtures" "$fixtures" >pl.dat
cp pl.dat pl.dat.before

# The X server it was given, whatever platform the other tests ask Qt for.
unset QT_QPA_PLATFORM
export VOXLIRO_OUTPUT=null VOXLIRO_CLOCK=realtime HOME=$work XDG_RUNTIME_DIR=$work
"$player" &
pid=$!

fail() { echo "end_to_end: $*" >&2; exit 1; }

# Waits until the command's output holds the text (up to ten seconds).
wait_for() {
    local text=$1; shift
    for _ in $(seq 100); do
        if "$@" 2>/dev/null | grep -q -- "$text"; then return 0; fi
        sleep 0.1
    done
    fail "never saw '$text' from: $*"
}

property() {
    gdbus call --session --dest org.mpris.MediaPlayer2.voxliro --object-path /org/mpris/MediaPlayer2 \
        --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player "$1"
}

wait_for '[0-9]' xdotool search --name '^VOXLIRO PLAYER$'
window=$(xdotool search --name '^VOXLIRO PLAYER$' | head -1)
wait_for Stopped property PlaybackStatus

# A button's centre in the main window, by its place.
click() {
    local x=$1 y=$2
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove "$((X + x))" "$((Y + y))" click 1
}

click 46 111                                       # Play
wait_for "track/0'" property Metadata
wait_for Playing property PlaybackStatus
wait_for "track/1'" property Metadata             # the first song (2 s) ended
click 127 111                                      # Next
wait_for "track/2'" property Metadata
click 19 111                                       # Previous
wait_for "track/1'" property Metadata
click 100 111                                      # Stop
wait_for Stopped property PlaybackStatus
click 332 7                                        # exit
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then fail "the player did not exit"; fi
wait "$pid" || fail "the player ended with status $?"
cmp pl.dat pl.dat.before || fail "pl.dat changed"
echo "end_to_end: passed"
