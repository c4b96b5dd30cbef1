#!/usr/bin/env bash
# Regenerates the generated art from the sources in this folder and resources/editor/icons: the
# editor's LED glyph strips and row-height bitmap (make_bitmaps.py), its icons at 1x, 2x and 3x and
# its desktop icon PNGs; the player's SVG sources (make_player_art.py), its bitmaps at 1x and 2x,
# its button icons at 1x, 2x and 3x, the pictures of its lyrics skins (from art/skins) and its
# desktop icon PNGs.
# Same inputs give the same bytes.
#   tools/art/make_art.sh [--sheet OUT.png]   (--sheet also draws a contact sheet for inspection)
set -euo pipefail
cd "$(dirname "$0")/../.."
res=resources/editor

python3 tools/art/make_bitmaps.py "$res/bitmaps"

build=${ART_BUILD_DIR:-build/art}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOX_BENCH=OFF >/dev/null
cmake --build "$build" --target art_render >/dev/null
render() { QT_QPA_PLATFORM=offscreen "$build/tools/art/art_render" "$@" 2>/dev/null; }

# Small sizes use the icon redrawn on a 16-pixel grid; larger ones the full drawing.
for size in 16 22 24 32 48 64 128 256; do
    svg=$res/icons/128.svg
    [ "$size" -lt 32 ] && svg=$res/icons/128-small.svg
    mkdir -p "$res/hicolor/${size}x${size}/apps"
    render png "$svg" "$size" "$res/hicolor/${size}x${size}/apps/voxliro-editor.png"
done

render icons "$res"
render check "$res"

player=resources/player
python3 tools/art/make_player_art.py "$player"
render bitmaps "$player"
render skin-pictures "$player"
render icons "$player"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$player/hicolor/${size}x${size}/apps"
    render png "$player/icons/129.svg" "$size" "$player/hicolor/${size}x${size}/apps/voxliro.png"
done
render check-player "$player"
if [ "${1:-}" = "--sheet" ]; then
    render sheet "$res" "$2"
fi

# The installer's picture and the installer's and uninstaller's icons.
python3 tools/art/make_setup_art.py resources
