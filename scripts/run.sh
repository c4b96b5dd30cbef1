#!/usr/bin/env bash
# Installs what is missing, builds the release flavour and starts the lyrics editor on the demo
# song. The editor works on a copy in the user's data folder, so saving never touches the
# repository's own file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
song="${XDG_DATA_HOME:-$HOME/.local/share}/voxliro/demo.mp3"
if [ ! -f "$song" ]; then
    mkdir -p "$(dirname "$song")"
    cp resources/demo/demo.mp3 "$song"
fi
exec build/release/editor/VOXLIRO_EDITOR "$song"
