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
# One continuous 440 Hz tone of 2 s cut into two files at 1.013 s (not on an MPEG frame's edge),
# each with lame's Info frame (its delay and padding): played one after the other without a gap,
# they are the whole tone again.
sox -n -r 44100 -c 2 -b 16 "$work/whole.wav" synth 2.0 sine 440 vol 0.5
sox "$work/whole.wav" "$work/first.wav" trim 0 44673s
sox "$work/whole.wav" "$work/second.wav" trim 44673s
lame --quiet -b 128 "$work/first.wav" gapless-1.mp3
lame --quiet -b 128 "$work/second.wav" gapless-2.mp3
