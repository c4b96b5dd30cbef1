#!/usr/bin/env bash
# Installs what is missing, builds the release flavour (the folder and build type that test.sh
# builds, so running one after the other rebuilds nothing), stages the suite as its download
# holds it and starts the player there, its working folder, on the demo song: a file named on its
# command line joins its playlist and plays.
# The editor is one click away (the player's editor button). `run.sh editor` starts the editor
# alone on a copy of the demo song in the user's data folder, so that saving never touches the
# repository's own file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release
root=$PWD

if [ "${1:-}" = editor ]; then
    song="${XDG_DATA_HOME:-$HOME/.local/share}/voxliro/demo.mp3"
    if [ ! -f "$song" ]; then
        mkdir -p "$(dirname "$song")"
        cp resources/demo/demo.mp3 "$song"
    fi
    exec build/release/editor/VOXLIRO_EDITOR "$song"
fi

cmake --build build/release --target stage >/dev/null
folder=$root/build/release/stage/voxliro
cd "$folder"
# A list the user made in an earlier run is kept, and the demo song joins it only where it is not
# there yet, so that runs do not pile up copies of it.
if [ ! -f pl.dat ] || ! grep -qF "<path>$folder/demo.mp3</path>" pl.dat; then
    exec ./VOXLIRO "$folder/demo.mp3"
fi
# The list already holds it: Play is pressed through the desktop media interface once the player
# is on the session bus (without a bus the user presses Play).
./VOXLIRO &
player=$!
if command -v dbus-send >/dev/null; then
    for _ in $(seq 50); do
        if dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.voxliro \
            /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Player.Play >/dev/null 2>&1; then
            break
        fi
        sleep 0.2
    done
fi
wait "$player"
