#!/usr/bin/env bash
# Installs what is missing, builds the release flavour and starts the lyrics editor on the demo
# song (or on no file when there is none yet).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
shopt -s nullglob
demo=(resources/demo/*.mp3)
exec build/release/editor/VOXLIRO_EDITOR ${demo[0]:+"${demo[0]}"}
