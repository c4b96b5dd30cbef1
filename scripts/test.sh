#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: format check, the release build's
# tests, the same tests under AddressSanitizer + UndefinedBehaviorSanitizer, and a short fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

echo "== format"
git ls-files '*.cpp' '*.h' | xargs -r clang-format --dry-run --Werror

export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

echo "== release build and tests"
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build/release -j2

echo "== sanitizer build and tests"
scripts/build.sh build/asan -DCMAKE_BUILD_TYPE=Debug -DVOX_SANITIZE=ON -DVOX_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/asan -j2

if [ -f fuzz/CMakeLists.txt ]; then
    echo "== fuzzing (short run; see README for longer ones)"
    BUILD_TARGET=fuzzers scripts/build.sh build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DVOX_FUZZ=ON -DVOX_BENCH=OFF
    scripts/fuzz.sh build/fuzz "${FUZZ_SECONDS:-30}"
fi

# Reaching this line means every step above passed (set -e).
count() { ctest --test-dir "$1" -N | awk '/Total Tests:/ {print $3}'; }
echo "summary: $(($(count build/release) + $(count build/asan))) passed, 0 failed"
