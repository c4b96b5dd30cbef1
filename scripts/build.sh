#!/usr/bin/env bash
# Configures and builds one flavour of the tree: build.sh DIR [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
# One folder per flavour: building a folder as another type would rebuild everything in it.
want=$(printf '%s\n' "$@" | sed -n 's/^-DCMAKE_BUILD_TYPE=//p' | tail -1)
have=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$dir/CMakeCache.txt" 2>/dev/null || true)
if [ -n "$want" ] && [ -n "$have" ] && [ "$want" != "$have" ]; then
    echo "build.sh: $dir holds a $have build; a $want build needs a folder of its own" >&2
    exit 1
fi
# ccache, when present, keeps rebuilds of unchanged files cheap.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
# ccache takes a compile that reads a precompiled header only with these set (its manual's
# "Precompiled headers"); the suite uses neither __DATE__ nor __TIME__.
if grep -q '^VOX_PRECOMPILE:BOOL=ON$' "$dir/CMakeCache.txt"; then
    export CCACHE_SLOPPINESS=pch_defines,time_macros
fi
cmake --build "$dir" -j"$(nproc)" ${BUILD_TARGET:+--target $BUILD_TARGET}
