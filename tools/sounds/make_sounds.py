#!/usr/bin/env python3
"""Synthesises the game's sound clips into data/audio/ as 16-bit mono WAV files.

Every clip is made from sine partials, noise and envelopes with a fixed seed, so running this
again rewrites the same bytes. Loops (engine, siren) hold a whole number of cycles of every
partial, so they repeat without a click.

    python3 tools/sounds/make_sounds.py [OUTPUT_DIR]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050  # samples per second


def samples(seconds):
    return int(round(seconds * RATE))


def write(out_dir, name, data):
    path = os.path.join(out_dir, name + ".wav")
    peak = max(1e-9, max(abs(v) for v in data))
    scale = 0.85 * 32767 / peak
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(v * scale)) for v in data))
    print(f"{path}: {len(data) / RATE:.2f} s")


def envelope(i, n, attack, release):
    t = i / RATE
    left = (n - i) / RATE
    return min(1.0, t / attack if attack > 0 else 1.0, left / release if release > 0 else 1.0)


def click(rng):
    n = samples(0.04)
    return [math.exp(-i / (0.004 * RATE)) * (0.6 * math.sin(2 * math.pi * 2200 * i / RATE) +
                                             0.4 * rng.uniform(-1, 1)) for i in range(n)]


def indicator(rng):
    # The relay's tick: a short knock with a woody partial.
    n = samples(0.06)
    return [math.exp(-i / (0.006 * RATE)) * (math.sin(2 * math.pi * 1150 * i / RATE) +
                                             0.5 * math.sin(2 * math.pi * 3100 * i / RATE) +
                                             0.3 * rng.uniform(-1, 1)) for i in range(n)]


def engine(rng):
    # A diesel idle: 45 Hz firing pulses with harmonics, throbbing at 15 Hz. One second holds a
    # whole number of cycles of each, so the clip loops seamlessly.
    n = samples(1.0)
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(math.sin(2 * math.pi * 45 * k * t) / k for k in range(1, 9))
        v *= 0.75 + 0.25 * math.sin(2 * math.pi * 15 * t)
        out.append(v)
    return out


def horn(rng):
    # A truck's air horn: two detuned reed tones a third apart.
    n = samples(0.8)
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for f in (311.0, 370.0):
            v += sum(math.sin(2 * math.pi * f * k * t) / (k ** 1.2) for k in range(1, 7))
        out.append(v * envelope(i, n, 0.02, 0.08))
    return out


def brake(rng):
    # The air brake's release: a hiss, brightest at first, fading out.
    n = samples(0.6)
    out, lp = [], 0.0
    for i in range(n):
        x = rng.uniform(-1, 1)
        lp += 0.45 * (x - lp)
        out.append((x - lp) * math.exp(-i / (0.22 * RATE)) * envelope(i, n, 0.01, 0.05))
    return out


def siren(rng):
    # A wailing siren: the pitch swings 650-1150 Hz once a second. The mean pitch, 900 Hz, makes
    # a whole number of cycles in the second, so it loops seamlessly.
    n = samples(1.0)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 900 - 250 * math.cos(2 * math.pi * t)
        phase += 2 * math.pi * f / RATE
        out.append(math.sin(phase) + 0.3 * math.sin(2 * phase) + 0.1 * math.sin(3 * phase))
    return out


def ferry_horn(rng):
    # A ship's horn: a low fifth with a slow swell.
    n = samples(1.6)
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for f, a in ((110.0, 1.0), (165.0, 0.6)):
            v += a * sum(math.sin(2 * math.pi * f * k * t) / k for k in range(1, 6))
        out.append(v * envelope(i, n, 0.15, 0.4))
    return out


def bus_bell(rng):
    # The stop bell: a struck bell's inharmonic partials, each dying away at its own rate.
    n = samples(0.7)
    partials = ((1568.0, 1.0, 0.25), (2350.0, 0.5, 0.15), (3920.0, 0.25, 0.08))
    return [sum(a * math.exp(-i / (d * RATE)) * math.sin(2 * math.pi * f * i / RATE)
                for f, a, d in partials) * envelope(i, n, 0.002, 0.02) for i in range(n)]


def looped(data, fade):
    # Folds the clip's last `fade` samples into its start, so a loop of noise has no seam.
    n = len(data) - fade
    out = data[:n]
    for i in range(fade):
        w = i / fade
        out[i] = out[i] * w + data[n + i] * (1 - w)
    return out


def wipers(rng):
    # One whole sweep of the wipers, out and back (the blades take 0.8 s each way): a rubbery
    # swish that swells mid-stroke, and a soft knock as the arm turns at each end.
    stroke = samples(0.8)
    out, lp = [], 0.0
    for i in range(2 * stroke):
        x = rng.uniform(-1, 1)
        lp += 0.08 * (x - lp)
        s = (i % stroke) / stroke
        swish = lp * math.sin(math.pi * s) ** 2
        k = i % stroke
        knock = math.exp(-k / (0.01 * RATE)) * math.sin(2 * math.pi * 140 * k / RATE)
        out.append(2.2 * swish + 0.35 * knock)
    return out


def air_conditioner(rng):
    # The cab's fan: a steady low rush of air over a faint motor hum (120 Hz, a whole number of
    # cycles in the loop).
    n = samples(2.0)
    fade = samples(0.2)
    out, lp, lp2 = [], 0.0, 0.0
    for i in range(n + fade):
        x = rng.uniform(-1, 1)
        lp += 0.05 * (x - lp)
        lp2 += 0.3 * (lp - lp2)
        out.append(2.5 * lp2 + 0.08 * math.sin(2 * math.pi * 120 * i / RATE))
    return looped(out, fade)


def engine_off(rng):
    # The diesel stopping: its firing pulses slow from idle to nothing and die away.
    n = samples(0.9)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 45 * (1 - t / 0.9) ** 1.5 + 4
        phase += 2 * math.pi * f / RATE
        v = sum(math.sin(k * phase) / k for k in range(1, 8))
        out.append(v * math.exp(-t / 0.35) * envelope(i, n, 0.0, 0.05))
    return out


CLIPS = {
    "click": click,
    "indicator": indicator,
    "engine": engine,
    "horn": horn,
    "brake": brake,
    "siren": siren,
    "ferry_horn": ferry_horn,
    "bus_bell": bus_bell,
    "wipers": wipers,
    "air_conditioner": air_conditioner,
    "engine_off": engine_off,
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "audio")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in CLIPS.items():
        write(out_dir, name, make(random.Random(name)))


if __name__ == "__main__":
    main()
