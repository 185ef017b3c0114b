#!/usr/bin/env python3
"""Paints the house ads' pictures and the notification icons into data/ads/ as PNG files.

Each picture is a sky-and-road backdrop with a few shapes over it (trucks, a globe, paint drops,
price tags), given as signed distances in pixels and anti-aliased from the distance. The words of
each ad are not painted: the ad overlay draws them in the game's font (data/ads/creatives.json).
Pure standard library and deterministic, like the icon painter it borrows its shapes from.

    python3 tools/ads/make_creatives.py [OUTPUT_DIR]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "icons"))
from make_icons import circle, png, polygon, ring, rounded_box, segment  # noqa: E402


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def paint(width, height, background, layers):
    """background(x, y) -> rgb; layers: (shape, rgba, (x0, y0, x1, y1) or None), in order."""
    out = bytearray(width * height * 4)
    for py in range(height):
        for px in range(width):
            x, y = px + 0.5, py + 0.5
            c = background(x, y)
            for shape, (r, g, b, a), box in layers:
                if box and not (box[0] - 1 <= x <= box[2] + 1 and box[1] - 1 <= y <= box[3] + 1):
                    continue
                cover = max(0.0, min(1.0, 0.5 - shape(x, y))) * a
                if cover > 0:
                    c = (c[0] + (r - c[0]) * cover, c[1] + (g - c[1]) * cover,
                         c[2] + (b - c[2]) * cover)
            o = (py * width + px) * 4
            out[o:o + 4] = bytes([int(round(min(1.0, max(0.0, v)) * 255)) for v in c] + [255])
    return out


def sky(height, top, bottom, horizon):
    def bg(x, y):
        if y < horizon:
            return mix(top, bottom, y / horizon)
        return mix((0.30, 0.52, 0.26), (0.20, 0.38, 0.18), (y - horizon) / max(1, height - horizon))
    return bg


def road(width, y0, y1):
    layers = [(rounded_box(width / 2, (y0 + y1) / 2, width, (y1 - y0) / 2, 0), (0.22, 0.23, 0.25, 1),
               (0, y0, width, y1))]
    mid = (y0 + y1) / 2
    for k in range(0, int(width), 90):
        layers.append((rounded_box(k + 25, mid, 22, 3, 2), (0.95, 0.85, 0.3, 1),
                       (k, mid - 4, k + 50, mid + 4)))
    return layers


def truck(x, ground, s, cab, body):
    """A tractor with its trailer facing right; x its left end, ground the wheels' base line."""
    def box(cx, cy, hw, hh, r, colour):
        return (rounded_box(cx, cy, hw, hh, r), colour, (cx - hw, cy - hh, cx + hw, cy + hh))
    layers = [
        box(x + 150 * s, ground - 62 * s, 150 * s, 50 * s, 6 * s, body),
        box(x + 150 * s, ground - 30 * s, 150 * s, 6 * s, 2 * s, (0.15, 0.15, 0.17, 1)),
        box(x + 345 * s, ground - 60 * s, 42 * s, 46 * s, 10 * s, cab),
        box(x + 362 * s, ground - 80 * s, 20 * s, 16 * s, 4 * s, (0.55, 0.75, 0.9, 1)),
        box(x + 345 * s, ground - 20 * s, 46 * s, 8 * s, 3 * s, (0.15, 0.15, 0.17, 1)),
    ]
    for wx in (40, 80, 300, 365):
        cx, cy, r = x + wx * s, ground - 12 * s, 15 * s
        layers.append((circle(cx, cy, r), (0.08, 0.08, 0.09, 1), (cx - r, cy - r, cx + r, cy + r)))
        layers.append((circle(cx, cy, r * 0.45), (0.7, 0.7, 0.72, 1), (cx - r, cy - r, cx + r, cy + r)))
    return layers


def globe(cx, cy, r):
    b = (cx - r - 4, cy - r - 4, cx + r + 4, cy + r + 4)
    white = (1, 1, 1, 0.95)
    layers = [(circle(cx, cy, r), (0.12, 0.45, 0.8, 1), b), (ring(cx, cy, r, 6), white, b),
              (segment(cx - r, cy, cx + r, cy, 5), white, b),
              (segment(cx, cy - r, cx, cy + r, 5), white, b), (ring(cx, cy, r * 0.45, 5), white, b)]
    for k in (-0.5, 0.5):  # the parallels
        layers.append((segment(cx - r * 0.87, cy + k * r, cx + r * 0.87, cy + k * r, 4), white, b))
    return layers


def signal(cx, cy, scale=1.0):
    """Arcs of a radio signal rising from (cx, cy)."""
    layers = []
    for i, r in enumerate((22 * scale, 44 * scale, 66 * scale)):
        arc = lambda x, y, r=r: max(abs(math.hypot(x - cx, y - cy) - r) - 5 * scale,
                                    (y - cy) + 0.6 * abs(x - cx))
        layers.append((arc, (1, 0.85, 0.2, 1 - i * 0.15), (cx - r - 6, cy - r - 6, cx + r + 6, cy)))
    layers.append((circle(cx, cy, 8 * scale), (1, 0.85, 0.2, 1), (cx - 9, cy - 9, cx + 9, cy + 9)))
    return layers


def drop(cx, cy, r, colour):
    tip = polygon([(cx - r * 0.86, cy - r * 0.5), (cx, cy - r * 2.2), (cx + r * 0.86, cy - r * 0.5)])
    shape = lambda x, y: min(circle(cx, cy, r)(x, y), tip(x, y))
    return [(shape, colour, (cx - r, cy - r * 2.3, cx + r, cy + r))]


def tag(cx, cy, colour):
    body = polygon([(cx - 70, cy - 35), (cx + 50, cy - 35), (cx + 80, cy), (cx + 50, cy + 35),
                    (cx - 70, cy + 35)])
    b = (cx - 72, cy - 37, cx + 82, cy + 37)
    return [(body, colour, b), (circle(cx + 45, cy, 9), (1, 1, 1, 1), b)]


W, H = 960, 540
HORIZON = 300


def online():
    layers = road(W, 360, 470)
    layers += truck(60, 430, 0.9, (0.85, 0.15, 0.12, 1), (0.92, 0.92, 0.95, 1))
    layers += truck(480, 465, 0.9, (0.1, 0.35, 0.8, 1), (0.95, 0.75, 0.2, 1))
    layers += signal(300, 250) + signal(700, 280)
    layers += globe(840, 120, 70)
    return paint(W, H, sky(H, (0.08, 0.2, 0.45), (0.55, 0.75, 0.95), HORIZON), layers)


def dealership():
    layers = [(rounded_box(W / 2, 250, 440, 150, 12), (0.93, 0.94, 0.96, 1), (40, 100, 920, 400)),
              (rounded_box(W / 2, 120, 440, 22, 8), (0.85, 0.2, 0.15, 1), (40, 98, 920, 142))]
    for i, (cab, body) in enumerate([((0.85, 0.15, 0.12, 1), (0.95, 0.95, 0.97, 1)),
                                     ((0.1, 0.5, 0.3, 1), (0.2, 0.2, 0.22, 1)),
                                     ((0.95, 0.7, 0.1, 1), (0.3, 0.45, 0.75, 1))]):
        layers += truck(70 + i * 280, 380, 0.55, cab, body)
        layers += tag(190 + i * 280, 200, (0.2, 0.7, 0.3, 1))
    layers += road(W, 430, 520)
    return paint(W, H, sky(H, (0.25, 0.45, 0.7), (0.75, 0.85, 0.95), 400), layers)


def paint_shop():
    layers = road(W, 380, 500)
    layers += truck(180, 470, 1.1, (0.55, 0.2, 0.75, 1), (0.1, 0.7, 0.85, 1))
    colours = [(0.9, 0.15, 0.15, 1), (0.95, 0.6, 0.1, 1), (0.95, 0.9, 0.2, 1), (0.2, 0.75, 0.3, 1),
               (0.15, 0.45, 0.9, 1), (0.6, 0.25, 0.8, 1)]
    for i, c in enumerate(colours):
        layers += drop(110 + i * 150, 150 + (i % 2) * 40, 34, c)
    return paint(W, H, sky(H, (0.95, 0.55, 0.35), (0.98, 0.85, 0.6), HORIZON), layers)


def banner(kind):
    bw, bh = 936, 120
    dark = lambda x, y: mix((0.05, 0.12, 0.3), (0.1, 0.3, 0.6), x / bw)
    layers = [(rounded_box(110, 60, 100, 52, 10), (1, 1, 1, 0.12), (10, 8, 210, 112))]
    if kind == "online":
        layers += truck(18, 104, 0.46, (0.85, 0.15, 0.12, 1), (0.92, 0.92, 0.95, 1))
        layers += signal(110, 50, 0.55)
    else:
        for i, c in enumerate([(0.9, 0.15, 0.15, 1), (0.2, 0.75, 0.3, 1), (0.15, 0.45, 0.9, 1)]):
            layers += drop(50 + i * 62, 82, 20, c)
    return paint(bw, bh, dark, layers), bw, bh


def icon(size):
    s = size / 256
    bg = lambda x, y: (0.1, 0.3, 0.6)
    layers = [(rounded_box(128 * s, 128 * s, 118 * s, 118 * s, 40 * s), (0.12, 0.45, 0.85, 1), None)]
    layers += truck(22 * s, 190 * s, 0.5 * s, (0.95, 0.2, 0.15, 1), (1, 1, 1, 1))
    layers += [(circle(200 * s, 70 * s, 36 * s), (1, 0.85, 0.2, 1), None)]
    return paint(size, size, bg, layers)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "ads")
    os.makedirs(out, exist_ok=True)
    for name, make in (("online", online), ("concessionaria", dealership), ("pintura", paint_shop)):
        png(os.path.join(out, name + ".png"), W, H, make())
    for kind in ("online", "pintura"):
        rgba, bw, bh = banner(kind)
        png(os.path.join(out, "banner_" + kind + ".png"), bw, bh, rgba)
    png(os.path.join(out, "icon_small.png"), 64, 64, icon(64))
    png(os.path.join(out, "icon_large.png"), 256, 256, icon(256))


if __name__ == "__main__":
    main()
