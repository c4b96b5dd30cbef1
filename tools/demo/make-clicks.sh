#!/usr/bin/env bash
# Makes the editor's calibration clicks, resources/editor/sounds/clicks.mp3: eight short wooden
# clicks (a 1.2 kHz tone dying away in 40 ms) 750 ms apart, the first at 1.000 s, in 7.5 s of
# sound; the reaction calibration (editor/ReactionMeter.h) expects them at exactly these times.
# usage: make-clicks.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sox -n -r 44100 -c 1 "$work/click.wav" synth 0.04 sine 1200 fade q 0 0.04 0.036 vol 0.8
sox "$work/click.wav" "$work/period.wav" pad 0 0.71
sox "$work/period.wav" "$work/clicks.wav" repeat 7 pad 1.0 0.5
mkdir -p "$root/resources/editor/sounds"
lame --quiet -b 64 "$work/clicks.wav" "$root/resources/editor/sounds/clicks.mp3"
