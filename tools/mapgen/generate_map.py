#!/usr/bin/env python3
"""Writes the region map (data/map/roads.json, places.json, facilities.json, terrain.json).

The region is laid out here as a few curves and street grids; this script turns them into the
data the game loads: every crossing of two roads becomes a junction, every point gets the height
of the terrain under it, and the places are put on the roads with the heading of the road.

After running it, rebuild the road graph with the C++ tool:
    build/bin/estrada-mapgraph data/map
"""
import json
import math
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "map")

# ---------------------------------------------------------------------------------------------
# Terrain. Heights in metres; the roads lie on land(), the ground grid sits a little below.

RIVER_W, RIVER_E = -1450.0, -1050.0  # the river that the ferry crosses runs north-south
RIVER_BED = -4.0
WATER_LEVEL = 0.3
GROUND_BELOW_ROAD = 0.15
BOUNDS = (-2900.0, -1700.0, 2700.0, 2600.0)  # x0, z0, x1, z1
CELL = 50.0


def bump(x, z, cx, cz, sigma):
    return math.exp(-((x - cx) ** 2 + (z - cz) ** 2) / (2 * sigma * sigma))


def land(x, z):
    return (0.9
            + 0.8 * bump(x, z, -283.9, -1093.93, 100)  # the produce market's low rise
            + 24.0 * bump(x, z, 550, 2050, 500)        # the hills of Serra Dourada
            + 4.0 * bump(x, z, 1950, 250, 500)         # Santa Clara
            + 3.0 * bump(x, z, -2250, 350, 450)        # Vale das Águas
            + 1.5 * bump(x, z, -2100, -950, 400))      # the farm


def ground(x, z):
    h = land(x, z)
    if RIVER_W < x < RIVER_E:
        t = min(x - RIVER_W, RIVER_E - x) / 40.0
        t = max(0.0, min(1.0, t))
        s = t * t * (3 - 2 * t)
        return h + (RIVER_BED - h) * s
    return h


# ---------------------------------------------------------------------------------------------
# Geometry helpers (x, z pairs).

def catmull(ctrl, step=12.0):
    """A smooth curve through every control point, sampled about every `step` metres."""
    if len(ctrl) < 3:
        return list(ctrl)
    pts = [ctrl[0]]
    ext = [ctrl[0]] + list(ctrl) + [ctrl[-1]]
    for i in range(1, len(ext) - 2):
        p0, p1, p2, p3 = ext[i - 1], ext[i], ext[i + 1], ext[i + 2]
        n = max(1, int(math.ceil(math.dist(p1, p2) / step)))
        for k in range(1, n + 1):
            t = k / n
            t2, t3 = t * t, t * t * t
            pts.append(tuple(0.5 * ((2 * p1[j]) + (-p0[j] + p2[j]) * t
                                    + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2
                                    + (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3)
                             for j in range(2)))
    return pts


def ring(cx, cz, r, n=24, start_deg=0.0):
    """A closed circle, counter-clockwise seen from above (right-hand traffic)."""
    pts = [(cx + r * math.cos(math.radians(start_deg + 360.0 * k / n)),
            cz + r * math.sin(math.radians(start_deg + 360.0 * k / n))) for k in range(n)]
    return pts + [pts[0]]


def seg_intersection(a, b, c, d):
    """Parameters (t, u) where segments ab and cd properly cross, or None."""
    r = (b[0] - a[0], b[1] - a[1])
    s = (d[0] - c[0], d[1] - c[1])
    den = r[0] * s[1] - r[1] * s[0]
    if abs(den) < 1e-9:
        return None
    q = (c[0] - a[0], c[1] - a[1])
    t = (q[0] * s[1] - q[1] * s[0]) / den
    u = (q[0] * r[1] - q[1] * r[0]) / den
    if 1e-6 < t < 1 - 1e-6 and 1e-6 < u < 1 - 1e-6:
        return t, u
    return None


def project(pts, p):
    """(distance, segment index, t, point) of the nearest point of polyline pts to p."""
    best = None
    for i in range(len(pts) - 1):
        a, b = pts[i], pts[i + 1]
        ab = (b[0] - a[0], b[1] - a[1])
        l2 = ab[0] ** 2 + ab[1] ** 2
        t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * ab[0] + (p[1] - a[1]) * ab[1]) / l2))
        q = (a[0] + ab[0] * t, a[1] + ab[1] * t)
        d = math.dist(p, q)
        if best is None or d < best[0]:
            best = (d, i, t, q)
    return best


# ---------------------------------------------------------------------------------------------
# Roads.

ROADS = []  # dicts: name, kind, width, lanes, one_way, pts [(x, z) or junction name]


def on(road_name, near):
    """The point of an already laid road nearest `near`: where a side road joins it."""
    r = next(r for r in ROADS if r["name"] == road_name)
    return project(r["pts"], near)[3]


def along(pts, near, ds):
    """The point `ds` metres along polyline pts from its point nearest `near`."""
    _, i, t, q = project(pts, near)
    cum = [0.0]
    for a, b in zip(pts, pts[1:]):
        cum.append(cum[-1] + math.dist(a, b))
    s = max(0.0, min(cum[-1], cum[i] + t * (cum[i + 1] - cum[i]) + ds))
    for k in range(1, len(pts)):
        if cum[k] >= s:
            u = 0.0 if cum[k] == cum[k - 1] else (s - cum[k - 1]) / (cum[k] - cum[k - 1])
            return (pts[k - 1][0] + (pts[k][0] - pts[k - 1][0]) * u,
                    pts[k - 1][1] + (pts[k][1] - pts[k - 1][1]) * u)
    return pts[-1]


def road(name, kind, pts, width=None, lanes=2, one_way=False, weight=0):
    width = width or {"highway": 10.0, "street": 9.0, "dirt": 8.0, "service": 8.0,
                      "ferry": 8.0}[kind]
    ROADS.append(dict(name=name, kind=kind, width=width, lanes=lanes, one_way=one_way,
                      weight=weight, pts=list(pts)))
    return ROADS[-1]


def grid(prefix, xs, zs, x_ext, z_ext):
    for z in zs:
        road(f"{prefix} Rua {int(z)}", "street", [(x_ext[0], z), (x_ext[1], z)])
    for x in xs:
        road(f"{prefix} Avenida {int(x)}", "street", [(x, z_ext[0]), (x, z_ext[1])])


def bay(name, a, b, depth, one_way=True):
    """A bus bay or forecourt: leaves the street at a, runs parallel at `depth` metres to the
    right of the direction a -> b and rejoins at b."""
    dx, dz = b[0] - a[0], b[1] - a[1]
    L = math.hypot(dx, dz)
    fx, fz = dx / L, dz / L
    rx, rz = fz, -fx
    inset = min(18.0, L / 4)
    pts = [a,
           (a[0] + fx * inset + rx * depth, a[1] + fz * inset + rz * depth),
           (b[0] - fx * inset + rx * depth, b[1] - fz * inset + rz * depth),
           b]
    return road(name, "service", pts, one_way=one_way, lanes=1 if one_way else 2)


def split_for_plaza(name, kind, pts, at, half=35.0, plaza_name=None, plaza_width=24.0):
    """Lays a highway out as three roads: the plaza section (wide, four lanes) around the point
    of the curve nearest `at`, and the two stretches either side."""
    dense = catmull(pts)
    _, i, t, q = project(dense, at)
    cum = [0.0]
    for k in range(1, len(dense)):
        cum.append(cum[-1] + math.dist(dense[k - 1], dense[k]))
    s0 = cum[i] + t * math.dist(dense[i], dense[i + 1])

    def point_at(s):
        for k in range(1, len(dense)):
            if cum[k] >= s:
                u = (s - cum[k - 1]) / (cum[k] - cum[k - 1])
                return (dense[k - 1][0] + (dense[k][0] - dense[k - 1][0]) * u,
                        dense[k - 1][1] + (dense[k][1] - dense[k - 1][1]) * u)
        return dense[-1]

    a, b = point_at(s0 - half), point_at(s0 + half)
    first = [p for p, c in zip(dense, cum) if c < s0 - half - 2] + [a]
    mid = [a] + [p for p, c in zip(dense, cum) if s0 - half + 2 < c < s0 + half - 2] + [b]
    last = [b] + [p for p, c in zip(dense, cum) if c > s0 + half + 2]
    road(f"{name} (1)", kind, first)
    road(plaza_name, "highway", mid, width=plaza_width, lanes=4)
    road(f"{name} (2)", kind, last)


# São Cristóvão: the home city, around (100, 0).
grid("São Cristóvão", [-200, -60, 100, 250, 400], [-220, -80, 40, 160, 280], (-250, 450),
     (-220, 280))
road("Pátio da Pintura", "service", [(160.53, 40.0), (160.53, 85.0)])
road("Pátio da Oficina", "service", [(210.0, 40.0), (210.0, 88.0)])
road("Entrada de Casa", "service", [(-130.0, 160.0), (-130.0, 215.0)], width=7.0)
road("Estacionamento do Hospital", "service", [(330.0, 160.0), (330.0, 220.0)])
road("Garagem Municipal", "service", [(-200.0, 100.0), (-262.0, 100.0)])
bay("Rodoviária de São Cristóvão", (125.0, -80.0), (225.0, -80.0), 22.0)

# Santa Clara: east, around (2050, 300), entered from a roundabout on its west side.
road("Rotatória de Santa Clara", "street", ring(1800.0, 300.0, 32.0, 24, 180.0), width=10.0,
     lanes=1, one_way=True)
road("Santa Clara Avenida Central", "street", [(1832.0, 300.0), (2300.0, 300.0)])
grid("Santa Clara", [1900, 2050, 2200], [180, 420], (1860, 2300), (120, 480))
road("Pátio da Concessionária", "service", [(2125.0, 420.0), (2125.0, 490.0)])
road("Acesso Empresa 2", "service", [(2200.0, 120.0), (2230.0, 60.0), (2290.0, 45.0)])
road("Mercado Municipal", "service", [(1975.0, 180.0), (1975.0, 125.0)])
bay("Rodoviária de Santa Clara", (1915.0, 420.0), (2035.0, 420.0), 22.0)

# Serra Dourada: up in the hills to the north.
grid("Serra Dourada", [420, 560, 700], [1900, 2020, 2140], (380, 760), (1880, 2200))
road("Acesso Empresa 3", "service", [(700.0, 2140.0), (760.0, 2165.0), (800.0, 2170.0)])
road("Canteiro de Obras", "service", [(380.0, 2020.0), (320.0, 2020.0)])
bay("Rodoviária de Serra Dourada", (575.0, 2020.0), (685.0, 2020.0), 22.0)

# Vale das Águas: across the river, to the west.
grid("Vale das Águas", [-2400, -2250, -2100], [300, 420, 540], (-2450, -2050), (260, 580))
road("Mercadinho do Vale", "service", [(-2175.0, 540.0), (-2175.0, 600.0)])
bay("Rodoviária de Vale das Águas", (-2390.0, 420.0), (-2260.0, 420.0), 22.0)

# Highways between the cities. Each toll plaza is its own wide section of the highway.
split_for_plaza("BR-101", "highway",
                [(450, 40), (620, 60), (800, 25), (1000, 80), (1150, 180), (1350, 230),
                 (1550, 255), (1700, 290), (1768, 300)],
                at=(1150, 180), plaza_name="Praça de Pedágio BR-101")
split_for_plaza("Rodovia da Serra", "highway",
                [(100, 280), (80, 500), (200, 750), (120, 1000), (300, 1250), (250, 1500),
                 (420, 1700), (420, 1880)],
                at=(170, 700), plaza_name="Praça de Pedágio da Serra")
road("Estrada das Palmeiras", "highway",
     catmull([(1800, 332), (1760, 600), (1600, 900), (1450, 1200), (1250, 1500), (1000, 1800),
              (850, 1990), (760, 2020)]))
road("Estrada da Refinaria", "highway",
     catmull([(400, -220), (520, -400), (800, -700), (1100, -950), (1350, -1050), (1600, -900),
              (1750, -500), (1800, -100), (1800, 268)]))
road("Acesso Empresa 1", "service", [on("Estrada da Refinaria", (575, -470)), (640.0, -500.0), (680.0, -500.0)])
road("Pátio da Refinaria", "service", [on("Estrada da Refinaria", (1380, -1045)), (1400.0, -1110.0), (1420.0, -1175.0)])

# West of São Cristóvão: the ferry road, the port, the yard and the produce market.
road("Estrada da Balsa", "highway",
     catmull([(-250, 40), (-450, 30), (-650, 20), (-850, 10), (-1000, 0), (-1050, 0)]))
road("Travessia da Balsa", "ferry", [(-1050.0, 0.0), (-1450.0, 0.0)], lanes=1)
road("Estrada do Porto", "highway",
     catmull([on("Estrada da Balsa", (-800, 11)), (-850, -250), (-930, -500), (-985, -650)]))
road("Cais do Porto", "service", [(-985.0, -650.0), (-1010.0, -700.0), (-1020.0, -760.0)])
road("Pátio de Cargas", "service", [on("Estrada da Balsa", (-600, 20)), (-600.0, -90.0)])
# The drive's carried object stands at (-320.0132, 1.06, -902.6442): the road to the produce
# market passes 3.5 m east of it, so it waits on the verge.
road("Estrada do Ceasa", "highway",
     catmull([(-200, -220), (-230, -450), (-290, -700), (-316.5132, -902.6442), (-300, -990),
              (-292, -1035)]))
road("Pátio do Ceasa", "service", [(-292.0, -1035.0), (-283.9, -1093.93), (-262.0, -1150.0)],
     width=12.0)
road("Estrada Porto-Ceasa", "highway",
     catmull([(-1010, -700), (-850, -820), (-600, -880), (-430, -900),
              on("Estrada do Ceasa", (-318, -930))]))

# West bank: Vale das Águas and the farm.
road("Estrada do Vale", "highway",
     catmull([(-1450, 0), (-1600, 40), (-1800, 150), (-1950, 260), (-2050, 300)]))
road("Estrada da Fazenda", "dirt",
     catmull([(-2250, 260), (-2200, 0), (-2300, -300), (-2150, -600), (-2100, -850)]))
road("Pátio da Fazenda", "dirt", [(-2100.0, -850.0), (-2080.0, -920.0), (-2040.0, -960.0)])
road("Estrada Velha do Rio", "dirt",
     catmull([(-2100, -850), (-1800, -650), (-1620, -300), on("Estrada do Vale", (-1600, 40))]))

# Fuel stations: a one-way forecourt on the right of the highway.
POSTOS = {}


def posto(name, road_name, near, length=80.0):
    pts = next(r for r in ROADS if r["name"] == road_name)["pts"]
    POSTOS[name] = bay(f"Pátio do {name}", along(pts, near, -length / 2),
                       along(pts, near, length / 2), 20.0)


posto("Posto 1", "BR-101 (1)", (800, 25))
posto("Posto 2", "Rodovia da Serra (2)", (150, 1120))
posto("Posto 3", "Estrada das Palmeiras", (1530, 1040))

# Railways (not part of the road network; they cross roads at level crossings).
RAILWAYS = [
    dict(name="Ferrovia da Balsa", train="DestruirTremBalsa",
         pts=catmull([(-840, -1650), (-800, -800), (-775, 0), (-760, 800), (-700, 1600),
                      (-650, 2550)], 20.0)),
    dict(name="Ferrovia do Porto", train="DestruirTremPorto",
         pts=catmull([(-1030, -800), (-700, -790), (-300, -760), (300, -720), (900, -860),
                      (1500, -760), (2100, -450), (2650, -300)], 20.0)),
]

# ---------------------------------------------------------------------------------------------
# Junctions: shared road ends, roads ending on another road, and every crossing.

JUNCTIONS = []  # [name, (x, z)]
SNAP = 2.5
MERGE = 3.0


def junction_at(p):
    for j in JUNCTIONS:
        if math.dist(j[1], p) < MERGE:
            return j
    j = [f"J{len(JUNCTIONS) + 1:03d}", p]
    JUNCTIONS.append(j)
    return j


def densify_xy(pts, step):
    out = [pts[0]]
    for a, b in zip(pts, pts[1:]):
        n = max(1, int(math.ceil(math.dist(a, b) / step)))
        for k in range(1, n + 1):
            out.append((a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n))
    return out


for r in ROADS:
    r["pts"] = densify_xy(r["pts"], 25.0)
    r["jn"] = [None] * len(r["pts"])  # junction per point

def mark(r, p, j):
    """Puts junction j on road r at its point p (inserting the point if it is not a vertex)."""
    d, i, t, q = project(r["pts"], p)
    for k in (i, i + 1):
        if math.dist(r["pts"][k], p) < 0.05 or r["jn"][k] == j[0]:
            r["pts"][k] = j[1]
            r["jn"][k] = j[0]
            return
    r["pts"].insert(i + 1, j[1])
    r["jn"].insert(i + 1, j[0])


def has_junction_near(r, p):
    return any(j and math.dist(q, p) < MERGE for q, j in zip(r["pts"], r["jn"]))


# Road ends that touch another road (its end or its middle).
for r in ROADS:
    for end in (0, len(r["pts"]) - 1):
        for o in ROADS:
            if o is r:
                continue
            d, i, t, q = project(o["pts"], r["pts"][end])
            if d < SNAP:
                j = junction_at(q)
                r["pts"][end] = j[1]
                r["jn"][end] = j[0]
                mark(o, j[1], j)

# Crossings of two roads, including crossings that fall on a vertex.
EPS = 1e-9
for ai, a in enumerate(ROADS):
    for b in ROADS[ai + 1:]:
        if a["kind"] == "ferry" or b["kind"] == "ferry":
            continue
        hits = []
        for i in range(len(a["pts"]) - 1):
            for k in range(len(b["pts"]) - 1):
                p0, p1, q0, q1 = a["pts"][i], a["pts"][i + 1], b["pts"][k], b["pts"][k + 1]
                rr = (p1[0] - p0[0], p1[1] - p0[1])
                ss = (q1[0] - q0[0], q1[1] - q0[1])
                den = rr[0] * ss[1] - rr[1] * ss[0]
                if abs(den) < 1e-9:
                    continue
                qq = (q0[0] - p0[0], q0[1] - p0[1])
                t = (qq[0] * ss[1] - qq[1] * ss[0]) / den
                u = (qq[0] * rr[1] - qq[1] * rr[0]) / den
                if -EPS <= t <= 1 + EPS and -EPS <= u <= 1 + EPS:
                    hits.append((p0[0] + rr[0] * t, p0[1] + rr[1] * t))
        for p in hits:
            if has_junction_near(a, p) and has_junction_near(b, p):
                continue
            j = junction_at(p)
            mark(a, j[1], j)
            mark(b, j[1], j)

# Loops start and end at one junction so that the loop closes in the graph.
for r in ROADS:
    if math.dist(r["pts"][0], r["pts"][-1]) < 0.05:
        j = next((x for x in JUNCTIONS if x[0] in (r["jn"][0], r["jn"][-1])), None)
        j = j or junction_at(r["pts"][0])
        r["pts"][0] = r["pts"][-1] = j[1]
        r["jn"][0] = r["jn"][-1] = j[0]

# Drop free points that sit almost on a junction (tiny segments make thin triangles).
for r in ROADS:
    n = len(r["pts"])
    keep_p, keep_j = [], []
    for idx, (p, j) in enumerate(zip(r["pts"], r["jn"])):
        if j is None and 0 < idx < n - 1:
            if any(r["jn"][m] and math.dist(p, r["pts"][m]) < 4.0
                   for m in range(max(0, idx - 2), min(n, idx + 3))):
                continue
        if keep_p and math.dist(keep_p[-1], p) < 0.05:
            keep_j[-1] = keep_j[-1] or j
            continue
        keep_p.append(p)
        keep_j.append(j)
    r["pts"], r["jn"] = keep_p, keep_j

# Every junction is shared by at least two roads, or by both ends of one loop.
use = {}
for r in ROADS:
    for j in r["jn"]:
        if j:
            use[j] = use.get(j, 0) + 1
JUNCTIONS = [j for j in JUNCTIONS if use.get(j[0], 0) >= 2]
jpos = {j[0]: j[1] for j in JUNCTIONS}
for r in ROADS:
    r["jn"] = [j if j in jpos else None for j in r["jn"]]

# No drivable road may run into the river.
for r in ROADS:
    if r["kind"] == "ferry":
        continue
    for p in r["pts"]:
        if RIVER_W + 0.01 < p[0] < RIVER_E - 0.01:
            sys.exit(f"road {r['name']} enters the river at {p}")


def r3(v):
    return round(v, 4)


def height(p, kind):
    return ground(p[0], p[1]) if kind != "ferry" else land(RIVER_E, p[1])


def road_y(r, idx):
    return height(r["pts"][idx], r["kind"])


# ---------------------------------------------------------------------------------------------
# Places and facilities, put on the roads.

def find_road(name):
    return next(r for r in ROADS if r["name"] == name)


def pose(road_name, near, offset=0.0, along=0.0, reverse=False, off_road=0.0):
    """A point of the road nearest `near`, `along` metres further in the road's direction
    (reversed when `reverse`), `offset` metres to the right of that direction and `off_road`
    metres beyond the road's edge; with the yaw of that direction (degrees, 0 = +z)."""
    r = find_road(road_name)
    pts = r["pts"]
    cum = [0.0]
    for a, b in zip(pts, pts[1:]):
        cum.append(cum[-1] + math.dist(a, b))
    _, i, t, q = project(pts, near)
    s = cum[i] + t * (cum[i + 1] - cum[i]) + (-along if reverse else along)
    s = max(0.0, min(cum[-1], s))
    k = 1
    while k < len(cum) - 1 and cum[k] < s:
        k += 1
    u = 0 if cum[k] == cum[k - 1] else (s - cum[k - 1]) / (cum[k] - cum[k - 1])
    a, b = pts[k - 1], pts[k]
    x = a[0] + (b[0] - a[0]) * u
    z = a[1] + (b[1] - a[1]) * u
    fx, fz = b[0] - a[0], b[1] - a[1]
    L = math.hypot(fx, fz)
    fx, fz = fx / L, fz / L
    if reverse:
        fx, fz = -fx, -fz
    rx, rz = fz, -fx
    side = offset + (math.copysign(r["width"] / 2 + off_road, offset or 1) if off_road else 0)
    x, z = x + rx * side, z + rz * side
    ya, yb = height(a, r["kind"]), height(b, r["kind"])
    y = ya + (yb - ya) * u
    if off_road:
        y = ground(x, z) + GROUND_BELOW_ROAD
    yaw = math.degrees(math.atan2(fx, fz)) % 360.0
    return [r3(x), r3(y), r3(z)], round(yaw, 2)


def lane(road_name):
    return find_road(road_name)["width"] / 4


PLACES = []
FACILITIES = []
NAMES = set()

VEHICLE_TRIGGER = [8.0, 4.0, 14.0]
FOOT_TRIGGER = [4.0, 3.0, 4.0]


def place(lst, name, kind, p, trigger=None, poses=None, values=None, refs=None, parts=None,
          texts=None):
    assert name not in NAMES, name
    NAMES.add(name)
    e = {"name": name, "kind": kind, "position": p[0], "yaw": p[1]}
    e.update(texts or {})
    if trigger:
        e["trigger"] = trigger
    if poses:
        e["poses"] = {k: {"position": v[0], "yaw": v[1]} for k, v in poses.items()}
    if values:
        e["values"] = values
    if refs:
        e["refs"] = refs
    if parts:
        e["parts"] = parts
    lst.append(e)
    return e


def part(name, kind, p, trigger=None, refs=None, values=None, texts=None):
    assert name not in NAMES, name
    NAMES.add(name)
    e = {"name": name, "kind": kind, "position": p[0], "yaw": p[1]}
    e.update(texts or {})
    if trigger:
        e["trigger"] = trigger
    if refs:
        e["refs"] = refs
    if values:
        e["values"] = values
    return e


def fixed(x, y, z, yaw):
    return [x, y, z], yaw


SC, SCL, SD, VA = "São Cristóvão", "Santa Clara", "Serra Dourada", "Vale das Águas"

# Areas.
for name, kind, c, radius in [
        (SC, "city", (100, 30), 380), (SCL, "city", (2060, 300), 300),
        (SD, "city", (570, 2040), 260), (VA, "city", (-2250, 420), 240),
        ("Casa", "home", (-130, 222), 15), ("Fazenda", "farm", (-2060, -930), 120),
        ("Refinaria", "refinery", (1420, -1160), 150), ("Porto", "port", (-1020, -720), 120),
        ("Ceasa", "market", (-280, -1090), 90)]:
    place(PLACES, name, kind, ([r3(c[0]), r3(ground(*c) + GROUND_BELOW_ROAD), r3(c[1])], 0.0),
          values={"radius": float(radius)})

# Map camera positions, high over each area.
CAMS = {"CAMSãoCristovao": (100, 30), "CAMSerraDourada": (570, 2040),
        "CAMValeDasAguas": (-2250, 420), "CAMSantaClara": (2060, 300),
        "CAMFazenda": (-2080, -900), "CAMRefinaria": (1400, -1100)}
for name, c in CAMS.items():
    place(PLACES, name, "map_camera", ([float(c[0]), 350.0, float(c[1])], 0.0))

# Start points. The ferry side tells which crossing is in service when the drive starts there.
SPAWNS = [
    ("SpawnCasa", "Casa", pose("Entrada de Casa", (-130, 200), reverse=True), "CAMSãoCristovao",
     "ida", "freight"),
    ("SpawnSerraDourada", "SerraDourada", pose(f"{SD} Rua 2140", (480, 2140), lane(f"{SD} Rua 2140")),
     "CAMSerraDourada", "ida", "freight"),
    ("SpawnValeDasAguas", "ValeDasAguas",
     pose(f"{VA} Rua 300", (-2140, 300), lane(f"{VA} Rua 300"), reverse=True),
     "CAMValeDasAguas", "volta", "freight"),
    ("SpawnSaoCristovao", "SaoCristovao", pose(f"{SC} Rua 40", (20, 40), lane(f"{SC} Rua 40")),
     "CAMSãoCristovao", "ida", "freight"),
    ("SpawnSantaClara", "SantaClara",
     pose("Santa Clara Avenida Central", (1950, 300), lane("Santa Clara Avenida Central")),
     "CAMSantaClara", "ida", "freight"),
    ("SpawnFazenda", "Fazenda", pose("Pátio da Fazenda", (-2090, -890)), "CAMFazenda", "volta",
     "freight"),
    ("SpawnRefinaria", "Refinaria", pose("Pátio da Refinaria", (1405, -1130), reverse=True),
     "CAMRefinaria", "ida", "freight"),
    ("RodoviariaSpawnSerraDourada", "RodoviariaSerraDourada",
     pose("Rodoviária de Serra Dourada", (610, 1998)), "CAMSerraDourada", "ida", "bus"),
    ("RodoviariaSpawnValeDasAguas", "RodoviariaValeDasAguas",
     pose("Rodoviária de Vale das Águas", (-2355, 398)), "CAMValeDasAguas", "volta", "bus"),
    ("RodoviariaSpawnSaoCristovao", "RodoviariaSaoCristovao",
     pose("Rodoviária de São Cristóvão", (165, -102)), "CAMSãoCristovao", "ida", "bus"),
    ("RodoviariaSpawnSantaClara", "RodoviariaSantaClara",
     pose("Rodoviária de Santa Clara", (1955, 398)), "CAMSantaClara", "ida", "bus"),
]
for name, field, p, cam, side, group in SPAWNS:
    place(PLACES, name, "spawn", p, refs={"map_camera": cam},
          texts={"field": field, "ferry_side": side, "group": group})

# Bus stations: the offer point and the arrival point in each city's bay.
for city_tok, city, bay_name, arrive, offer in [
        ("SaoCristovao", SC, "Rodoviária de São Cristóvão", (147, -102), (190, -102)),
        ("SantaClara", SCL, "Rodoviária de Santa Clara", (1935, 398), (1985, 398)),
        ("SerraDourada", SD, "Rodoviária de Serra Dourada", (595, 1998), (640, 1998)),
        ("ValeDasAguas", VA, "Rodoviária de Vale das Águas", (-2370, 398), (-2320, 398))]:
    place(PLACES, f"Inicio{city_tok}", "bus_station", pose(bay_name, offer), VEHICLE_TRIGGER,
          refs={"city": city}, texts={"component": f"Enter{city_tok}"})
    place(PLACES, f"Termina{city_tok}", "bus_arrival", pose(bay_name, arrive), VEHICLE_TRIGGER,
          refs={"city": city}, texts={"component": f"Termina{city_tok}"})

# Freight origins: the depot's trigger and the loading spot where the job leaves the trailer.
ORIGINS = [
    ("Concessionaria", pose("Pátio da Concessionária", (2125, 452)),
     pose("Pátio da Concessionária", (2125, 478), reverse=True)),
    ("Empresa1", pose("Acesso Empresa 1", (615, -488)),
     pose("Acesso Empresa 1", (668, -500), reverse=True)),
    ("Porto", pose("Cais do Porto", (-1000, -680)),
     pose("Cais do Porto", (-1017, -745), reverse=True)),
    ("Patio", pose("Pátio de Cargas", (-600, -20)), pose("Pátio de Cargas", (-600, -75),
                                                         reverse=True)),
    ("Refinaria", pose("Pátio da Refinaria", (1392, -1080)),
     pose("Pátio da Refinaria", (1415, -1160), reverse=True)),
    ("Ceasa", pose("Pátio do Ceasa", (-290, -1060)),
     pose("Pátio do Ceasa", (-268, -1135), reverse=True)),
    ("Empresa3", pose("Acesso Empresa 3", (740, 2158)),
     pose("Acesso Empresa 3", (790, 2170), reverse=True)),
    ("Empresa2", pose("Acesso Empresa 2", (2222, 75)),
     pose("Acesso Empresa 2", (2280, 47), reverse=True)),
    ("Fazenda", pose("Pátio da Fazenda", (-2078, -925)),
     pose("Pátio da Fazenda", (-2048, -955), reverse=True)),
]
for depot, trig, spot in ORIGINS:
    poses = {"loading_spot": spot}
    if depot == "Ceasa":
        # The tipper for the farm waits at its own spot in the market's yard.
        poses["fixed_trailer_spot"] = fixed(-283.9, 1.77, -1093.93, spot[1])
    place(PLACES, f"Inicio{depot}", "freight_origin", trig, VEHICLE_TRIGGER, poses=poses,
          texts={"component": f"Enter{depot}"})

DESTS = [
    ("TerminaGaragem", "TerminaGaragemMunicipal", "GPSGaragem",
     pose("Garagem Municipal", (-245, 100))),
    ("TerminaOficina", "TerminaOficina", "GPSOficina",
     pose(f"{SC} Rua 40", (232, 40), lane(f"{SC} Rua 40"))),
    ("TerminaEmpresa2", "TerminaEmpresa2", "GPSEmpresa2", pose("Acesso Empresa 2", (2262, 52))),
    ("TerminaMercadinho", "TerminaMercadinho", "GPSMercadinho",
     pose("Mercadinho do Vale", (-2175, 585))),
    ("TerminaHospital", "TerminaHospital", "GPSHospital",
     pose("Estacionamento do Hospital", (330, 180))),
    ("TerminaPorto", "TerminaPorto", "GPSPorto", pose("Cais do Porto", (-1012, -715))),
    ("TerminaConcessionaria", "TerminaConcessionaria", "GPSConcessionaria",
     pose(f"{SCL} Rua 420", (2150, 420), lane(f"{SCL} Rua 420"))),
    ("TerminaFazenda", "TerminaFazenda", "GPSFazenda", pose("Pátio da Fazenda", (-2060, -945))),
    ("TerminaCeasa", "TerminaCeasa", "GPSCeasa", pose("Pátio do Ceasa", (-278, -1112))),
    ("TerminaObra", "TerminaObra", "GPSObra", pose("Canteiro de Obras", (335, 2020))),
    ("TerminaPosto", "TerminaPosto1", "GPSPosto",
     pose("Pátio do Posto 1", (790, 45), along=-15.0)),
    ("TerminaMercado", "TerminaMercadao", "GPSMercado", pose("Mercado Municipal", (1975, 140))),
]
for name, comp, gps, p in DESTS:
    place(PLACES, name, "freight_delivery", p, VEHICLE_TRIGGER,
          texts={"component": comp, "route_target": gps})

# Reposition markers, each on the road just before its point.
for marker, target in [("Concessionaria", "InicioConcessionaria"), ("Empresa1", "InicioEmpresa1"),
                       ("Porto", "InicioPorto"), ("Patio", "InicioPatio"),
                       ("Refinaria", "InicioRefinaria"), ("Ceasa", "InicioCeasa"),
                       ("Empresa3", "InicioEmpresa3"), ("Empresa2", "InicioEmpresa2"),
                       ("Fazenda", "InicioFazenda"), ("Obra", "TerminaObra"),
                       ("Mercado", "TerminaMercado"), ("Garagem", "TerminaGaragem"),
                       ("Posto", "TerminaPosto"), ("Hospital", "TerminaHospital"),
                       ("Oficina", "TerminaOficina"), ("Mercadinho", "TerminaMercadinho")]:
    t = next(p for p in PLACES if p["name"] == target)
    place(PLACES, f"Spawns/{marker}", "reposition_marker", (t["position"], t["yaw"]),
          refs={"target": target})

# The object that the menu creates for the drive.
place(PLACES, "objetoParaInstanciar", "drive_object", fixed(-320.0132, 1.06, -902.6442, 0.0))

# ---------------------------------------------------------------------------------------------
# Services.

place(FACILITIES, "Oficina1Canvas", "workshop", pose("Pátio da Oficina", (210, 55)),
      VEHICLE_TRIGGER,
      poses={"vehicle": pose("Pátio da Oficina", (210, 75), reverse=True),
             "tow_drop": pose("Pátio da Oficina", (210, 78), reverse=True)})
place(FACILITIES, "Pintura1Canvas", "paint_shop", pose("Pátio da Pintura", (160.53, 52)),
      VEHICLE_TRIGGER,
      # Entering the paint shop puts the vehicle here, facing the street.
      poses={"vehicle": fixed(160.53, 0.96, 68.6, 180.0)})
place(FACILITIES, "Hospital", "hospital", pose("Estacionamento do Hospital", (330, 215)),
      poses={"vehicle": pose("Estacionamento do Hospital", (330, 205), reverse=True),
             "driver": pose("Estacionamento do Hospital", (330, 205), 0.0, reverse=True,
                            off_road=2.0)})

for k, (name, forecourt) in enumerate(POSTOS.items(), start=1):
    bayname = forecourt["name"]
    a, b = forecourt["pts"][0], forecourt["pts"][-1]
    mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    pump = pose(bayname, mid, along=5.0)
    rest = pose(bayname, mid, along=-8.0)
    place(FACILITIES, f"Posto{k}", "fuel_station", pump, [6.0, 4.0, 10.0],
          poses={"rest_stop": rest},
          parts=[part(f"Posto{k}.Descanso", "rest_offer", rest, [8.0, 4.0, 12.0])])
    stall = pose(bayname, mid, along=-2.0, off_road=6.0)
    place(FACILITIES, f"Comida{k}", "food_stall", stall, FOOT_TRIGGER,
          values={"menu": 1.0 if k % 2 else 2.0})

place(FACILITIES, "Comida4", "food_stall", pose(f"{SC} Rua 160", (190, 160), -1.0, off_road=4.0,
                                                reverse=True), FOOT_TRIGGER, values={"menu": 2.0})
place(FACILITIES, "Barbearia", "barber", pose(f"{SC} Rua 160", (130, 160), -1.0, off_road=4.0,
                                             reverse=True), FOOT_TRIGGER)
place(FACILITIES, "LojaRoupas", "clothing_shop",
      pose(f"{SC} Rua 160", (160, 160), -1.0, off_road=4.0, reverse=True), FOOT_TRIGGER)

# Roadside inspections: two police points near the cities, two federal ones on highways.
for name, kind, p in [
        ("IniciarFiscalização", "police_inspection",
         pose(f"{SC} Rua 40", (430, 40), lane(f"{SC} Rua 40"))),
        ("IniciarFiscalização2", "police_inspection",
         pose("Estrada do Vale", (-1900, 230), lane("Estrada do Vale"))),
        ("IniciarFiscalizaçãoPRF", "federal_inspection",
         pose("Rodovia da Serra (2)", (300, 1250), lane("Rodovia da Serra (2)"))),
        ("IniciarFiscalizaçãoPRF2", "federal_inspection",
         pose("Estrada das Palmeiras", (1150, 1640), lane("Estrada das Palmeiras")))]:
    place(FACILITIES, name, kind, p, [5.0, 4.0, 16.0])

# Toll plazas: per direction an automatic lane and a staffed lane (entry and exit), and a fine
# trigger on each shoulder for whoever drives round the barriers.
TOLL = 8.0
for k, plaza_road in enumerate(["Praça de Pedágio BR-101", "Praça de Pedágio da Serra"], 1):
    r = find_road(plaza_road)
    pts = r["pts"]
    mid = pts[len(pts) // 2]
    name = f"Pedagio{k}"
    parts = []
    for d, rev in (("Ida", False), ("Volta", True)):
        parts.append(part(f"{name}.Automatico{d}", "toll_lane_automatic",
                          pose(plaza_road, mid, 2.5, reverse=rev), [3.5, 4.0, 8.0],
                          values={"toll": TOLL}))
        parts.append(part(f"{name}.Manual{d}", "toll_lane_staffed_entry",
                          pose(plaza_road, mid, 7.5, along=-6.0, reverse=rev), [3.5, 4.0, 6.0],
                          values={"toll": TOLL}))
        parts.append(part(f"{name}.Manual{d}Saida", "toll_lane_staffed_exit",
                          pose(plaza_road, mid, 7.5, along=8.0, reverse=rev), [3.5, 4.0, 4.0],
                          refs={"entry": f"{name}.Manual{d}"}))
        parts.append(part(f"{name}.Multa{d}", "toll_fine",
                          pose(plaza_road, mid, 11.0, reverse=rev), [2.0, 4.0, 30.0],
                          values={"fine": 195.0, "notice_seconds": 5.0}))
    place(FACILITIES, name, "toll_plaza", pose(plaza_road, mid), refs={"road": plaza_road},
          parts=parts)

# Speed cameras beside the road, limits in km/h.
for k, (rname, near, limit) in enumerate([
        ("BR-101 (1)", (700, 45), 80.0), ("Rodovia da Serra (2)", (120, 1000), 80.0),
        (f"{SC} Rua -80", (0, -80), 60.0), ("Santa Clara Avenida Central", (2150, 300), 60.0),
        ("Estrada das Palmeiras", (1300, 1450), 80.0), ("Estrada da Refinaria", (900, -790), 80.0)],
        1):
    place(FACILITIES, f"Radar{k}", "speed_camera", pose(rname, near, lane(rname)),
          [find_road(rname)["width"] / 2, 4.0, 6.0], values={"limit_kmh": limit})

# The ferry: the outbound crossing (Ida) leaves from the São Cristóvão bank, the return (Volta)
# from the Vale das Águas bank.
place(FACILITIES, "Balsa", "ferry", pose("Travessia da Balsa", (-1250, 0)),
      refs={"lane": "Travessia da Balsa", "water": "Rio das Águas"},
      parts=[
          part("BalsaIda", "ferry_pay_point", pose("Estrada da Balsa", (-1035, 0)),
               [8.0, 4.0, 10.0], texts={"bank": "ida"}),
          part("BalsaIda3D", "ferry_dock", pose("Travessia da Balsa", (-1085, 0))),
          part("AtivaRetornador", "ferry_exit", pose("Estrada do Vale", (-1490, 0)),
               [10.0, 4.0, 6.0]),
          part("BalsaVolta", "ferry_pay_point", pose("Estrada do Vale", (-1465, 0), reverse=True),
               [8.0, 4.0, 10.0], texts={"bank": "volta"}),
          part("BalsaVolta3D", "ferry_dock", pose("Travessia da Balsa", (-1415, 0), reverse=True)),
          part("AtivaRetornador2", "ferry_exit",
               pose("Estrada da Balsa", (-1010, 0), reverse=True), [10.0, 4.0, 6.0]),
      ])

# Map lights in the city centres.
for k, c in enumerate([(175, 100), (2125, 360), (630, 2080), (-2175, 480)], 1):
    place(FACILITIES, f"LuzesMapa{k}", "map_light",
          ([float(c[0]), r3(ground(*c) + 8.0), float(c[1])], 0.0), [60.0, 20.0, 60.0])

# ---------------------------------------------------------------------------------------------
# Level crossings.

def crossings(rail):
    out = []
    for r in ROADS:
        if r["kind"] == "ferry":
            continue
        for i in range(len(rail) - 1):
            for k in range(len(r["pts"]) - 1):
                h = seg_intersection(rail[i], rail[i + 1], r["pts"][k], r["pts"][k + 1])
                if h:
                    t, u = h
                    x = rail[i][0] + (rail[i + 1][0] - rail[i][0]) * t
                    z = rail[i][1] + (rail[i + 1][1] - rail[i][1]) * t
                    ya, yb = road_y(r, k), road_y(r, k + 1)
                    out.append({"road": r["name"], "position": [r3(x), r3(ya + (yb - ya) * u),
                                                                r3(z)]})
    return out


rail_out = []
for rw in RAILWAYS:
    rail_out.append({"name": rw["name"], "train": rw["train"],
                     "points": [[r3(p[0]), r3(ground(*p)), r3(p[1])] for p in rw["pts"]],
                     "level_crossings": crossings(rw["pts"])})

# ---------------------------------------------------------------------------------------------
# Output.

roads_out = {
    "junctions": [{"name": j[0], "position": [r3(j[1][0]), r3(ground(*j[1])), r3(j[1][1])]}
                  for j in JUNCTIONS],
    "roads": [],
}
for r in ROADS:
    pts = []
    for idx, (p, j) in enumerate(zip(r["pts"], r["jn"])):
        pts.append(j if j else [r3(p[0]), r3(road_y(r, idx)), r3(p[1])])
    roads_out["roads"].append({"name": r["name"], "kind": r["kind"], "width": r["width"],
                               "lanes": r["lanes"], "one_way": r["one_way"],
                               "weight": r["weight"], "points": pts})

cols = int(round((BOUNDS[2] - BOUNDS[0]) / CELL)) + 1
rows = int(round((BOUNDS[3] - BOUNDS[1]) / CELL)) + 1
heights = []
for j in range(rows):
    for i in range(cols):
        x, z = BOUNDS[0] + i * CELL, BOUNDS[1] + j * CELL
        heights.append(round(ground(x, z) - GROUND_BELOW_ROAD, 3))
terrain_out = {"origin": [BOUNDS[0], BOUNDS[1]], "cell": CELL, "columns": cols, "rows": rows,
               "heights": heights}

facilities_out = {
    "facilities": FACILITIES,
    "railways": rail_out,
    "water": [{"name": "Rio das Águas", "level": WATER_LEVEL,
               "outline": [[RIVER_W, BOUNDS[1] - 100], [RIVER_E, BOUNDS[1] - 100],
                           [RIVER_E, BOUNDS[3] + 100], [RIVER_W, BOUNDS[3] + 100]]}],
}


def write(name, obj, indent=1):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
        json.dump(obj, f, ensure_ascii=False, indent=indent)
        f.write("\n")


os.makedirs(OUT, exist_ok=True)
write("roads.json", roads_out)
write("places.json", {"places": PLACES})
write("facilities.json", facilities_out)
with open(os.path.join(OUT, "terrain.json"), "w", encoding="utf-8") as f:
    json.dump(terrain_out, f, separators=(",", ":"))
    f.write("\n")

total = 0.0
for r in ROADS:
    if r["kind"] != "ferry":
        total += sum(math.dist(a, b) for a, b in zip(r["pts"], r["pts"][1:]))
print(f"{len(ROADS)} roads, {len(JUNCTIONS)} junctions, {len(PLACES) + len(FACILITIES)} places, "
      f"{total / 1000:.1f} km of road")
