#!/usr/bin/env python3
"""Writes the editor's bitmaps as indexed PNGs, byte for byte the same on every run.

  133      21 x 18, all white: the timing list's row-height image (white is its transparent colour)
  145      312 x 34, twelve 26 x 34 LED glyphs for the current-time display
  147      156 x 17, twelve 13 x 17 LED glyphs for the length display
  145@2x, 147@2x   the same strips drawn at twice the size for high-density screens

Glyph order: the digits 0 to 9, then the blank glyph (all segments unlit), then the minus sign
(middle segment only). Each strip holds 16 colours: the panel, seven steps from the panel to an
unlit segment and eight steps from the panel to a lit one, so edges stay smooth at 4 bits.

Usage: make_bitmaps.py [--check] [folder]   (default: resources/editor/bitmaps of this tree)
With --check nothing is written; the exit status says whether the folder's files are current.
"""

import filecmp
import os
import struct
import sys
import tempfile
import zlib

PANEL = (0x17, 0x1A, 0x33)
UNLIT = (0x2C, 0x31, 0x5E)
LIT = (0x7D, 0xF5, 0xD2)

UNLIT_STEPS = 7
LIT_STEPS = 8

# Segments a to g as in the usual seven-segment naming: a top, b upper right, c lower right,
# d bottom, e lower left, f upper left, g middle.
GLYPHS = [
    "abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg",
    "", "g",
]

# Per cell size: digit box (left, top, right, bottom), segment thickness, gap between
# segments, slant (x shift per unit of height above the centre). Chosen per size so the
# small strip keeps whole-pixel strokes.
GEOMETRY = {
    (26, 34): dict(box=(6.0, 3.0, 21.0, 31.0), thick=3.4, gap=0.7, slant=0.09),
    (13, 17): dict(box=(3.0, 1.5, 11.0, 15.5), thick=1.9, gap=0.35, slant=0.09),
}

SUPERSAMPLE = 8


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, palette, rows, depth):
    """Writes an indexed PNG; rows are lists of palette indices."""
    per_byte = 8 // depth
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter type None
        for start in range(0, width, per_byte):
            byte = 0
            for k in range(per_byte):
                index = row[start + k] if start + k < width else 0
                byte |= index << (8 - depth * (k + 1))
            raw.append(byte)
    data = b"\x89PNG\r\n\x1a\n"
    data += png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, 3, 0, 0, 0))
    data += png_chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    data += png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += png_chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def led_palette():
    palette = [PANEL]
    palette += [mix(PANEL, UNLIT, (k + 1) / UNLIT_STEPS) for k in range(UNLIT_STEPS)]
    palette += [mix(PANEL, LIT, (k + 1) / LIT_STEPS) for k in range(LIT_STEPS)]
    return palette


def segment_polygons(geo):
    """Hexagonal segments in cell coordinates, before the slant."""
    left, top, right, bottom = geo["box"]
    t, g = geo["thick"], geo["gap"]
    h = t / 2
    mid = (top + bottom) / 2

    def horizontal(yc):
        x0, x1 = left + h + g, right - h - g
        return [(x0, yc), (x0 + h, yc - h), (x1 - h, yc - h), (x1, yc), (x1 - h, yc + h), (x0 + h, yc + h)]

    def vertical(xc, y0, y1):
        y0, y1 = y0 + g, y1 - g
        return [(xc, y0), (xc + h, y0 + h), (xc + h, y1 - h), (xc, y1), (xc - h, y1 - h), (xc - h, y0 + h)]

    return {
        "a": horizontal(top + h),
        "g": horizontal(mid),
        "d": horizontal(bottom - h),
        "f": vertical(left + h, top + h, mid),
        "b": vertical(right - h, top + h, mid),
        "e": vertical(left + h, mid, bottom - h),
        "c": vertical(right - h, mid, bottom - h),
    }


def slanted(polygon, geo):
    _, top, _, bottom = geo["box"]
    centre = (top + bottom) / 2
    return [(x + (centre - y) * geo["slant"], y) for x, y in polygon]


def inside(polygon, x, y):
    result = False
    j = len(polygon) - 1
    for i in range(len(polygon)):
        xi, yi = polygon[i]
        xj, yj = polygon[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def coverage(polygon, px, py, scale):
    """Share of pixel (px, py) covered by the polygon, with the cell drawn at the given scale."""
    hits = 0
    for sy in range(SUPERSAMPLE):
        for sx in range(SUPERSAMPLE):
            x = (px + (sx + 0.5) / SUPERSAMPLE) / scale
            y = (py + (sy + 0.5) / SUPERSAMPLE) / scale
            if inside(polygon, x, y):
                hits += 1
    return hits / (SUPERSAMPLE * SUPERSAMPLE)


def glyph_strip(cell, scale):
    geo = GEOMETRY[cell]
    polygons = {name: slanted(poly, geo) for name, poly in segment_polygons(geo).items()}
    width, height = cell[0] * scale, cell[1] * scale
    # One cell's coverage per segment, computed once and reused for every glyph.
    cover = {}
    for name, poly in polygons.items():
        xs = [p[0] for p in poly]
        ys = [p[1] for p in poly]
        x0, x1 = int(min(xs) * scale), int(max(xs) * scale) + 1
        y0, y1 = int(min(ys) * scale), int(max(ys) * scale) + 1
        for py in range(max(0, y0), min(height, y1)):
            for px in range(max(0, x0), min(width, x1)):
                c = coverage(poly, px, py, scale)
                if c > 0:
                    cover[(name, px, py)] = c
    rows = [[0] * (width * len(GLYPHS)) for _ in range(height)]
    for index, lit in enumerate(GLYPHS):
        for (name, px, py), c in cover.items():
            if name in lit:
                value = 1 + UNLIT_STEPS + max(0, round(c * LIT_STEPS) - 1) if c >= 0.5 / LIT_STEPS else 0
            else:
                value = max(0, round(c * UNLIT_STEPS)) if c >= 0.5 / UNLIT_STEPS else 0
            x = index * width + px
            rows[py][x] = max(rows[py][x], value) if value else rows[py][x]
    return width * len(GLYPHS), height, rows


def write_all(out):
    os.makedirs(out, exist_ok=True)
    names = ["133.png"]
    write_png(os.path.join(out, "133.png"), 21, 18, [(255, 255, 255), (255, 255, 255)], [[0] * 21] * 18, 1)

    palette = led_palette()
    for number, cell in (("145", (26, 34)), ("147", (13, 17))):
        for scale, suffix in ((1, ""), (2, "@2x")):
            width, height, rows = glyph_strip(cell, scale)
            names.append(number + suffix + ".png")
            write_png(os.path.join(out, names[-1]), width, height, palette, rows, 4)
    return names


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    here = os.path.dirname(os.path.abspath(__file__))
    out = args[0] if args else os.path.join(here, "..", "..", "resources", "editor", "bitmaps")
    if not check:
        write_all(out)
        return 0
    with tempfile.TemporaryDirectory() as fresh:
        stale = [n for n in write_all(fresh)
                 if not os.path.exists(os.path.join(out, n))
                 or not filecmp.cmp(os.path.join(fresh, n), os.path.join(out, n), shallow=False)]
    for name in stale:
        print("not current: " + os.path.join(out, name), file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
