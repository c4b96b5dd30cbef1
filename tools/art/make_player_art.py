#!/usr/bin/env python3
"""Writes the player's art as SVG sources, byte for byte the same on every run.

One skin for all five windows: a graphite body with a fine bevel, a title strip with the window's
name in silver, recessed panels, white boxes where the windows put text and lists, and buttons
as small raised plates whose silver glyph turns to the suite's mint accent under the pointer.
Letters are drawn with a stroke font on the pixel grid, so they stay crisp at 1x and 2x and need
no installed font.

  art/<n>.svg     bitmaps by resource number; art_render turns each into bitmaps/<n>.png and
                  bitmaps/<n>@2x.png (make_art.sh does both steps)
  icons/<n>.svg   button icons by resource number, each the size of its button; the application
                  icon 129

Usage: make_player_art.py [--check] [folder]   (default: resources/player of this tree)
With --check nothing is written; the exit status says whether the folder's sources are current.
"""

import os
import sys

SILVER = "#c0c0c0"
ACCENT = "#7df5d2"
BODY_TOP = "#30343c"
BODY_BOTTOM = "#1b1d22"
EDGE_LIGHT = "#5b616d"
EDGE_DARK = "#08090b"
PANEL = "#101215"
STRIP_TOP = "#24272d"
STRIP_BOTTOM = "#15171b"

# Stroke letters on a 4 x 5 grid (columns 0..3, rows 0..4), as polylines of grid points.
FONT = {
    "A": [[(0, 4), (0, 1), (1, 0), (2, 0), (3, 1), (3, 4)], [(0, 2), (3, 2)]],
    "B": [[(0, 0), (0, 4), (2, 4), (3, 3), (2, 2), (0, 2)], [(0, 0), (2, 0), (3, 1), (2, 2)]],
    "C": [[(3, 0), (1, 0), (0, 1), (0, 3), (1, 4), (3, 4)]],
    "D": [[(0, 0), (0, 4), (2, 4), (3, 3), (3, 1), (2, 0), (0, 0)]],
    "E": [[(3, 0), (0, 0), (0, 4), (3, 4)], [(0, 2), (2, 2)]],
    "I": [[(0, 0), (2, 0)], [(1, 0), (1, 4)], [(0, 4), (2, 4)]],
    "K": [[(0, 0), (0, 4)], [(3, 0), (1, 2), (3, 4)], [(0, 2), (1, 2)]],
    "L": [[(0, 0), (0, 4), (3, 4)]],
    "M": [[(0, 4), (0, 0), (2, 2), (4, 0), (4, 4)]],
    "N": [[(0, 4), (0, 0), (3, 4), (3, 0)]],
    "O": [[(1, 0), (2, 0), (3, 1), (3, 3), (2, 4), (1, 4), (0, 3), (0, 1), (1, 0)]],
    "P": [[(0, 4), (0, 0), (2, 0), (3, 1), (2, 2), (0, 2)]],
    "Q": [[(1, 0), (2, 0), (3, 1), (3, 3), (2, 4), (1, 4), (0, 3), (0, 1), (1, 0)], [(2, 3), (3, 4)]],
    "R": [[(0, 4), (0, 0), (2, 0), (3, 1), (2, 2), (0, 2)], [(2, 2), (3, 4)]],
    "S": [[(3, 0), (1, 0), (0, 1), (1, 2), (2, 2), (3, 3), (2, 4), (0, 4)]],
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 4)]],
    "U": [[(0, 0), (0, 3), (1, 4), (2, 4), (3, 3), (3, 0)]],
    "V": [[(0, 0), (0, 2), (2, 4), (4, 2), (4, 0)]],
    "X": [[(0, 0), (0, 1), (3, 3), (3, 4)], [(3, 0), (3, 1), (0, 3), (0, 4)]],
    "Y": [[(0, 0), (0, 1), (2, 2), (4, 1), (4, 0)], [(2, 2), (2, 4)]],
    "Z": [[(0, 0), (3, 0), (3, 1), (0, 3), (0, 4), (3, 4)]],
}


def letter_width(ch):
    if ch == " ":
        return 2
    return max(x for line in FONT[ch] for x, _ in line) + 1


def text_width(text, spacing=2):
    return sum(letter_width(c) + spacing for c in text) - spacing


def stroke_text(text, x, y, colour, spacing=2, scale=1, width=1.0):
    """Letters with their strokes on pixel centres, top-left of the first letter at (x, y)."""
    parts = []
    for ch in text:
        if ch != " ":
            for line in FONT[ch]:
                pts = " ".join(
                    f"{x + (gx * scale) + 0.5 * scale:g},{y + gy * scale + 0.5 * scale:g}"
                    for gx, gy in line)
                parts.append(f'<polyline points="{pts}"/>')
        x += (letter_width(ch) + spacing) * scale
    return (f'<g fill="none" stroke="{colour}" stroke-width="{width * scale:g}" '
            f'stroke-linejoin="round" stroke-linecap="square">' + "".join(parts) + "</g>")


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n' + "\n".join(body) + "\n</svg>\n")


def gradient(name, top, bottom, stops=None):
    stops = stops or [(0, top), (1, bottom)]
    inner = "".join(f'<stop offset="{o:g}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{name}" x1="0" y1="0" x2="0" y2="1">{inner}</linearGradient>'


def rect(x, y, w, h, fill, extra=""):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{fill}"{extra}/>'


def hline(x0, x1, y, colour, opacity=1):
    op = "" if opacity == 1 else f' stroke-opacity="{opacity:g}"'
    return f'<line x1="{x0}" y1="{y + 0.5}" x2="{x1}" y2="{y + 0.5}" stroke="{colour}"{op}/>'


def vline(x, y0, y1, colour, opacity=1):
    op = "" if opacity == 1 else f' stroke-opacity="{opacity:g}"'
    return f'<line x1="{x + 0.5}" y1="{y0}" x2="{x + 0.5}" y2="{y1}" stroke="{colour}"{op}/>'


def recess(x, y, w, h, fill):
    """A box sunk into the body: the box itself, a dark line above and left, a light one below
    and right, just outside it."""
    return "\n".join([
        rect(x, y, w, h, fill),
        hline(x - 1, x + w + 1, y - 1, EDGE_DARK),
        vline(x - 1, y - 1, y + h + 1, EDGE_DARK),
        hline(x - 1, x + w + 1, y + h, EDGE_LIGHT, 0.7),
        vline(x + w, y - 1, y + h + 1, EDGE_LIGHT, 0.7),
    ])


def grille(x, y, columns, rows, pitch=4):
    dots = []
    for r in range(rows):
        for c in range(columns):
            cx = x + c * pitch + (pitch // 2 if r % 2 else 0)
            dots.append(rect(cx, y + r * pitch, 2, 2, EDGE_DARK))
            dots.append(rect(cx + 1, y + r * pitch + 1, 1, 1, EDGE_LIGHT, ' fill-opacity="0.5"'))
    return "\n".join(dots)


def band_slots(x, y, count, height):
    """The equalizer's bands as a row of narrow recessed slots, each with a silver tick at its
    middle (a flat curve)."""
    slots = []
    for i in range(count):
        sx = x + i * 6
        slots.append(recess(sx, y, 3, height, PANEL))
        slots.append(rect(sx, y + height // 2, 3, 1, "#6c717b"))
    return "\n".join(slots)


def window(width, height, name, extra):
    """The common frame of every player window: body, bevel and title strip with its name."""
    body = [
        "<defs>" + gradient("body", BODY_TOP, BODY_BOTTOM) +
        gradient("strip", STRIP_TOP, STRIP_BOTTOM) + "</defs>",
        rect(0, 0, width, height, "url(#body)"),
        rect(1, 1, width - 2, 15, "url(#strip)"),
        hline(1, width - 1, 16, EDGE_DARK),
        hline(1, width - 1, 17, EDGE_LIGHT, 0.35),
        # Bevel: light on the top and left, dark on the bottom and right, black outline.
        hline(1, width - 1, 1, EDGE_LIGHT, 0.6),
        vline(1, 1, height - 1, EDGE_LIGHT, 0.6),
        hline(1, width - 1, height - 2, EDGE_DARK, 0.8),
        vline(width - 2, 1, height - 1, EDGE_DARK, 0.8),
        f'<rect x="0.5" y="0.5" width="{width - 1}" height="{height - 1}" fill="none" '
        f'stroke="{EDGE_DARK}"/>',
        stroke_text("VOXLIRO", 7, 6, SILVER),
        rect(7 + text_width("VOXLIRO") + 5, 8, 2, 2, ACCENT),
        stroke_text(name, 7 + text_width("VOXLIRO") + 11, 6, "#8a909b"),
    ]
    return svg(width, height, body + extra)


# Pixel places of the text controls, from the windows' templates with the base units the skin
# was drawn for (7 x 11 for "굴림" 8 pt, 7 x 13 for "굴림" 10 pt).
def main_window():
    return window(341, 131, "PLAYER", [
        # Display: time above, spectrum box below.
        recess(7, 20, 97, 56, PANEL),
        recess(9, 39, 89, 34, "#ffffff"),
        # Title and stream information lines.
        recess(113, 27, 217, 12, "#ffffff"),
        recess(113, 43, 217, 12, "#ffffff"),
        grille(232, 104, 12, 4),
        hline(7, 334, 80, EDGE_DARK),
        hline(7, 334, 81, EDGE_LIGHT, 0.35),
    ])


def lyrics_window():
    return window(341, 252, "LYRICS", [
        recess(4, 45, 333, 202, "#ffffff"),
        grille(250, 26, 20, 2),
    ])


def playlist_window():
    return window(341, 383, "PLAYLIST", [
        recess(7, 22, 327, 326, "#ffffff"),
        grille(250, 359, 20, 3),
    ])


def equalizer_window():
    return window(341, 161, "EQUALIZER", [
        stroke_text("LEVEL", 16, 32, "#8a909b"),
        recess(16, 44, 68, 13, "#ffffff"),
        stroke_text("BALANCE", 16, 100, "#8a909b"),
        recess(16, 112, 68, 13, "#ffffff"),
        stroke_text("PRESET", 123, 50, "#8a909b"),
        recess(123, 62, 200, 27, PANEL),
        band_slots(124, 100, 32, 24),
    ])


def skin_window():
    return window(171, 252, "SKINS", [
        recess(6, 22, 159, 198, "#ffffff"),
    ])


def slider_track(width, wedge):
    body = ["<defs>" + gradient("groove", "#07080a", "#2a2d33") + "</defs>"]
    if wedge:
        # Volume: a wedge that widens to the right.
        body.append(f'<polygon points="1,6 {width - 1},1 {width - 1},8 1,8" fill="url(#groove)"/>')
        body.append(f'<line x1="1" y1="8.5" x2="{width - 1}" y2="8.5" stroke="{EDGE_LIGHT}" '
                    'stroke-opacity="0.6"/>')
    else:
        body.append(rect(1, 3, width - 2, 3, "url(#groove)"))
        body.append(hline(1, width - 1, 6, EDGE_LIGHT, 0.6))
        body.append(hline(1, width - 1, 2, EDGE_DARK))
    return svg(width, 9, body)


def slider_thumb():
    """Two 14 x 9 thumbs one above the other: normal, then pressed."""
    body = ["<defs>" +
            gradient("n", "", "", [(0, "#f2f4f7"), (0.5, "#b9bec7"), (1, "#7c828d")]) +
            gradient("p", "", "", [(0, "#d9fff5"), (0.5, ACCENT), (1, "#2f9c86")]) + "</defs>"]
    for top, fill in ((0, "url(#n)"), (9, "url(#p)")):
        body.append(f'<rect x="0.5" y="{top + 0.5}" width="13" height="8" rx="3" fill="{fill}" '
                    f'stroke="{EDGE_DARK}"/>')
        body.append(vline(6, top + 2, top + 7, "#000000", 0.35))
        body.append(vline(7, top + 2, top + 7, "#ffffff", 0.5))
    return svg(14, 18, body)


def list_image():
    # A note on white (white is the list's transparent colour).
    return svg(16, 16, [
        rect(0, 0, 16, 16, "#ffffff"),
        '<path d="M6 3.5 L13 2 V11" fill="none" stroke="#808080" stroke-width="1.4"/>',
        '<path d="M6 3.5 V12.5" fill="none" stroke="#808080" stroke-width="1.4"/>',
        '<ellipse cx="4.5" cy="12.5" rx="2.3" ry="1.7" fill="#808080"/>',
        '<ellipse cx="11.5" cy="11" rx="2.3" ry="1.7" fill="#808080"/>',
    ])


# ---- icons ----

def plate(w, h, hover, radius=3):
    top, bottom = ("#4a505b", "#2b2f36") if hover else ("#393d45", "#202328")
    return [
        "<defs>" + gradient("plate", top, bottom) + "</defs>",
        f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="{radius}" fill="url(#plate)" '
        f'stroke="{EDGE_DARK}"/>',
        f'<line x1="{radius}" y1="1.5" x2="{w - radius}" y2="1.5" stroke="#ffffff" '
        f'stroke-opacity="{0.22 if hover else 0.14}"/>',
    ]


def glyph_colour(hover):
    return ACCENT if hover else SILVER


def glyph(name, cx, cy, colour):
    """Transport and window glyphs centred on (cx, cy)."""
    f = f'fill="{colour}"'
    if name == "play":
        return [f'<polygon points="{cx - 3},{cy - 5} {cx + 5},{cy} {cx - 3},{cy + 5}" {f}/>']
    if name == "pause":
        return [rect(cx - 4, cy - 5, 3, 10, colour), rect(cx + 1, cy - 5, 3, 10, colour)]
    if name == "stop":
        return [rect(cx - 4, cy - 4, 8, 8, colour)]
    if name == "prev":
        return [rect(cx - 6, cy - 4, 2, 8, colour),
                f'<polygon points="{cx + 1},{cy - 4} {cx - 4},{cy} {cx + 1},{cy + 4}" {f}/>',
                f'<polygon points="{cx + 6},{cy - 4} {cx + 1},{cy} {cx + 6},{cy + 4}" {f}/>']
    if name == "next":
        return [rect(cx + 4, cy - 4, 2, 8, colour),
                f'<polygon points="{cx - 1},{cy - 4} {cx + 4},{cy} {cx - 1},{cy + 4}" {f}/>',
                f'<polygon points="{cx - 6},{cy - 4} {cx - 1},{cy} {cx - 6},{cy + 4}" {f}/>']
    if name == "open":
        return [f'<polygon points="{cx},{cy - 5} {cx + 5},{cy + 1} {cx - 5},{cy + 1}" {f}/>',
                rect(cx - 5, cy + 3, 10, 2, colour)]
    if name == "editor":
        # A pen writing a line.
        return [f'<polygon points="{cx + 3},{cy - 6} {cx + 6},{cy - 3} {cx - 2},{cy + 5} '
                f'{cx - 5},{cy + 5} {cx - 5},{cy + 2}" {f}/>',
                hline(cx - 1, cx + 6, cy + 4, colour)]
    if name == "home":
        return [f'<polygon points="{cx},{cy - 6} {cx + 6},{cy} {cx - 6},{cy}" {f}/>',
                rect(cx - 4, cy, 8, 5, colour), rect(cx - 1, cy + 2, 2, 3, "#202328")]
    if name == "left":
        return [f'<polygon points="{cx + 3},{cy - 5} {cx - 3},{cy} {cx + 3},{cy + 5}" {f}/>']
    if name == "right":
        return [f'<polygon points="{cx - 3},{cy - 5} {cx + 3},{cy} {cx - 3},{cy + 5}" {f}/>']
    if name == "plus":
        return [rect(cx - 4, cy - 1, 8, 2, colour), rect(cx - 1, cy - 4, 2, 8, colour)]
    if name == "minus":
        return [rect(cx - 4, cy - 1, 8, 2, colour)]
    if name == "clear":
        return [f'<path d="M{cx - 3.5},{cy - 3.5} L{cx + 3.5},{cy + 3.5} M{cx + 3.5},{cy - 3.5} '
                f'L{cx - 3.5},{cy + 3.5}" stroke="{colour}" stroke-width="1.8"/>']
    raise KeyError(name)


def button_icon(w, h, name, hover):
    return svg(w, h, plate(w, h, hover) + glyph(name, w / 2, h / 2, glyph_colour(hover)))


def label_icon(w, h, text, hover):
    x = (w - text_width(text)) // 2
    return svg(w, h, plate(w, h, hover) + [stroke_text(text, x, (h - 5) // 2, glyph_colour(hover))])


def caption_icon(kind, hover):
    """10 x 9 close and minimise buttons of the title strip."""
    colour = glyph_colour(hover)
    body = []
    if hover:
        body.append('<rect x="0.5" y="0.5" width="9" height="8" rx="2" fill="#3d424c" '
                    f'stroke="{EDGE_DARK}"/>')
    if kind == "close":
        body.append(f'<path d="M2.5,2 L7.5,7 M7.5,2 L2.5,7" stroke="{colour}" stroke-width="1.3"/>')
    else:
        body.append(rect(2, 6, 6, 1.5, colour))
    return svg(10, 9, body)


def app_icon():
    return svg(32, 32, [
        "<defs>" + gradient("face", "#3a3f48", "#16181c") + "</defs>",
        '<rect x="1" y="1" width="30" height="30" rx="6" fill="url(#face)" stroke="#08090b"/>',
        '<line x1="6" y1="2.5" x2="26" y2="2.5" stroke="#ffffff" stroke-opacity="0.25"/>',
        f'<path d="M12 9 L24 6.5 V21" fill="none" stroke="{SILVER}" stroke-width="2.2"/>',
        f'<path d="M12 9 V24" fill="none" stroke="{SILVER}" stroke-width="2.2"/>',
        f'<ellipse cx="9.2" cy="24" rx="3.6" ry="2.8" fill="{SILVER}"/>',
        f'<ellipse cx="21.2" cy="21" rx="3.6" ry="2.8" fill="{SILVER}"/>',
        f'<rect x="5" y="27.5" width="22" height="1.6" rx="0.8" fill="{ACCENT}"/>',
    ])


def all_files():
    files = {
        "art/206.svg": main_window(),
        "art/207.svg": lyrics_window(),
        "art/179.svg": playlist_window(),
        "art/251.svg": equalizer_window(),
        "art/234.svg": skin_window(),
        "art/137.svg": list_image(),
        "art/140.svg": slider_track(327, False),
        "art/247.svg": slider_track(90, True),
        "art/139.svg": slider_thumb(),
        "art/141.svg": slider_thumb(),
        "icons/129.svg": app_icon(),
    }
    # (hover id, normal id, width, height, maker)
    pairs = [
        (213, 212, 10, 9, lambda h: caption_icon("close", h)),
        (219, 218, 10, 9, lambda h: caption_icon("minimise", h)),
        (250, 249, 38, 14, lambda h: label_icon(38, 14, "LYRICS", h)),
        (227, 226, 38, 14, lambda h: label_icon(38, 14, "LIST", h)),
        (215, 214, 38, 14, lambda h: label_icon(38, 14, "EQ", h)),
        (211, 210, 24, 20, lambda h: button_icon(24, 20, "prev", h)),
        (228, 229, 24, 20, lambda h: button_icon(24, 20, "play", h)),
        (225, 224, 24, 20, lambda h: button_icon(24, 20, "pause", h)),
        (230, 231, 24, 20, lambda h: button_icon(24, 20, "stop", h)),
        (221, 220, 24, 20, lambda h: button_icon(24, 20, "next", h)),
        (223, 222, 24, 20, lambda h: button_icon(24, 20, "open", h)),
        (260, 259, 24, 20, lambda h: button_icon(24, 20, "editor", h)),
        (257, 258, 24, 20, lambda h: button_icon(24, 20, "home", h)),
        (240, 237, 55, 18, lambda h: label_icon(55, 18, "SKIN", h)),
        (238, 239, 55, 18, lambda h: label_icon(55, 18, "APPLY", h)),
        (242, 246, 18, 18, lambda h: button_icon(18, 18, "plus", h)),
        (244, 243, 18, 18, lambda h: button_icon(18, 18, "minus", h)),
        (241, 245, 18, 18, lambda h: button_icon(18, 18, "clear", h)),
        (254, 255, 20, 20, lambda h: button_icon(20, 20, "left", h)),
        (256, 253, 20, 20, lambda h: button_icon(20, 20, "right", h)),
    ]
    for hover, normal, _, _, make in pairs:
        files[f"icons/{hover}.svg"] = make(True)
        files[f"icons/{normal}.svg"] = make(False)
    return files


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    folder = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "..",
                                               "resources", "player")
    stale = []
    for name, text in sorted(all_files().items()):
        path = os.path.join(folder, name)
        data = text.encode("utf-8")
        try:
            with open(path, "rb") as f:
                current = f.read() == data
        except OSError:
            current = False
        if current:
            continue
        stale.append(name)
        if not check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    if check and stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
