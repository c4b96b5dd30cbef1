#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: format check, the Release build's tests
# (warnings are errors, as users and packagers build; with them the Debian package is built,
# checked by lintian, installed, used and purged), clang-tidy over our sources (beside those tests),
# the same tests under AddressSanitizer + UndefinedBehaviorSanitizer, the threaded parts (engine,
# playback, the player's spectrum and playback control) under ThreadSanitizer, and a short fuzz
# run. The last line counts the tests that ran.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

echo "== format"
git ls-files '*.cpp' '*.h' | xargs -r clang-format --dry-run --Werror

export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

ran=0
# ctest with the given arguments; adds the number of tests it ran to $ran.
run_tests() {
    local log
    log=$(mktemp)
    ctest "$@" | tee "$log"
    ran=$((ran + $(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$log")))
    rm -f "$log"
}

# Work that runs beside the tests, at the lowest priority, so that it takes the cores the tests
# leave idle (many wait on windows, timers and other programs; the Debian package's build ends in
# steps that use one core) while the tests keep the first call on them. Each runs in a process
# group of its own (job control on while it starts), so that a failure anywhere ends all of it;
# not in a session of its own, where the scheduler would share the cores between the sessions
# whatever their priority. `finish NAME` waits for one, prints what it wrote, and fails if it
# failed.
declare -A beside_pids=()
beside() {
    local name=$1
    shift
    set -m
    nice -n 19 "$@" >"build/$name.log" 2>&1 &
    set +m
    beside_pids[$name]=$!
}
finish() {
    local status=0
    wait "${beside_pids[$1]}" || status=$?
    unset "beside_pids[$1]"
    cat "build/$1.log"
    return "$status"
}
trap 'for pid in "${beside_pids[@]}"; do kill -- -"$pid" 2>/dev/null || true; done' EXIT

echo "== release build and tests (the Debian package too: built, installed, used and purged)"
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DVOX_PACKAGE_TEST=ON
beside tidy scripts/tidy.sh build/release
run_tests --test-dir build/release -j"$(nproc)"

echo "== clang-tidy on our sources (.clang-tidy)"
finish tidy

# The sanitizer builds keep line tables only (-g1): reports still name files and lines, and
# compiling takes a third less time than with full debug information. They read Qt's common
# headers from one precompiled header (VOX_PRECOMPILE, cmake/Precompile.cmake); the Release build
# above compiles every file on its own includes. The ThreadSanitizer and fuzzing builds run beside
# the AddressSanitizer tests.
echo "== address sanitizer build and tests"
scripts/build.sh build/asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g1 \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVOX_SANITIZE=ON -DVOX_BENCH=OFF -DVOX_PRECOMPILE=ON
beside tsan-build env BUILD_TARGET="engine_tests playback_test_previewplayer \
    player_test_spectrumengine player_test_playersession player_test_mediaplayer2 \
    editor_test_waveformstrip" scripts/build.sh build/tsan \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1" -DVOX_TSAN=ON -DVOX_BENCH=OFF -DVOX_PRECOMPILE=ON
if [ -f fuzz/CMakeLists.txt ]; then
    beside fuzz-build env BUILD_TARGET=fuzzers scripts/build.sh build/fuzz \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DVOX_FUZZ=ON -DVOX_BENCH=OFF
fi
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_tests --test-dir build/asan -j"$(nproc)"

# die_after_fork=0: the media-controls test starts a private bus daemon (fork, then exec at once)
# after Qt's threads exist, which ThreadSanitizer would otherwise refuse.
echo "== thread sanitizer build and tests (engine, playback, the spectrum, the playback control,"
echo "   the waveform made off the window thread)"
finish tsan-build
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$PWD/scripts/tsan.supp \
    run_tests --test-dir build/tsan -L threads -j"$(nproc)"

if [ -f fuzz/CMakeLists.txt ]; then
    echo "== fuzzing (short run; see README for longer ones)"
    finish fuzz-build
    scripts/fuzz.sh build/fuzz "${FUZZ_SECONDS:-30}"
fi

# Reaching this line means every step above passed (set -e).
echo "summary: $ran passed, 0 failed"
