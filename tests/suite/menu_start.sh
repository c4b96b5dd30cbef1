#!/usr/bin/env bash
# An installed player as the desktop starts it, from a working folder that is not its own, in a
# throwaway home: its menu entry's command plays the installed demo song with its lyrics page;
# the window's class, the entry's StartupWMClass and the media interface's DesktopEntry agree;
# then, under a plain window manager, xdg-open on a song starts the player on that song. The
# installation is left as it was; the player's files went to the user's folders.
# Usage (under tests/with_x_server.sh and dbus-run-session):
#   menu_start.sh DESKTOP_ENTRY SONG [SCREENSHOT.png]
set -euo pipefail
entry=$(realpath "$1")
song=$(realpath "$2")
shot=${3:-}
work=$(mktemp -d)
player=
wm=
cleanup() {
    [ -z "$player" ] || kill "$player" 2>/dev/null || true
    [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "menu_start: $*" >&2
    exit 1
}

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
    XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$work/elsewhere"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The entry's own applications folder goes first, so that xdg-open finds it by its id.
applications=$(dirname "$entry")
export XDG_DATA_DIRS=$(dirname "$applications"):/usr/local/share:/usr/share
export VOXLIRO_OUTPUT=null VOXLIRO_CLOCK=realtime
unset QT_QPA_PLATFORM DESKTOP_SESSION XDG_CURRENT_DESKTOP

key() { sed -n "s/^$1=//p" "$entry" | head -1; }
id=$(basename "$entry" .desktop)
# The installation's files, to see that nothing was written among them.
program=$(key TryExec)
installation=$(dirname "$(dirname "$program")")
listing() { find "$installation" -newer "$work/stamp" -not -type d 2>/dev/null | sort; }
touch "$work/stamp"
sleep 1

mpris=(--session --dest org.mpris.MediaPlayer2.voxliro --object-path /org/mpris/MediaPlayer2)
property() {
    gdbus call "${mpris[@]}" --method org.freedesktop.DBus.Properties.Get "$1" "$2"
}
wait_for() {
    local text=$1 said=
    shift
    for _ in $(seq 150); do
        said=$("$@" 2>/dev/null || true)
        [[ $said == *"$text"* ]] && return 0
        sleep 0.1
    done
    fail "never saw '$text' from $*: $said${opened:+ (xdg-open: $(cat "$opened"))}"
}
quit() {
    gdbus call "${mpris[@]}" --method org.mpris.MediaPlayer2.Quit >/dev/null
    for _ in $(seq 100); do
        kill -0 "$player" 2>/dev/null || break
        sleep 0.1
    done
    ! kill -0 "$player" 2>/dev/null || fail "the player did not quit"
    wait "$player" || fail "the player ended with status $?"
    player=
}

# From the menu: the entry's command without its field codes, as a launcher runs it with no file.
exec_line=$(key Exec)
[[ $exec_line != \"* ]] || fail "Exec quotes the program: $exec_line"
read -ra command <<<"${exec_line//%[fFuU]/}"
(cd "$work/elsewhere" && exec "${command[@]}") &
player=$!
wait_for Stopped property org.mpris.MediaPlayer2.Player PlaybackStatus
gdbus call "${mpris[@]}" --method org.mpris.MediaPlayer2.Player.Play >/dev/null
wait_for Playing property org.mpris.MediaPlayer2.Player PlaybackStatus
wait_for "demo.mp3" property org.mpris.MediaPlayer2.Player Metadata
# The first line is sung 2.4 s in: the media interface says it and the page shows it.
wait_for "봄바람" property org.mpris.MediaPlayer2.Player Metadata
page=$XDG_CACHE_HOME/voxliro/page.htm
wait_for "봄바람" bash -c "iconv -f CP949 -t UTF-8 '$page'"

window=$(xdotool search --name '^VOXLIRO PLAYER$' | head -1)
[ -n "$window" ] || fail "no player window"
class=$(xprop -id "$window" WM_CLASS)
[[ $class == *"\"$(key StartupWMClass)\""* ]] ||
    fail "StartupWMClass=$(key StartupWMClass) is not the window's class: $class"
wait_for "'$id'" property org.mpris.MediaPlayer2 DesktopEntry
if [ -n "$shot" ]; then
    sleep 1
    import -window root "$shot"
fi
quit
grep -q "demo.mp3" "$XDG_DATA_HOME/voxliro-player/pl.dat" ||
    fail "the user's playlist is not in their data folder"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the player wrote into its working folder"

# From a file manager or a script outside the big desktops: xdg-open, under a plain window
# manager, with the player as the user's choice for MP3 files.
if command -v openbox >/dev/null && command -v xdg-open >/dev/null; then
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    xdg-mime default "$id.desktop" audio/mpeg
    mkdir -p "$work/My Songs"
    cp "$song" "$work/My Songs/a song.mp3"
    # xdg-open runs the entry's command and waits for it: the player, whose media interface
    # then names the song.
    (cd "$work/elsewhere" && exec xdg-open "$work/My Songs/a song.mp3") >"$work/opened" 2>&1 &
    player=$!
    opened=$work/opened wait_for "a%20song.mp3" property org.mpris.MediaPlayer2.Player Metadata
    wait_for Playing property org.mpris.MediaPlayer2.Player PlaybackStatus
    quit
fi

changed=$(listing)
[ -z "$changed" ] || fail "written into the installation: $changed"
echo "menu_start: $id played the demo with its lyrics from $work/elsewhere, and opened a song"
