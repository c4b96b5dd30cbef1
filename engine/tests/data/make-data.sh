#!/usr/bin/env bash
# Makes the engine tests' audio (committed; run again only to change it): a 2-second 440 Hz tone
# at half of full scale, 44.1 kHz stereo 128 kbit/s CBR with an Info frame; 1.5 seconds of 1 kHz,
# 22.05 kHz mono VBR; the same mono audio at 64 kbit/s without an Info frame (length by scan).
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -n -r 44100 -c 2 -b 16 "$work/tone.wav" synth 2.0 sine 440 vol 0.5
lame --quiet -b 128 "$work/tone.wav" tone.mp3
sox -n -r 22050 -c 1 -b 16 "$work/mono.wav" synth 1.5 sine 1000 vol 0.5
lame --quiet -V 6 "$work/mono.wav" mono_vbr.mp3
lame --quiet -t -b 64 "$work/mono.wav" noinfo.mp3
