#!/usr/bin/env python3
"""Writes the installer's and uninstaller's pictures as PNGs, byte for byte the same on every run.

  resources/installer/132.png     300 x 120, the installer's picture: the suite's name in silver
                                  letters over a dark panel, with a row of level bars
  resources/installer/128.png     64 x 64, the installer's icon: a silver disc with an arrow down
  resources/uninstaller/128.png   64 x 64, the uninstaller's icon: the same disc with a cross

Shapes are strokes and rings measured by distance and sampled 4 x 4 per pixel; no font is used,
so the result does not depend on what is installed.

Usage: make_setup_art.py [--check] [resources folder]   (default: resources of this tree)
With --check nothing is written; the exit status says whether the files are current.
"""

import math
import os
import struct
import sys
import tempfile
import zlib

SAMPLES = 4

DARK_TOP = (0x24, 0x27, 0x2F)
DARK_BOTTOM = (0x0E, 0x10, 0x14)
SILVER_LIGHT = (0xF4, 0xF6, 0xF9)
SILVER_DARK = (0x86, 0x8D, 0x99)
EDGE = (0x5A, 0x60, 0x6B)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def ring_distance(px, py, cx, cy, rx, ry):
    # Distance to an ellipse's outline, good enough for strokes a few pixels wide.
    k = math.hypot((px - cx) / rx, (py - cy) / ry)
    return abs(k - 1.0) * min(rx, ry)


# Letters on a unit box (x 0..1 right, y 0..1 down), as segments and rings.
LETTERS = {
    "V": [("s", 0.0, 0.0, 0.5, 1.0), ("s", 0.5, 1.0, 1.0, 0.0)],
    "O": [("r", 0.5, 0.5, 0.5, 0.5)],
    "X": [("s", 0.0, 0.0, 1.0, 1.0), ("s", 1.0, 0.0, 0.0, 1.0)],
    "L": [("s", 0.0, 0.0, 0.0, 1.0), ("s", 0.0, 1.0, 0.85, 1.0)],
    "I": [("s", 0.5, 0.0, 0.5, 1.0)],
    "R": [("s", 0.0, 0.0, 0.0, 1.0), ("s", 0.0, 0.0, 0.55, 0.0), ("s", 0.0, 0.52, 0.55, 0.52),
          ("h", 0.55, 0.26, 0.3, 0.26), ("s", 0.4, 0.52, 0.95, 1.0)],
}
WIDTHS = {"V": 0.9, "O": 0.95, "X": 0.85, "L": 0.7, "I": 0.2, "R": 0.75}


def word_strokes(word, left, top, height, gap):
    strokes = []
    x = left
    for letter in word:
        w = WIDTHS[letter] * height
        for kind, *p in LETTERS[letter]:
            if kind == "s":
                strokes.append(("s", x + p[0] * w, top + p[1] * height, x + p[2] * w,
                                top + p[3] * height))
            else:
                strokes.append((kind, x + p[0] * w, top + p[1] * height, p[2] * w, p[3] * height))
        x += w + gap
    return strokes, x - gap


def stroke_distance(strokes, px, py):
    best = 1e9
    for kind, a, b, c, d in strokes:
        if kind == "s":
            dist = segment_distance(px, py, a, b, c, d)
        elif kind == "r":
            dist = ring_distance(px, py, a, b, c, d)
        else:  # right half of a ring: the bowl of R
            dist = ring_distance(px, py, a, b, c, d) if px >= a else math.hypot(
                px - a, min(abs(py - (b - d)), abs(py - (b + d))))
        best = min(best, dist)
    return best


def render(width, height, shade):
    """shade(x, y) gives the colour at a sample point; pixels average SAMPLES^2 samples."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            acc = [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = shade(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                    for i in range(3):
                        acc[i] += c[i]
            row.extend(round(v / SAMPLES ** 2) for v in acc)
        rows.append(bytes(row))
    return rows


def png_bytes(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def banner():
    width, height = 300, 120
    strokes, right = word_strokes("VOXLIRO", 0, 0, 34, 9)
    shift = (width - right) / 2
    strokes = [(k, a + shift if k == "s" else a + shift, b + 30, c + shift if k == "s" else c,
                d + 30 if k == "s" else d) for k, a, b, c, d in strokes]
    bars = [0.35, 0.6, 0.9, 0.7, 0.45, 0.8, 1.0, 0.65, 0.4, 0.55, 0.85, 0.5, 0.3]

    def shade(x, y):
        colour = mix(DARK_TOP, DARK_BOTTOM, y / height)
        # A faint diagonal sheen across the panel.
        sheen = max(0.0, 1.0 - abs((x - 2.2 * y) - 60) / 90.0) * 0.08
        colour = mix(colour, SILVER_LIGHT, sheen)
        # Level bars along the bottom, dim silver.
        bar_width, bar_gap, base = 8, 4, 108
        left = (width - len(bars) * (bar_width + bar_gap) + bar_gap) / 2
        k = int((x - left) // (bar_width + bar_gap))
        if 0 <= k < len(bars) and (x - left) - k * (bar_width + bar_gap) < bar_width:
            top = base - bars[k] * 26
            if top <= y <= base and int(base - y) % 3 != 2:
                colour = mix(colour, SILVER_DARK, 0.35 + 0.3 * (base - y) / 26)
        # The rule under the name.
        if 76 <= y < 77 and 40 <= x <= 260:
            colour = mix(colour, SILVER_DARK, 1.0 - abs(x - 150) / 110)
        # The letters: a dark edge, then the silver face lit from above.
        dist = stroke_distance(strokes, x, y)
        if dist < 4.6:
            colour = mix(colour, EDGE, min(1.0, 4.6 - dist))
        if dist < 3.4:
            face = mix(SILVER_LIGHT, SILVER_DARK, (y - 30) / 34)
            colour = mix(colour, face, min(1.0, 3.4 - dist))
        return colour
    return width, height, render(width, height, shade)


def icon(mark):
    size = 64
    c = size / 2

    def shade(x, y):
        # A rounded dark square.
        qx, qy = max(abs(x - c) - 22, 0), max(abs(y - c) - 22, 0)
        outside = math.hypot(qx, qy) - 8
        colour = (0, 0, 0)
        alpha = max(0.0, min(1.0, 0.5 - outside))
        body = mix(DARK_TOP, DARK_BOTTOM, y / size)
        r = math.hypot(x - c, y - c)
        # The silver disc with its rim.
        if r < 23:
            body = mix(body, mix(SILVER_LIGHT, SILVER_DARK, (y - 9) / 46), min(1.0, 23 - r))
        if abs(r - 23) < 1.2:
            body = mix(body, EDGE, 1.0)
        if mark == "arrow":
            dist = min(segment_distance(x, y, c, 18, c, 44), segment_distance(x, y, c - 11, 34, c, 45),
                       segment_distance(x, y, c + 11, 34, c, 45))
        else:
            dist = min(segment_distance(x, y, c - 10, c - 10, c + 10, c + 10),
                       segment_distance(x, y, c + 10, c - 10, c - 10, c + 10))
        if dist < 3.6:
            body = mix(body, DARK_BOTTOM, min(1.0, 3.6 - dist))
        return mix(colour, body, alpha)
    return size, size, render(size, size, shade)


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    root = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    outputs = {
        os.path.join(root, "installer", "132.png"): banner,
        os.path.join(root, "installer", "128.png"): lambda: icon("arrow"),
        os.path.join(root, "uninstaller", "128.png"): lambda: icon("cross"),
    }
    stale = []
    for path, make in outputs.items():
        data = png_bytes(*make())
        if check:
            try:
                with open(path, "rb") as existing:
                    if existing.read() != data:
                        stale.append(path)
            except OSError:
                stale.append(path)
            continue
        folder = os.path.dirname(path)
        os.makedirs(folder, exist_ok=True)
        with tempfile.NamedTemporaryFile(dir=folder, delete=False) as out:
            out.write(data)
        os.chmod(out.name, 0o644)
        os.replace(out.name, path)
    for path in stale:
        print(f"make_setup_art: {path} is not current; run tools/art/make_setup_art.py", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
