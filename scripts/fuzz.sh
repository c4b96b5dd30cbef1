#!/usr/bin/env bash
# Runs each libFuzzer target for SECONDS on its corpus:
#   scripts/fuzz.sh BUILD_DIR [SECONDS]
# BUILD_DIR is a clang build with -DVOX_FUZZ=ON whose `fuzzers` target is built. A target's
# corpus, BUILD_DIR/fuzz/corpus/TARGET, starts from the seeds kept in the repository and keeps
# what each run finds for the next one; inputs that crash are kept in BUILD_DIR/fuzz/artifacts/
# (add them, or a minimised corpus, to fuzz/seeds/ so that every checkout starts from them).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=${2:-30}
work="$build/fuzz/corpus"
artifacts="$build/fuzz/artifacts"
mkdir -p "$artifacts"

run() {
    local target=$1
    shift
    mkdir -p "$work/$target"
    cp "$@" "$work/$target/"
    echo "fuzz: $target for ${seconds}s"
    if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/$target-" "$work/$target" >"$work/$target.log" 2>&1; then
        tail -n 40 "$work/$target.log"
        echo "fuzz: $target failed; the input is in $artifacts" >&2
        return 1
    fi
    grep -E '^Done [0-9]+ runs' "$work/$target.log" || tail -n 1 "$work/$target.log"
}

run fuzz_parse_markup fuzz/seeds/markup/*
run fuzz_read_tail tests/fixtures/*.mp3 fuzz/seeds/tail/*
run fuzz_id3v2 tests/fixtures/id3v2*.mp3 fuzz/seeds/id3v2/*
run fuzz_lrc fuzz/seeds/lrc/*
run fuzz_playlist fuzz/seeds/playlist/*
run fuzz_line_text fuzz/seeds/line_text/*
run fuzz_tag_limit fuzz/seeds/tag_limit/* resources/player/Skins/*.htm
