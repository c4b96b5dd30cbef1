#!/usr/bin/env bash
# Makes the suite's demo song, resources/demo/demo.mp3: a 36-second tune in C major at 100 beats
# per minute (plucked melody, soft chord pad and bass, light reverb), encoded with lame and given
# its timed Korean lyrics (demo.json: one line every two bars) and ID3v1 tag by liro.
# usage: make-demo.sh [LIRO]   (default: build/release/tools/liro/liro, then liro on the PATH)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
liro=${1:-$root/build/release/tools/liro/liro}
[ -x "$liro" ] || liro=$(command -v liro)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

beat=0.6
rate=44100
# Notes are semitones from A4 (0 is 440 Hz). Each bar: chord root for the bass, the chord's
# three pad notes, then the melody as note:beats ("-" rests).
bars=(
    "-21 -9,-5,-2 -:4"
    "-21 -9,-5,-2 7:1 5:1 3:1 5:1"
    "-24 -12,-9,-5 7:1 7:1 7:2"
    "-28 -16,-12,-9 8:1 7:1 5:1 3:1"
    "-26 -14,-10,-7 5:2 -2:2"
    "-21 -9,-5,-2 7:1 10:1 12:1 10:1"
    "-24 -12,-9,-5 7:2 3:2"
    "-28 -16,-12,-9 5:1 7:1 8:1 7:1"
    "-26 -14,-10,-7 5:4"
    "-28 -16,-12,-9 12:1 12:1 10:1 8:1"
    "-26 -14,-10,-7 10:1 8:1 7:1 5:1"
    "-29 -17,-14,-10 7:1 5:1 3:1 2:1"
    "-24 -12,-9,-5 3:2 0:2"
    "-26 -14,-10,-7 5:1 2:1 -2:2"
    "-21 -9,-5,-2 3:4"
)

n=0
for bar in "${bars[@]}"; do
    read -r bass pad melody <<<"$bar"
    length=$(echo "4 * $beat" | bc -l)
    IFS=, read -r p1 p2 p3 <<<"$pad"
    sox -q -n -r $rate -c 1 "$work/pad.wav" synth "$length" sine "%$p1" sine "%$p2" sine "%$p3" \
        remix - fade t 0.3 "$length" 0.4 gain -22
    sox -q -n -r $rate -c 1 "$work/bass.wav" synth "$length" sine "%$bass" \
        fade t 0.02 "$length" 0.3 gain -14
    notes=()
    for note in $melody; do
        pitch=${note%%:*}
        beats=${note##*:}
        duration=$(echo "$beats * $beat" | bc -l)
        file="$work/note$((${#notes[@]})).wav"
        if [ "$pitch" = "-" ]; then
            sox -q -n -r $rate -c 1 "$file" trim 0 "$duration"
        else
            sox -q -n -r $rate -c 1 "$file" synth "$duration" pluck "%$pitch" \
                fade t 0.005 "$duration" 0.08 gain -8
        fi
        notes+=("$file")
    done
    sox -q "${notes[@]}" "$work/lead.wav"
    sox -q -m "$work/lead.wav" "$work/pad.wav" "$work/bass.wav" "$work/bar$(printf %02d $n).wav"
    n=$((n + 1))
done

total=$(echo "${#bars[@]} * 4 * $beat" | bc -l)
sox -q "$work"/bar*.wav -c 2 "$work/song.wav" reverb 35 50 60 fade t 0 "$total" 1.5 gain -n -1
lame --quiet --noreplaygain -b 96 "$work/song.wav" "$work/demo.mp3"
"$liro" save "$work/demo.mp3" "$here/demo.json" >/dev/null
mkdir -p "$root/resources/demo"
cp "$work/demo.mp3" "$root/resources/demo/demo.mp3"
"$liro" show "$root/resources/demo/demo.mp3" >/dev/null
echo "resources/demo/demo.mp3: $(stat -c %s "$root/resources/demo/demo.mp3") bytes"
