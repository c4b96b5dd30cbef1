#!/usr/bin/env bash
# clang-tidy with the project's .clang-tidy over our sources (tests, benchmarks and fuzz targets
# apart), on the compile commands of a configured build folder; any finding fails.
# Usage: scripts/tidy.sh [BUILD_FOLDER]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy)
mapfile -t files < <(git ls-files '*.cpp' | grep -v -e '/tests/' -e '^tests/' -e '^bench/' -e '^fuzz/' \
    -e '^cmake/' | sed "s|^|$PWD/|")
"$tidy" -p "$build" -j "$(nproc)" -quiet "${files[@]}" >"$build/tidy.log" 2>&1 || {
    grep -E "(warning|error): " "$build/tidy.log" | sort -u
    echo "clang-tidy found the above (full log: $build/tidy.log)"
    exit 1
}
echo "clang-tidy: ${#files[@]} files, no finding"
