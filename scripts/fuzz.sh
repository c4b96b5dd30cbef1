#!/usr/bin/env bash
# Runs each libFuzzer target for SECONDS on its corpus, as many side by side as there are cores
# (each target runs on one core for the whole of its time, so running them together shortens
# nothing but the wait):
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

# One target's run; its report goes to its log, printed once it ends.
run() {
    local target=$1
    shift
    mkdir -p "$work/$target"
    cp "$@" "$work/$target/"
    if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/$target-" "$work/$target" >"$work/$target.log" 2>&1; then
        tail -n 40 "$work/$target.log"
        echo "fuzz: $target failed; the input is in $artifacts" >&2
        return 1
    fi
    echo "fuzz: $target for ${seconds}s: $(grep -E '^Done [0-9]+ runs' "$work/$target.log" ||
        tail -n 1 "$work/$target.log")"
}

slots=$(nproc)
failed=0
running=0
# Starts a run once a core is free; a failed run fails the whole after the others end.
start() {
    if [ "$running" -ge "$slots" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
    run "$@" &
    running=$((running + 1))
}

start fuzz_parse_markup fuzz/seeds/markup/*
start fuzz_read_tail tests/fixtures/*.mp3 fuzz/seeds/tail/*
start fuzz_id3v2 tests/fixtures/id3v2*.mp3 fuzz/seeds/id3v2/*
start fuzz_lrc fuzz/seeds/lrc/*
start fuzz_playlist fuzz/seeds/playlist/*
start fuzz_line_text fuzz/seeds/line_text/*
start fuzz_tag_limit fuzz/seeds/tag_limit/* resources/player/Skins/*.htm
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
exit "$failed"
