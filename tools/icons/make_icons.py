#!/usr/bin/env python3
"""Draws the HUD's control icons into data/ui/ as RGBA PNG files.

Each icon is a few shapes given as signed distances (negative inside), sampled 4x4 per pixel
for smooth edges, in white and greys so the HUD's image colour can tint them. Pure standard
library and deterministic: running it again rewrites the same bytes.

    python3 tools/icons/make_icons.py [OUTPUT_DIR [CARGO_NAME...]]
"""
import math
import os
import struct
import sys
import zlib

SIZE = 128  # pixels per side
SUB = 4  # samples per pixel along each axis


def png(path, width, height, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for y in range(height):
        raw.append(0)  # no filter
        raw += rgba[y * width * 4:(y + 1) * width * 4]
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


# --- shapes: (x, y) in [-1, 1], y up; each returns a signed distance ---

def rounded_box(cx, cy, hw, hh, r):
    def d(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - r
    return d


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def segment(ax, ay, bx, by, width):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - width / 2
    return d


def polygon(points):
    """Convex or not: distance to the edges, negative inside (even-odd rule)."""
    def d(x, y):
        best = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(x - ax - vx * t, y - ay - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / vy:
                inside = not inside
        return -best if inside else best
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def render(layers):
    """layers: (shape, (r, g, b, a)) drawn in order, later ones over earlier ones."""
    return render_wide(layers, SIZE, SIZE, SUB)


WHITE = (1.0, 1.0, 1.0, 1.0)
LIGHT = (0.82, 0.84, 0.86, 1.0)
DARK = (0.18, 0.19, 0.21, 1.0)
SHADE = (0.0, 0.0, 0.0, 0.35)


def ribs(cx, cy, hw, top, bottom, count, width):
    step = (top - bottom) / (count - 1)
    return union(*[segment(cx - hw, bottom + i * step, cx + hw, bottom + i * step, width)
                   for i in range(count)])


def accelerator():
    # A tall pedal with horizontal grip ribs.
    body = rounded_box(0, 0, 0.48, 0.92, 0.22)
    return [(rounded_box(0.04, -0.04, 0.48, 0.92, 0.22), SHADE), (body, LIGHT),
            (rounded_box(0, 0, 0.40, 0.84, 0.16), DARK),
            (ribs(0, 0, 0.28, 0.68, -0.68, 8, 0.07), LIGHT)]


def brake():
    # A wide pedal with vertical grip ribs.
    return [(rounded_box(0.04, -0.04, 0.9, 0.62, 0.22), SHADE), (rounded_box(0, 0, 0.9, 0.62, 0.22), LIGHT),
            (rounded_box(0, 0, 0.82, 0.54, 0.16), DARK),
            (union(*[segment(-0.62 + i * 0.155, -0.36, -0.62 + i * 0.155, 0.36, 0.07)
                     for i in range(9)]), LIGHT)]


def arrow(direction):
    s = -1 if direction == "left" else 1
    head = polygon([(s * 0.85, 0.0), (s * 0.05, 0.7), (s * 0.05, -0.7)])
    shaft = rounded_box(-s * 0.3, 0, 0.42, 0.26, 0.08)
    shape = union(head, shaft)
    return [(circle(0.03, -0.03, 0.98), SHADE), (circle(0, 0, 0.98), DARK), (shape, WHITE)]


def steering_wheel():
    rim = ring(0, 0, 0.82, 0.2)
    hub = circle(0, 0, 0.22)
    spokes = union(segment(0, 0, -0.78, -0.18, 0.16), segment(0, 0, 0.78, -0.18, 0.16),
                   segment(0, 0, 0, -0.8, 0.16))
    return [(ring(0.03, -0.03, 0.82, 0.24), SHADE), (rim, LIGHT), (spokes, LIGHT), (hub, DARK),
            (circle(0, 0, 0.12), LIGHT)]


def door():
    # An open door with an arrow out: leaving or entering the vehicle.
    frame = subtract(rounded_box(-0.25, 0, 0.5, 0.85, 0.06), rounded_box(-0.25, 0, 0.38, 0.73, 0.03))
    leaf = polygon([(-0.63, -0.73), (-0.2, -0.55), (-0.2, 0.9), (-0.63, 0.73)])
    out = union(segment(0.05, 0, 0.7, 0, 0.14), polygon([(0.92, 0), (0.62, 0.26), (0.62, -0.26)]))
    return [(frame, WHITE), (leaf, LIGHT), (out, WHITE)]


def map_pin(colour, symbol):
    """A map marker: a coloured disc in a white ring with a white symbol, seen from above."""
    return [(circle(0, 0, 0.98), WHITE), (circle(0, 0, 0.86), colour), (symbol, WHITE)]


def truck_symbol():
    trailer = rounded_box(-0.18, 0.08, 0.42, 0.26, 0.04)
    cab = union(rounded_box(0.42, 0.0, 0.16, 0.18, 0.05), rounded_box(0.34, 0.12, 0.08, 0.14, 0.02))
    wheels = union(circle(-0.42, -0.26, 0.1), circle(-0.12, -0.26, 0.1), circle(0.4, -0.26, 0.1))
    return union(trailer, cab, wheels)


def flag_symbol():
    pole = segment(-0.35, -0.6, -0.35, 0.6, 0.1)
    cloth = polygon([(-0.32, 0.6), (0.5, 0.33), (-0.32, 0.06)])
    return union(pole, cloth)


def arrow_up_symbol():
    return polygon([(0, 0.72), (0.52, -0.5), (0, -0.22), (-0.52, -0.5)])


ICONS = {
    "mapa_deposito": lambda: map_pin((0.16, 0.42, 0.85, 1.0), truck_symbol()),
    "mapa_entrega": lambda: map_pin((0.12, 0.62, 0.25, 1.0), flag_symbol()),
    "mapa_jogador": lambda: map_pin((0.95, 0.45, 0.08, 1.0), arrow_up_symbol()),
    "pedal_acelerador": accelerator,
    "pedal_freio": brake,
    "seta_esquerda": lambda: arrow("left"),
    "seta_direita": lambda: arrow("right"),
    "volante": steering_wheel,
    "porta": door,
}


# --- HUD button icons: white line drawings, tinted by nothing, read at 40 px ---

def hud_icon(*shapes):
    return [(union(*shapes), WHITE)]


def gauge_icon():
    arc = subtract(ring(0, -0.1, 0.7, 0.16), rounded_box(0, -0.65, 0.9, 0.45, 0))
    return hud_icon(arc, segment(0, -0.1, 0.42, 0.32, 0.14), circle(0, -0.1, 0.12))


def engine_icon():
    block = rounded_box(0.05, -0.05, 0.55, 0.42, 0.06)
    return hud_icon(block, rounded_box(-0.05, 0.5, 0.3, 0.08, 0.02), rounded_box(-0.72, 0.0, 0.14, 0.22, 0.03),
                    rounded_box(0.75, -0.05, 0.12, 0.3, 0.03), segment(-0.58, 0.0, -0.5, 0.0, 0.1))


def fuel_icon():
    pump = subtract(rounded_box(-0.2, -0.05, 0.42, 0.72, 0.08), rounded_box(-0.2, 0.3, 0.26, 0.2, 0.04))
    hose = union(segment(0.22, 0.35, 0.55, 0.2, 0.1), segment(0.55, 0.2, 0.55, -0.55, 0.1))
    return hud_icon(pump, hose, rounded_box(-0.2, -0.82, 0.55, 0.08, 0.02))


def handbrake_icon():
    return hud_icon(ring(0, 0, 0.55, 0.14), segment(0, 0.3, 0, -0.05, 0.16), circle(0, -0.25, 0.09),
                    subtract(ring(0, 0, 0.85, 0.12), rounded_box(0, 0, 0.5, 1, 0)))


def eye_icon(crossed):
    eye = subtract(polygon([(-0.9, 0), (-0.45, 0.42), (0.45, 0.42), (0.9, 0), (0.45, -0.42), (-0.45, -0.42)]),
                   circle(0, 0, 0.34))
    shapes = [eye, circle(0, 0, 0.18)]
    if crossed:
        shapes.append(segment(-0.8, -0.75, 0.8, 0.75, 0.14))
    return hud_icon(*shapes)


def pause_icon():
    return hud_icon(rounded_box(-0.3, 0, 0.16, 0.62, 0.05), rounded_box(0.3, 0, 0.16, 0.62, 0.05))


def camera_icon():
    body = subtract(rounded_box(0, -0.1, 0.8, 0.5, 0.1), circle(0, -0.1, 0.32))
    return hud_icon(body, circle(0, -0.1, 0.18), rounded_box(-0.3, 0.5, 0.22, 0.12, 0.03))


def more_icon():
    return hud_icon(circle(-0.55, 0, 0.16), circle(0, 0, 0.16), circle(0.55, 0, 0.16))


def limiter_icon():
    return hud_icon(ring(0, 0, 0.75, 0.14), rounded_box(0, 0, 0.42, 0.1, 0.03))


def wrench_icon():
    return hud_icon(segment(-0.5, -0.5, 0.3, 0.3, 0.2), subtract(circle(0.45, 0.45, 0.34), circle(0.62, 0.62, 0.2)))


def free_camera_icon():
    cross = union(segment(-0.85, 0, 0.85, 0, 0.1), segment(0, -0.85, 0, 0.85, 0.1))
    heads = union(polygon([(0.95, 0), (0.7, 0.2), (0.7, -0.2)]), polygon([(-0.95, 0), (-0.7, 0.2), (-0.7, -0.2)]),
                  polygon([(0, 0.95), (0.2, 0.7), (-0.2, 0.7)]), polygon([(0, -0.95), (0.2, -0.7), (-0.2, -0.7)]))
    return hud_icon(cross, heads, ring(0, 0, 0.32, 0.12))


def cab_icon():
    rim = ring(0, 0, 0.75, 0.14)
    return hud_icon(rim, circle(0, 0, 0.18), segment(0, 0, -0.7, -0.15, 0.14), segment(0, 0, 0.7, -0.15, 0.14),
                    segment(0, 0, 0, -0.72, 0.14))


def tow_icon():
    hook = subtract(ring(0.1, -0.35, 0.3, 0.14), rounded_box(0.35, -0.1, 0.2, 0.25, 0))
    return hud_icon(segment(-0.1, 0.85, -0.1, -0.05, 0.14), hook, segment(-0.1, 0.85, 0.6, 0.85, 0.14))


def window_icon():
    return hud_icon(subtract(polygon([(-0.8, -0.6), (0.8, -0.6), (0.8, 0.35), (0.2, 0.7), (-0.8, 0.7)]),
                             polygon([(-0.65, -0.1), (0.65, -0.1), (0.65, 0.27), (0.15, 0.55), (-0.65, 0.55)])),
                    polygon([(0.1, -0.45), (0.4, -0.2), (-0.2, -0.2)]))


def bulb_icon():
    return hud_icon(circle(0, 0.2, 0.48), rounded_box(0, -0.45, 0.24, 0.2, 0.05), rounded_box(0, -0.75, 0.16, 0.06, 0.02))


def wiper_icon():
    arc = subtract(ring(0, -0.7, 1.2, 0.12), rounded_box(0, -1.0, 1.5, 0.5, 0))
    return hud_icon(arc, segment(0, -0.7, -0.55, 0.45, 0.14), circle(0, -0.7, 0.12))


def music_icon():
    return hud_icon(circle(-0.35, -0.5, 0.24), segment(-0.14, -0.5, -0.14, 0.6, 0.12),
                    polygon([(-0.2, 0.72), (0.6, 0.45), (0.6, 0.22), (-0.2, 0.48)]), segment(0.54, 0.3, 0.54, -0.3, 0.12),
                    circle(0.33, -0.32, 0.24))


def weather_icon():
    sun = union(circle(-0.3, 0.3, 0.3), *[segment(-0.3 + 0.45 * math.cos(a), 0.3 + 0.45 * math.sin(a),
                                                   -0.3 + 0.6 * math.cos(a), 0.3 + 0.6 * math.sin(a), 0.08)
                                           for a in [i * math.pi / 4 for i in range(8)]])
    cloud = union(circle(0.05, -0.3, 0.3), circle(0.4, -0.15, 0.32), circle(0.72, -0.38, 0.22),
                  rounded_box(0.38, -0.5, 0.55, 0.15, 0.1))
    return [(sun, WHITE), (cloud, LIGHT)]


def snowflake_icon():
    arms = [segment(0, 0, 0.85 * math.cos(a), 0.85 * math.sin(a), 0.12) for a in [i * math.pi / 3 for i in range(6)]]
    return hud_icon(*arms, circle(0, 0, 0.16))


def map_icon():
    sheet = polygon([(-0.8, -0.6), (-0.3, -0.75), (0.3, -0.6), (0.8, -0.75), (0.8, 0.65), (0.3, 0.8), (-0.3, 0.65), (-0.8, 0.8)])
    folds = union(segment(-0.3, -0.72, -0.3, 0.68, 0.08), segment(0.3, -0.62, 0.3, 0.78, 0.08))
    return [(sheet, WHITE), (folds, DARK)]


def indicator_icon(direction):
    s = -1 if direction == "left" else 1
    return hud_icon(polygon([(s * 0.8, 0), (s * 0.1, 0.6), (s * 0.1, 0.25), (-s * 0.7, 0.25), (-s * 0.7, -0.25),
                             (s * 0.1, -0.25), (s * 0.1, -0.6)]))


def hazard_icon():
    outer = polygon([(0, 0.85), (0.9, -0.7), (-0.9, -0.7)])
    inner = polygon([(0, 0.45), (0.5, -0.45), (-0.5, -0.45)])
    return [(subtract(outer, inner), (0.95, 0.3, 0.2, 1.0))]


def horn_icon():
    return hud_icon(polygon([(-0.75, -0.22), (-0.35, -0.22), (0.35, -0.6), (0.35, 0.6), (-0.35, 0.22), (-0.75, 0.22)]),
                    subtract(ring(0.35, 0, 0.55, 0.1), rounded_box(-0.1, 0, 0.5, 1, 0)))


def headlight_icon():
    lamp = union(subtract(circle(-0.2, 0, 0.55), rounded_box(-0.75, 0, 0.45, 0.7, 0)), rounded_box(-0.45, 0, 0.08, 0.52, 0.02))
    beams = union(*[segment(0.45, y, 0.9, y, 0.1) for y in (-0.4, -0.13, 0.13, 0.4)])
    return hud_icon(lamp, beams)


HUD_ICONS = {
    "freio_mao": handbrake_icon, "combustivel": fuel_icon, "motor": engine_icon,
    "ocultar": lambda: eye_icon(True), "mostrar": lambda: eye_icon(False), "pausa": pause_icon,
    "camera": camera_icon, "mais": more_icon, "limitador": limiter_icon, "animacoes": wrench_icon,
    "camera_livre": free_camera_icon, "cabine": cab_icon, "guincho": tow_icon, "vidros": window_icon,
    "luz_interna": bulb_icon, "limpador": wiper_icon, "musica": music_icon, "clima": weather_icon,
    "ar": snowflake_icon, "mapa": map_icon, "seta_e": lambda: indicator_icon("left"),
    "seta_d": lambda: indicator_icon("right"), "alerta": hazard_icon, "buzina": horn_icon,
    "farol": headlight_icon, "velocimetro": gauge_icon,
}


# --- cargo thumbnails for the job board: a side view of the load on its chassis, 2:1 ---

THUMB_W, THUMB_H = 192, 96
STEEL = (0.55, 0.57, 0.60, 1.0)
TYRE = (0.10, 0.10, 0.11, 1.0)


def render_wide(layers, width=THUMB_W, height=THUMB_H, sub=2):
    """The layers on a width x height canvas, sub x sub samples a pixel: y runs -1..1 and x as far
    as the aspect takes it (-1..1 on a square, -2..2 on the 2:1 thumbnails)."""
    out = bytearray(width * height * 4)
    aspect = width / height
    for py in range(height):
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(sub):
                for sx in range(sub):
                    x = (((px + (sx + 0.5) / sub) / width) * 2 - 1) * aspect
                    y = 1 - ((py + (sy + 0.5) / sub) / height) * 2
                    c = [0.0, 0.0, 0.0, 0.0]
                    for shape, (r, g, b, a) in layers:
                        if shape(x, y) <= 0:
                            c = [r * a + c[0] * (1 - a), g * a + c[1] * (1 - a),
                                 b * a + c[2] * (1 - a), a + c[3] * (1 - a)]
                    for i in range(4):
                        acc[i] += c[i]
            n = sub * sub
            a = acc[3] / n
            o = (py * width + px) * 4
            if a > 0:
                out[o:o + 4] = bytes(int(round(min(1.0, v / n / a) * 255)) for v in acc[:3]) + \
                    bytes([int(round(a * 255))])
    return out


def chassis(low=False):
    """The trailer's frame and wheels under every load; a low bed sits nearer the road."""
    deck = -0.42 if low else -0.3
    frame = rounded_box(0, deck, 1.85, 0.06, 0.02)
    kingpin = rounded_box(-1.7, deck + 0.1, 0.1, 0.06, 0.01)
    wheels = union(*[circle(x, -0.62, 0.2) for x in (0.95, 1.4)])
    hubs = union(*[circle(x, -0.62, 0.08) for x in (0.95, 1.4)])
    return [(frame, STEEL), (kingpin, STEEL), (wheels, TYRE), (hubs, STEEL)]


def box_load(colour, ribs_count=0, top=0.72):
    layers = [(rounded_box(0, (top - 0.24) / 2, 1.8, (top + 0.24) / 2, 0.04), colour)]
    if ribs_count:
        step = 3.4 / (ribs_count - 1)
        layers.append((union(*[segment(-1.7 + i * step, -0.18, -1.7 + i * step, top - 0.06, 0.05)
                               for i in range(ribs_count)]), SHADE))
    return layers


def tank(colour):
    body = union(rounded_box(0, 0.16, 1.6, 0.36, 0.34), circle(-1.5, 0.16, 0.02))
    bands = union(*[segment(x, -0.16, x, 0.5, 0.05) for x in (-0.8, 0.0, 0.8)])
    return [(body, colour), (bands, SHADE), (rounded_box(0, 0.56, 0.18, 0.05, 0.02), STEEL)]


def small_car(cx, cy, colour, scale=1.0):
    s = scale
    body = union(rounded_box(cx, cy, 0.42 * s, 0.1 * s, 0.05 * s),
                 rounded_box(cx - 0.04 * s, cy + 0.14 * s, 0.24 * s, 0.09 * s, 0.06 * s))
    wheels = union(circle(cx - 0.26 * s, cy - 0.1 * s, 0.07 * s), circle(cx + 0.26 * s, cy - 0.1 * s, 0.07 * s))
    return [(body, colour), (wheels, TYRE)]


def car_carrier():
    layers = [(rounded_box(0, 0.22, 1.8, 0.03, 0.01), STEEL),
              (union(*[segment(x, -0.26, x, 0.7, 0.05) for x in (-1.75, -0.6, 0.6, 1.75)]), STEEL)]
    colours = [(0.8, 0.15, 0.12, 1), (0.15, 0.35, 0.8, 1), (0.9, 0.9, 0.92, 1),
               (0.2, 0.6, 0.3, 1), (0.85, 0.7, 0.1, 1), (0.3, 0.3, 0.33, 1)]
    for i, x in enumerate((-1.15, 0.0, 1.15)):
        layers += small_car(x, -0.1, colours[i])
        layers += small_car(x, 0.38, colours[i + 3])
    return layers


def stack(cx, colour, rows, cols, w=0.3, h=0.22, base=-0.24):
    boxes = []
    for r in range(rows):
        for c in range(cols):
            x = cx + (c - (cols - 1) / 2) * (w * 2 + 0.04)
            y = base + h + r * (h * 2 + 0.04)
            boxes.append(rounded_box(x, y, w, h, 0.03))
    return [(union(*boxes), colour), (union(*[segment(cx - cols * w - 0.1, base + 0.02, cx + cols * w + 0.1, base + 0.02, 0.06)]), (0.55, 0.4, 0.22, 1))]


def tipper(colour, load):
    body = polygon([(-1.8, -0.24), (1.8, -0.24), (1.8, 0.62), (-1.8, 0.62)])
    heap = polygon([(-1.6, 0.62), (-0.6, 0.82), (0.6, 0.86), (1.6, 0.62)])
    return [(heap, load), (body, colour), (union(*[segment(x, -0.2, x, 0.58, 0.05) for x in (-0.9, 0.0, 0.9)]), SHADE)]


def silo(colour):
    body = union(rounded_box(0, 0.34, 1.6, 0.3, 0.28),
                 polygon([(-1.2, 0.06), (-0.8, -0.24), (-0.4, 0.06)]),
                 polygon([(0.4, 0.06), (0.8, -0.24), (1.2, 0.06)]))
    return [(body, colour), (rounded_box(0, 0.68, 0.7, 0.04, 0.02), STEEL)]


def mixer():
    drum = polygon([(-1.4, -0.1), (-0.9, -0.2), (1.2, 0.0), (1.5, 0.3), (1.2, 0.62), (-0.9, 0.72), (-1.4, 0.6)])
    stripes = union(segment(-0.6, -0.15, -0.1, 0.7, 0.08), segment(0.2, -0.08, 0.7, 0.66, 0.08))
    return [(drum, (0.92, 0.55, 0.12, 1)), (stripes, (0.95, 0.95, 0.95, 1)),
            (rounded_box(1.55, 0.3, 0.12, 0.1, 0.03), STEEL)]


def tractor_on_bed():
    body = union(rounded_box(0.1, 0.05, 0.55, 0.18, 0.05), rounded_box(-0.2, 0.42, 0.22, 0.2, 0.03))
    wheels = union(circle(-0.35, -0.05, 0.26), circle(0.5, -0.15, 0.16))
    return [(body, (0.2, 0.55, 0.2, 1)), (wheels, TYRE), (circle(-0.35, -0.05, 0.1), (0.85, 0.7, 0.1, 1))]


def girders():
    beams = union(*[rounded_box(0, -0.14 + i * 0.13, 1.7, 0.05, 0.01) for i in range(4)])
    return [(beams, (0.62, 0.3, 0.18, 1)),
            (union(*[segment(x, -0.24, x, 0.4, 0.04) for x in (-1.2, 0.0, 1.2)]), STEEL)]


def thumb(load, low=False):
    return lambda: render_wide(chassis(low) + load)


CARGO = {
    "CargaContainer": thumb(box_load((0.8, 0.33, 0.12, 1), 12)),
    "CargaCegonha": thumb(car_carrier()),
    "CargaCombustivel": thumb(tank((0.86, 0.87, 0.9, 1))),
    "CargaCombustivel2": thumb(tank((0.92, 0.78, 0.15, 1))),
    "CargaPallets": thumb(stack(0, (0.72, 0.56, 0.32, 1), 2, 5)),
    "CargaCacamba": thumb(tipper((0.6, 0.4, 0.2, 1), (0.42, 0.3, 0.18, 1))),
    "CargaCacamba2": thumb(tipper((0.85, 0.7, 0.12, 1), (0.5, 0.5, 0.5, 1))),
    "CargaVerduras": thumb(stack(0, (0.25, 0.62, 0.22, 1), 2, 5, 0.3, 0.2)),
    "CargaVerduras2": thumb(stack(0, (0.9, 0.45, 0.12, 1), 2, 5, 0.3, 0.2)),
    "CargaPrancha": thumb([(rounded_box(0, -0.36, 1.8, 0.04, 0.01), (0.4, 0.4, 0.42, 1))], True),
    "PranchaCarro": thumb(small_car(0, -0.2, (0.15, 0.35, 0.8, 1), 2.0), True),
    "PranchaTrator": thumb(tractor_on_bed(), True),
    "CargaSilo": thumb(silo((0.85, 0.85, 0.8, 1))),
    "CargaGranel": thumb(tipper((0.3, 0.45, 0.25, 1), (0.9, 0.75, 0.3, 1))),
    "CargaBau": thumb(box_load((0.92, 0.92, 0.94, 1), 0)),
    "CargaConcreto": thumb(mixer()),
    "CargaObras": thumb(girders()),
    "Transparente": lambda: bytearray(THUMB_W * THUMB_H * 4),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "ui")
    os.makedirs(out_dir, exist_ok=True)
    only = sys.argv[2:]  # optional names: redraw just these
    for name, make in ICONS.items():
        if only and name not in only:
            continue
        png(os.path.join(out_dir, name + ".png"), SIZE, SIZE, render(make()))
        print("wrote", os.path.join(out_dir, name + ".png"))
    icon_dir = os.path.join(out_dir, "icones")
    os.makedirs(icon_dir, exist_ok=True)
    for name, make in HUD_ICONS.items():
        if only and name not in only:
            continue
        png(os.path.join(icon_dir, name + ".png"), SIZE, SIZE, render(make()))
        print("wrote", os.path.join(icon_dir, name + ".png"))
    cargo_dir = os.path.join(out_dir, "cargas")
    os.makedirs(cargo_dir, exist_ok=True)
    for name, make in CARGO.items():
        if only and name not in only:
            continue
        png(os.path.join(cargo_dir, name + ".png"), THUMB_W, THUMB_H, make())
        print("wrote", os.path.join(cargo_dir, name + ".png"))


if __name__ == "__main__":
    main()
