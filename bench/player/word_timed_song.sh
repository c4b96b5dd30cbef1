#!/usr/bin/env bash
# Makes a copy of a song whose every line is timed word by word, for the karaoke benchmarks: the
# song's lines (liro export-lrc) with word stamps spread evenly from each line's start to the
# next line's (at most 4 s), imported back with liro import-lrc.
#   word_timed_song.sh LIRO SONG.mp3 OUT.mp3
set -euo pipefail
liro=$1 song=$2 out=$3
cp "$song" "$out"
lrc=$(mktemp --suffix=.lrc)
trap 'rm -f "$lrc"' EXIT
"$liro" export-lrc "$song" | awk '
    function ms(stamp,    m, s) { split(stamp, m, ":"); return (m[1] * 60 + m[2]) * 1000 }
    function clock(t) { return sprintf("%02d:%05.2f", int(t / 60000), (t % 60000) / 1000) }
    /^\[[0-9]+:[0-9.]+\]/ {
        n++; start[n] = ms(substr($0, 2, index($0, "]") - 2)); text[n] = substr($0, index($0, "]") + 1)
        next
    }
    { print }
    END {
        for (i = 1; i <= n; ++i) {
            end = i < n ? start[i + 1] : start[i] + 4000
            if (end - start[i] > 4000) end = start[i] + 4000
            words = split(text[i], w, " ")
            line = "[" clock(start[i]) "]"
            for (k = 1; k <= words; ++k)
                line = line "<" clock(start[i] + (end - start[i]) * (k - 1) / words) ">" w[k] (k < words ? " " : "")
            print line "<" clock(end) ">"
        }
    }' > "$lrc"
"$liro" import-lrc "$out" "$lrc" >/dev/null
