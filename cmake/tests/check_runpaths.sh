#!/usr/bin/env bash
# The runtime paths of the programs and libraries: the loader reads an empty entry as the working
# folder, so a library lying there would be loaded. No ELF file of the build tree, the staged
# suite or an installed tree may carry one, and the staged and installed ones no path into the
# build or source tree either.
#   check_runpaths.sh BUILD_DIR SOURCE_DIR   (BUILD_DIR/stage/voxliro staged beforehand)
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
installed=$(mktemp -d)
trap 'rm -rf "$installed"' EXIT
DESTDIR=$installed cmake --install "$build" --prefix /usr >/dev/null
failures=0
checked=0

# check FOLDER SHIPPED: every ELF file below FOLDER with a dynamic section.
check() {
    local file paths entry
    while IFS= read -r -d '' file; do
        [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
        paths=$(readelf -d "$file" 2>/dev/null | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p')
        checked=$((checked + 1))
        [ -n "$paths" ] || continue
        # An entry at either end or between two colons is empty.
        if [[ :$paths: == *::* ]]; then
            echo "empty runpath entry: $file: [$paths]" >&2
            failures=$((failures + 1))
        fi
        if [ "$2" = shipped ]; then
            IFS=: read -ra entries <<<"$paths"
            for entry in "${entries[@]}"; do
                if [[ $entry == "$build"* || $entry == "$source"* ]]; then
                    echo "build-tree runpath: $file: [$paths]" >&2
                    failures=$((failures + 1))
                fi
            done
        fi
    done < <(find "$1" \( -path "$build/stage" -o -name CMakeFiles \) -prune -o -type f \
        \( -perm -u+x -o -name '*.so*' \) -print0)
}
check "$build" build
check "$build/stage/voxliro" shipped
check "$installed" shipped
[ "$failures" -eq 0 ] || exit 1
echo "runpaths: $checked ELF files, no empty entry, none shipped into the build tree"
