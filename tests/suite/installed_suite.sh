#!/usr/bin/env bash
# The suite as a user gets it: the staged installer run in a throwaway home, reached through a
# symbolic link, on a real X server, driven by key presses; installed again over a playlist the
# user made; each menu entry's command started; then the uninstaller run from the installation
# folder while the player and the editor are open. Afterwards nothing the installer made remains
# and the user's own files are untouched.
# Usage (under an X server and a session bus): installed_suite.sh STAGED_FOLDER
set -euo pipefail
stage=$(realpath "$1")
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# The home is a link, as on systems whose /home is one.
mkdir "$work/real-home"
ln -s "$work/real-home" "$work/home"
export HOME=$work/home VOXLIRO_SYSTEM_WIDE=0
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
# A runtime folder of its own: the programs' one-instance locks live there, and a player the same
# user has open elsewhere must not stand in for the one under test.
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset XDG_DATA_DIRS XDG_CONFIG_DIRS
export QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME" "$HOME/Desktop" "$HOME/Templates" "$HOME/Music"
printf 'XDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_TEMPLATES_DIR="$HOME/Templates"\n' \
    >"$XDG_CONFIG_HOME/user-dirs.dirs"
echo "the user's" >"$HOME/Music/song.mp3"
# The home's files, but for what programs keep for themselves (settings, caches, state).
files() {
    (cd "$HOME" && find . -type f | sort |
        grep -v -e '^./.config/' -e '^./.cache/' -e '^./.local/state/' || true)
}
before=$(files)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# The id of the newest visible window whose title or class matches, waiting up to 20 s.
window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible "$@" 2>/dev/null | sort -n | tail -1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    return 1
}
# press KEY SEARCH...: focuses the newest window matching the search (there is no window manager
# to activate it) and presses the key in it; fails when no such window comes up.
press() {
    local key=$1 id
    shift
    id=$(window "$@") || return 1
    xdotool windowfocus "$id" 2>/dev/null || true
    sleep 0.3
    xdotool key "$key"
}
gone() {
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.2
    done
    return 1
}
# A desktop entry's key; our entries name one absolute path, quoted only when it needs quotes,
# which this home's does not.
entry() {
    sed -n "s/^$2=//p" "$1" | head -1
}
run_entry() {
    local exec folder
    exec=$(entry "$1" Exec)
    folder=$(entry "$1" Path)
    exec=${exec% %[fF]} # started without files, as from the menu
    (cd "$folder" && exec "$exec") &
    started=$!
}

# Install: accept the licence with the default button, wait for the end (the file named by
# $1 appears), press OK.
install_suite() {
    (cd "$stage" && exec ./VOXLIRO_INSTALL) &
    installer=$!
    press Return --name '^사용권 계약$' || fail "no licence page"
    for _ in $(seq 150); do
        [ -f "$1" ] && break
        sleep 0.2
    done
    sleep 1
    press Return --class '^VOXLIRO_INSTALL$' || fail "no installer window"
    gone "$installer" || fail "the installer did not end on OK"
}
install=$XDG_DATA_HOME/voxliro
menu=$XDG_DATA_HOME/applications/voxliro
install_suite "$menu/Uninstall(삭제).desktop"
for f in VOXLIRO VOXLIRO_EDITOR VOXLIRO_UNINSTALL libxaudio.so demo.mp3; do
    [ -e "$install/$f" ] || fail "$f not installed"
done
[ "$(cat "$install/pl.dat")" = "$(printf '<name>demo</name>\r\n<path>%s/demo.mp3</path>\r' "$install")" ] ||
    fail "pl.dat is not the demo list: $(cat -A "$install/pl.dat")"
while IFS= read -r skin; do
    skin=${skin%$'\r'}
    [ -z "$skin" ] || [ -f "$install/$skin" ] || fail "skin file $skin not installed"
done < <(cat "$stage/skin.dat" 2>/dev/null)
for e in "$HOME/Desktop/VOXLIRO.desktop" "$menu/VOXLIRO.desktop" "$menu/VOXLIRO 편집기.desktop" \
    "$menu/Uninstall(삭제).desktop"; do
    [ -f "$e" ] || fail "no entry $e"
    desktop-file-validate "$e" || fail "invalid entry $e"
done

# Installed again over the user's own playlist: the demo list again, the user's kept beside it.
printf '<name>mine</name>\r\n<path>%s</path>\r\n' "$HOME/Music/song.mp3" >"$install/pl.dat"
mine=$(cat "$install/pl.dat")
install_suite "$install/pl.dat.bak"
[ "$(cat "$install/pl.dat.bak")" = "$mine" ] || fail "the user's playlist was not kept"
grep -q '^<name>demo</name>' "$install/pl.dat" || fail "the reinstall did not write the demo list"

# The player from the desktop entry: it comes up and plays the demo song.
run_entry "$HOME/Desktop/VOXLIRO.desktop"
player=$started
window --name '^VOXLIRO PLAYER$' >/dev/null || fail "the player did not come up"
mpris=(--session --print-reply --dest=org.mpris.MediaPlayer2.voxliro /org/mpris/MediaPlayer2)
for _ in $(seq 50); do
    dbus-send "${mpris[@]}" org.mpris.MediaPlayer2.Player.Play >/dev/null 2>&1 && break
    sleep 0.2
done
status=""
for _ in $(seq 50); do
    status=$(dbus-send "${mpris[@]}" org.freedesktop.DBus.Properties.Get \
        string:org.mpris.MediaPlayer2.Player string:PlaybackStatus 2>/dev/null || true)
    [[ $status == *Playing* ]] && break
    sleep 0.2
done
[[ $status == *Playing* ]] || fail "the player does not play the demo: $status"
# The desktop matches the window, its entry and the media controls: the class is the entry's
# StartupWMClass, the media interface names the menu entry's id.
class=$(xprop -id "$(window --name '^VOXLIRO PLAYER$')" WM_CLASS)
[[ $class == *"\"$(entry "$menu/VOXLIRO.desktop" StartupWMClass)\""* ]] ||
    fail "StartupWMClass is not the window's class: $class"
desktop_entry=$(dbus-send "${mpris[@]}" org.freedesktop.DBus.Properties.Get \
    string:org.mpris.MediaPlayer2 string:DesktopEntry)
[[ $desktop_entry == *'"voxliro-VOXLIRO"'* ]] || fail "the media interface names $desktop_entry"
# A song opened with xdg-open (no desktop environment; the player the user's choice for MP3
# files) reaches the running player through the menu entry's command.
cp "$install/demo.mp3" "$work/opened.mp3"
xdg-mime default voxliro-VOXLIRO.desktop audio/mpeg
XDG_CURRENT_DESKTOP= xdg-open "$work/opened.mp3" || fail "xdg-open failed with status $?"
for _ in $(seq 50); do
    metadata=$(dbus-send "${mpris[@]}" org.freedesktop.DBus.Properties.Get \
        string:org.mpris.MediaPlayer2.Player string:Metadata 2>/dev/null || true)
    [[ $metadata == *opened.mp3* ]] && break
    sleep 0.2
done
[[ $metadata == *opened.mp3* ]] || fail "xdg-open did not reach the player: $metadata"

# The editor from the menu entry.
run_entry "$menu/VOXLIRO 편집기.desktop"
editor=$started
window --name '^VOXLIRO EDITOR' >/dev/null || fail "the editor did not come up"

# The uninstaller from the menu, with both open: they close, the question is answered yes.
run_entry "$menu/Uninstall(삭제).desktop"
uninstaller=$started
press Return --name '^VOXLIRO_UNINSTALL$' || fail "no question"
gone "$player" || fail "the player was not closed"
gone "$editor" || fail "the editor was not closed"
sleep 1
press Return --name '^VOXLIRO_UNINSTALL$' || fail "no final message"
gone "$uninstaller" || fail "the uninstaller did not end"
# The second stage runs from its folder in the cache, ends silently and takes its copy away.
stage="$HOME/.cache/voxliro-uninstall"
for _ in $(seq 100); do
    pgrep -f "^$stage/VOXLIRO_UNINSTALL" >/dev/null || break
    sleep 0.2
done
[ ! -e "$stage" ] || fail "the second stage left $stage"

# Left besides: the desktop's menu cache (refreshed, not ours).
after=$(files | grep -v -e '^./.local/share/applications/mimeinfo.cache$' || true)
[ "$after" = "$before" ] || fail "left behind: $(diff <(echo "$before") <(echo "$after"))"
[ ! -e "$install" ] || fail "the installation folder remains"
[ ! -e "$menu" ] || fail "the menu folder remains"
[ "$(cat "$HOME/Music/song.mp3")" = "the user's" ] || fail "the user's file changed"
echo "installed suite: installed, started, removed"
