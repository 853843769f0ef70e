"""The town tile set: 16 tiles of 20 x 20 a row. The numbers here are the ones the maps'
legends use."""

import math

from pixels import C, Canvas, rng

T = 20


class Tile(Canvas):
    def __init__(self):
        super().__init__(T, T)


def noise(tile, seed, base, spots):
    """Fills with base, then scatters (colour, chance) spots."""
    r = rng(seed)
    for y in range(T):
        for x in range(T):
            c = base
            roll = r.random()
            acc = 0.0
            for colour, chance in spots:
                acc += chance
                if roll < acc:
                    c = colour
                    break
            tile.set(x, y, c)
    return tile


def grass(seed=1, tufts=3):
    t = noise(Tile(), seed, C("grass", 7), [(C("grass", 6), 0.16), (C("grass", 8), 0.10)])
    r = rng(seed + 100)
    for _ in range(tufts):
        x, y = r.randrange(1, 19), r.randrange(2, 19)
        t.set(x, y, C("grass", 10))
        t.set(x - 1, y - 1, C("grass", 9))
        t.set(x + 1, y - 1, C("grass", 9))
        t.set(x, y + 1, C("grass", 5))
    return t


def flowers(seed, petals, centre):
    t = grass(seed, 1)
    r = rng(seed + 7)
    spots = [(3, 4), (12, 3), (7, 10), (16, 9), (2, 15), (11, 16), (17, 17)]
    for x, y in spots:
        x += r.randrange(-1, 2)
        y += r.randrange(-1, 2)
        t.set(x, y + 2, C("grass", 4))
        for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0)):
            t.set(x + dx, y + dy, petals)
        t.set(x, y, centre)
    return t


def path(seed=3, pebbles=0):
    t = noise(Tile(), seed, C("sand", 9), [(C("sand", 8), 0.18), (C("sand", 10), 0.12)])
    r = rng(seed + 50)
    for _ in range(pebbles):
        x, y = r.randrange(1, 18), r.randrange(1, 18)
        t.hline(x, y + 1, 2, C("sand", 5))
        t.hline(x, y, 2, C("stone", 10))
    return t


def cobbles():
    t = Tile()
    t.rect(0, 0, T, T, C("stone", 6))
    for row in range(4):
        y0 = row * 5
        shift = 0 if row % 2 == 0 else 5
        for k in range(-1, 2):
            x0 = k * 10 + shift
            for y in range(y0, y0 + 4):
                for x in range(x0, x0 + 9):
                    if not 0 <= x < T:
                        continue
                    c = C("stone", 9)
                    if y == y0 or x == x0:
                        c = C("stone", 11)
                    elif y == y0 + 3 or x == x0 + 8:
                        c = C("stone", 7)
                    t.set(x, y, c)
    r = rng(9)
    for _ in range(10):
        t.set(r.randrange(T), r.randrange(T), C("stone", 8))
    return t


def bush():
    t = grass(11, 1)
    t.ellipse(10, 17, 9, 3, C("grass", 4))
    t.ellipse(10, 10.5, 9, 8, C("forest", 2))
    t.ellipse(10, 10.5, 8, 7, C("forest", 6))
    t.ellipse(12, 13, 6, 4, C("forest", 4))
    t.ellipse(10, 11, 6, 5, C("forest", 7))
    for cx, cy in ((6, 7), (11, 5), (14, 9), (8, 11)):
        t.ellipse(cx, cy, 2.2, 1.8, C("forest", 9))
        t.set(int(cx) - 1, int(cy) - 1, C("forest", 11))
    return t


def rail(t, y, x0=0, x1=T):
    t.hline(x0, y, x1 - x0, C("wood", 11))
    t.hline(x0, y + 1, x1 - x0, C("wood", 8))
    t.hline(x0, y + 2, x1 - x0, C("grass", 4))


def post(t, x, y0, y1):
    t.rect(x, y0, 3, y1 - y0, C("wood", 7))
    t.vline(x, y0, y1 - y0, C("wood", 9))
    t.hline(x, y0, 3, C("wood", 12))
    t.hline(x - 1, y1, 5, C("grass", 4))


def fence_horizontal():
    t = grass(12, 1)
    rail(t, 7)
    rail(t, 12)
    post(t, 4, 4, 17)
    post(t, 14, 4, 17)
    return t


def fence_vertical():
    t = grass(13, 1)
    t.rect(9, 0, 2, T, C("wood", 8))
    t.vline(9, 0, T, C("wood", 11))
    t.vline(11, 0, T, C("grass", 4))
    post(t, 8, 1, 7)
    post(t, 8, 11, 17)
    return t


def sign():
    t = grass(14, 2)
    t.rect(9, 9, 2, 9, C("wood", 6))
    t.hline(8, 18, 4, C("grass", 4))
    t.rect(2, 3, 16, 8, C("wood", 4))
    t.rect(3, 4, 14, 6, C("wood", 10))
    t.hline(3, 4, 14, C("wood", 12))
    for x0, w in ((5, 4), (10, 5)):
        t.hline(x0, 6, w, C("wood", 5))
    t.hline(5, 8, 7, C("wood", 5))
    return t


def well():
    t = cobbles()
    t.ellipse(10, 16, 9, 3, C("stone", 4))
    t.ellipse(10, 12, 8.5, 6, C("stone", 5))
    t.ellipse(10, 11.5, 8, 5.5, C("stone", 10))
    t.ellipse(10, 11, 5, 3, C("water", 2))
    t.ellipse(10, 11.5, 4, 2, C("water", 4))
    for x in (2, 17):
        t.rect(x, 2, 2, 10, C("wood", 6))
        t.vline(x, 2, 10, C("wood", 9))
    t.rect(1, 0, 19, 3, C("red", 6))
    t.hline(1, 0, 19, C("red", 9))
    t.hline(1, 2, 19, C("red", 4))
    t.rect(9, 3, 2, 6, C("wood", 4))  # the rope
    t.rect(8, 8, 4, 3, C("wood", 8))  # the bucket
    return t


def bridge():
    t = Tile()
    for x in range(T):
        c = C("wood", 5) if x % 5 == 4 else (C("wood", 10) if x % 5 == 0 else C("wood", 9))
        t.vline(x, 2, 16, c)
    r = rng(15)
    for _ in range(8):
        t.set(r.randrange(T), r.randrange(3, 17), C("wood", 7))
    for y0 in (0, 17):
        t.rect(0, y0, T, 3, C("wood", 6))
        t.hline(0, y0, T, C("wood", 11))
    for x in (0, 10):
        t.rect(x, 16, 3, 4, C("wood", 4))
        t.rect(x, 0, 3, 3, C("wood", 4))
    return t


def flower_bed():
    t = noise(Tile(), 16, C("wood", 4), [(C("wood", 3), 0.2), (C("wood", 5), 0.15)])
    t.rect(0, 0, T, 2, C("stone", 10))
    t.rect(0, 18, T, 2, C("stone", 7))
    heads = [C("red", 9), C("gold", 11), C("rose", 10), C("purple", 10)]
    for row, y in enumerate((6, 13)):
        for k, x in enumerate(range(2 + 2 * row, T, 5)):
            t.vline(x, y, 4, C("grass", 6))
            t.set(x + 1, y + 2, C("grass", 8))
            head = heads[(k + row) % 4]
            t.rect(x - 1, y - 2, 3, 2, head)
            t.set(x, y - 3, head)
            t.set(x - 1, y - 2, C("grey", 15) if head == heads[2] else head)
    return t


def tall_grass():
    t = noise(Tile(), 17, C("forest", 6), [(C("forest", 5), 0.2), (C("forest", 7), 0.1)])
    r = rng(18)
    for _ in range(22):
        x, y = r.randrange(T), r.randrange(3, T)
        h = r.randrange(3, 6)
        t.vline(x, y - h, h, C("forest", 9))
        t.set(x, y - h, C("forest", 11))
    return t


def lamp():
    t = cobbles()
    t.ellipse(10, 18, 5, 2, C("stone", 4))
    t.rect(9, 6, 2, 12, C("stone", 3))
    t.vline(9, 6, 12, C("stone", 6))
    t.rect(7, 16, 6, 2, C("stone", 3))
    t.rect(6, 0, 8, 2, C("stone", 2))
    t.rect(7, 2, 6, 5, C("gold", 12))
    t.rect(8, 3, 4, 3, C("gold", 15))
    t.vline(6, 2, 5, C("stone", 2))
    t.vline(13, 2, 5, C("stone", 2))
    t.hline(6, 6, 8, C("stone", 2))
    return t


# ---- water (four frames; each variant keeps its column, each frame its row) ----

def water_pixel(x, y, frame):
    c = C("water", 6)
    if (x * 7 + y * 13) % 11 == 0:
        c = C("water", 5)
    for row, speed, length in ((3, 1, 6), (9, -1, 5), (15, 1, 7)):
        start = (row * 3 + speed * frame * 5) % T
        dx = (x - start) % T
        if y == row and dx < length:
            c = C("water", 11) if 1 <= dx < length - 1 else C("water", 9)
        elif y == row + 1 and 1 <= dx < length - 1:
            c = C("water", 4)
    return c


def shore_depth(u, phase):
    """How far the grass reaches over the water edge at position u along it (tiles seamlessly)."""
    return 4 + round(1.2 * math.sin(2 * math.pi * (u + phase) / T) + 0.6 * math.sin(4 * math.pi * u / T))


def water_tile(frame, sides, lily=False):
    t = Tile()
    g = grass(21 + len(sides), 1)
    for y in range(T):
        for x in range(T):
            t.set(x, y, water_pixel(x, y, frame))
    # Depth from each grassy side; the nearest side decides.
    def reach(x, y):
        best = None
        for side in sides:
            d, u = {"n": (y, x), "s": (T - 1 - y, x), "w": (x, y), "e": (T - 1 - x, y)}[side]
            edge = shore_depth(u, {"n": 0, "s": 7, "w": 3, "e": 11}[side])
            v = d - edge
            best = v if best is None else min(best, v)
        return best

    for y in range(T):
        for x in range(T):
            if not sides:
                continue
            v = reach(x, y)
            if v < 0:
                t.set(x, y, g.get(x, y))
            elif v == 0:
                t.set(x, y, C("grass", 3))  # the bank's shadow
            elif v == 1:
                t.set(x, y, C("water", 4))
            elif v == 2 and (x + y + frame) % 3 != 0:
                t.set(x, y, C("water", 13))  # foam that shimmers
    if lily:
        for cx, cy in ((6, 6), (14, 13)):
            t.ellipse(cx, cy, 3, 2, C("grass", 8))
            t.set(cx + 1, cy - 1, C("water", 6))
            t.set(cx, cy - 1, C("grass", 11))
        t.rect(6, 5, 1, 1, C("rose", 12))
    return t


WATER_VARIANTS = [(), ("n",), ("s",), ("w",), ("e",), ("n", "w"), ("n", "e"), ("s", "w"),
                  ("s", "e")]


# ---- houses ----

def shingles(t, ramp, y0, y1, light):
    for y in range(y0, y1):
        row = (y - y0) // 4
        off = 0 if row % 2 == 0 else 3
        for x in range(T):
            k = (y - y0) % 4
            edge = (x + off) % 6 == 0
            shade = 8 + light
            if k == 3:
                shade = 6 + light
            elif k == 0:
                shade = 10 + light
            if edge and k != 0:
                shade = 6 + light
            t.set(x, y, C(ramp, shade))


def roof(ramp, part):
    """part: (row, column) with row 0 upper, 1 lower and column 0 left, 1 middle, 2 right."""
    row, column = part
    t = Tile()
    if row == 0:
        shingles(t, ramp, 4, T, 1)
        t.rect(0, 0, T, 4, C(ramp, 5))
        t.hline(0, 0, T, C(ramp, 9))
        t.hline(0, 1, T, C(ramp, 7))
    else:
        shingles(t, ramp, 0, 15, 0)
        t.rect(0, 15, T, 3, C(ramp, 4))
        t.hline(0, 15, T, C(ramp, 11))
        t.rect(0, 18, T, 2, C("stone", 3))
    if column == 0:
        t.rect(0, 0, 2, 18 if row else T, C("wood", 5))
        t.vline(1, 0, 18 if row else T, C("wood", 9))
    if column == 2:
        t.rect(18, 0, 2, 18 if row else T, C("wood", 5))
        t.vline(18, 0, 18 if row else T, C("wood", 9))
    return t


def chimney(ramp):
    t = roof(ramp, (0, 1))
    t.rect(7, 0, 7, 12, C("stone", 5))
    t.rect(8, 0, 5, 11, C("red", 6))
    for y in (2, 5, 8):
        t.hline(8, y, 5, C("red", 4))
    t.rect(6, 0, 9, 2, C("stone", 8))
    t.ellipse(11, -1, 3, 2, C("stone", 12))
    return t


def wall_base():
    t = Tile()
    r = rng(31)
    for y in range(T):
        for x in range(T):
            t.set(x, y, C("sand", 12) if r.random() > 0.12 else C("sand", 11))
    t.rect(0, 0, T, 2, C("wood", 5))
    t.rect(0, 0, 2, 16, C("wood", 6))
    t.vline(0, 0, 16, C("wood", 8))
    t.rect(18, 0, 2, 16, C("wood", 6))
    t.vline(18, 0, 16, C("wood", 8))
    t.hline(2, 2, 16, C("sand", 9))  # the eave's shadow
    for y in range(16, T):
        for x in range(T):
            brick = (x + (3 if (y - 16) % 2 else 0)) % 5 == 0
            t.set(x, y, C("stone", 6) if brick else C("stone", 9))
    t.hline(0, 16, T, C("stone", 11))
    return t


def window_wall():
    t = wall_base()
    t.rect(4, 4, 12, 10, C("wood", 4))
    t.rect(5, 5, 10, 8, C("water", 9))
    t.rect(5, 5, 10, 2, C("water", 12))
    t.rect(5, 9, 10, 4, C("water", 7))
    t.vline(9, 5, 8, C("wood", 6))
    t.vline(10, 5, 8, C("wood", 6))
    t.hline(5, 9, 10, C("wood", 6))
    t.set(6, 6, C("grey", 15))
    t.rect(3, 13, 14, 3, C("wood", 7))
    t.hline(3, 13, 14, C("wood", 10))
    for x in (4, 7, 10, 13, 15):
        t.set(x, 12, C("red", 10))
        t.set(x + 1, 12, C("rose", 11))
    return t


def door():
    t = wall_base()
    t.rect(4, 3, 12, 17, C("wood", 3))
    t.rect(5, 5, 10, 15, C("wood", 7))
    t.rect(6, 4, 8, 1, C("wood", 7))
    for x in (7, 10, 13):
        t.vline(x, 5, 15, C("wood", 5))
    t.hline(5, 9, 10, C("wood", 4))
    t.hline(5, 15, 10, C("wood", 4))
    t.rect(12, 11, 2, 2, C("gold", 12))
    t.rect(3, 19, 14, 1, C("stone", 11))
    return t


def sign_wall(icon):
    t = wall_base()
    t.hline(3, 3, 14, C("wood", 4))
    t.vline(5, 3, 3, C("wood", 4))
    t.vline(14, 3, 3, C("wood", 4))
    t.rect(3, 6, 14, 9, C("wood", 4))
    t.rect(4, 7, 12, 7, C("wood", 10))
    if icon == "potion":
        t.rect(9, 8, 2, 2, C("stone", 11))
        t.ellipse(10, 11.5, 3, 2.5, C("rose", 9))
        t.set(9, 11, C("rose", 13))
    else:  # a tankard for the inn
        t.rect(7, 8, 5, 5, C("gold", 11))
        t.rect(7, 8, 5, 1, C("grey", 15))
        t.vline(12, 9, 3, C("gold", 8))
        t.vline(13, 9, 3, C("gold", 8))
    return t


# ---- trees: two tiles, the crown's top drawn over the heroes ----

def tree(kind):
    t = Canvas(T, 2 * T)
    g1, g2 = grass(41, 2), grass(42, 2)
    t.blit(g1, 0, 0)
    t.blit(g2, 0, T)
    t.ellipse(10, 36, 8, 3, C("grass", 4))
    t.rect(8, 24, 4, 13, C("wood", 5))
    t.vline(8, 24, 13, C("wood", 8))
    t.set(7, 36, C("wood", 5))
    t.set(12, 36, C("wood", 5))
    if kind == "pine":
        for k, (y, w) in enumerate(((2, 3), (8, 6), (14, 8), (20, 9))):
            for j in range(8):
                half = min(w, 1 + j * w // 6)
                t.hline(10 - half, y + j, 2 * half, C("forest", 5 + (1 if j < 3 else 0)))
                t.set(10 - half, y + j, C("forest", 3))
                t.set(9 + half, y + j, C("forest", 3))
            t.hline(10 - w // 2, y + 2, w // 2, C("forest", 9))
        return t
    leaf = "forest" if kind == "oak" else "rose"
    t.ellipse(10, 14, 10, 12, C(leaf, 2))
    t.ellipse(10, 14, 9, 11, C(leaf, 5))
    t.ellipse(11, 17, 8, 8, C(leaf, 4))
    t.ellipse(9, 12, 8, 9, C(leaf, 6))
    for cx, cy, r in ((6, 9, 3), (12, 6, 3), (14, 13, 2.5), (8, 16, 2.5), (4, 15, 2)):
        t.ellipse(cx, cy, r, r * 0.9, C(leaf, 8))
        t.ellipse(cx - 0.6, cy - 0.6, r * 0.5, r * 0.45, C(leaf, 10))
    if kind == "blossom":
        r = rng(44)
        for _ in range(14):
            x, y = r.randrange(3, 18), r.randrange(4, 24)
            if t.get(x, y) in (C(leaf, 6), C(leaf, 8)):
                t.set(x, y, C("grey", 15))
    return t


# ---- inside a house ----

def wood_floor():
    t = Tile()
    r = rng(51)
    for y in range(T):
        for x in range(T):
            band = y // 5
            seam = y % 5 == 4 or (x + band * 7) % 20 == 0
            t.set(x, y, C("wood", 5) if seam else C("wood", 8 + (band % 2)))
    for _ in range(10):
        t.set(r.randrange(T), r.randrange(T), C("wood", 7))
    return t


def inner_wall(window=False):
    t = Tile()
    for y in range(T):
        for x in range(T):
            t.set(x, y, C("orange", 11) if x % 5 else C("orange", 10))
    t.rect(0, 0, T, 2, C("wood", 4))
    t.rect(0, 14, T, 6, C("wood", 6))
    t.hline(0, 14, T, C("wood", 10))
    for x in range(0, T, 5):
        t.vline(x, 15, 5, C("wood", 4))
    if window:
        t.rect(5, 3, 10, 9, C("wood", 4))
        t.rect(6, 4, 8, 7, C("night", 9))
        t.rect(6, 4, 8, 2, C("night", 12))
        t.vline(9, 4, 7, C("wood", 4))
        t.vline(10, 4, 7, C("wood", 4))
    return t


def table():
    t = wood_floor()
    t.ellipse(10, 18, 9, 2, C("wood", 4))
    t.rect(1, 4, 18, 10, C("wood", 3))
    t.rect(2, 4, 16, 8, C("wood", 11))
    t.hline(2, 4, 16, C("wood", 13))
    t.rect(2, 14, 2, 4, C("wood", 4))
    t.rect(16, 14, 2, 4, C("wood", 4))
    t.ellipse(7, 7.5, 2.5, 1.5, C("grey", 14))
    t.ellipse(13, 8, 2, 2, C("red", 9))  # an apple
    t.set(13, 6, C("grass", 7))
    return t


def bed(part):
    t = wood_floor()
    if part == 0:
        t.rect(2, 1, 16, 19, C("wood", 4))
        t.rect(3, 2, 14, 18, C("grey", 14))
        t.rect(4, 3, 12, 6, C("grey", 15))
        t.rect(3, 11, 14, 9, C("blue", 8))
        t.hline(3, 11, 14, C("blue", 11))
    else:
        t.rect(2, 0, 16, 18, C("wood", 4))
        t.rect(3, 0, 14, 16, C("blue", 8))
        t.rect(3, 14, 14, 2, C("blue", 6))
        for y in range(2, 14, 4):
            t.hline(3, y, 14, C("blue", 9))
        t.rect(2, 16, 16, 3, C("wood", 7))
    return t


def bookshelf():
    t = inner_wall()
    t.rect(2, 0, 16, 20, C("wood", 4))
    t.rect(3, 1, 14, 18, C("wood", 2))
    colours = [C("red", 7), C("blue", 8), C("grass", 7), C("gold", 10), C("purple", 8)]
    for shelf, y in enumerate((2, 8, 14)):
        x = 3
        k = shelf
        while x < 16:
            w = 2 if k % 3 else 3
            t.rect(x, y, w, 5, colours[k % 5])
            t.vline(x, y, 5, C("grey", 14) if k % 4 == 0 else colours[k % 5])
            x += w
            k += 1
        t.hline(3, y + 5, 14, C("wood", 7))
    return t


def rug():
    t = Tile()
    t.rect(0, 0, T, T, C("red", 6))
    t.rect(1, 1, 18, 18, C("red", 8))
    for k in range(0, 20, 4):
        t.set(k, 0, C("gold", 12))
        t.set(k + 2, 19, C("gold", 12))
    t.rect(6, 6, 8, 8, C("gold", 10))
    t.rect(8, 8, 4, 4, C("red", 5))
    return t


def counter():
    t = wood_floor()
    t.rect(0, 2, T, 14, C("wood", 4))
    t.rect(0, 2, T, 5, C("wood", 11))
    t.hline(0, 2, T, C("wood", 13))
    for x in range(2, T, 6):
        t.rect(x, 8, 4, 6, C("wood", 6))
    t.rect(0, 16, T, 2, C("wood", 3))
    return t


def pot_plant():
    t = wood_floor()
    t.ellipse(10, 17, 5, 2, C("wood", 4))
    t.rect(6, 11, 8, 6, C("orange", 7))
    t.hline(6, 11, 8, C("orange", 10))
    t.ellipse(10, 7, 6, 5, C("forest", 6))
    t.ellipse(8, 6, 3, 2, C("forest", 9))
    t.ellipse(13, 8, 2, 2, C("forest", 4))
    return t


def fireplace(frame):
    t = inner_wall()
    t.rect(2, 0, 16, 20, C("stone", 5))
    for y in range(0, 20, 4):
        for x in range(2 + (2 if (y // 4) % 2 else 0), 18, 5):
            t.rect(x, y, 4, 3, C("stone", 8))
    t.rect(5, 7, 10, 11, C("grey", 1))
    t.rect(4, 5, 12, 2, C("stone", 11))
    flames = [(7, 12, 3), (10, 10, 4), (13, 12, 3)] if frame == 0 else [(8, 11, 3), (11, 12, 3), (6, 13, 2)]
    t.rect(6, 16, 8, 2, C("wood", 5))
    for fx, fy, h in flames:
        t.ellipse(fx, fy + h / 2, 2, h, C("orange", 9))
        t.ellipse(fx, fy + h / 2 + 1, 1, h / 2, C("gold", 14))
    return t


def mat():
    t = wood_floor()
    t.rect(3, 6, 14, 10, C("grass", 5))
    t.rect(4, 7, 12, 8, C("grass", 8))
    for x in range(4, 16, 2):
        t.vline(x, 7, 8, C("grass", 6))
    return t


def dark():
    t = Tile()
    t.rect(0, 0, T, T, C("grey", 0))
    return t


def barrel():
    t = grass(61, 1)
    t.ellipse(10, 18, 7, 2, C("grass", 4))
    t.rect(4, 4, 12, 14, C("wood", 7))
    t.rect(4, 4, 3, 14, C("wood", 9))
    t.rect(13, 4, 3, 14, C("wood", 5))
    for y in (6, 15):
        t.hline(4, y, 12, C("stone", 4))
    t.ellipse(10, 4, 6, 2, C("wood", 10))
    t.ellipse(10, 4, 4, 1.2, C("wood", 6))
    return t


def crates():
    t = grass(62, 1)
    for x0, y0, s in ((1, 6, 12), (10, 2, 9)):
        t.rect(x0, y0, s, s, C("wood", 5))
        t.rect(x0 + 1, y0 + 1, s - 2, s - 2, C("wood", 10))
        for k in range(1, s - 1):
            t.set(x0 + k, y0 + k, C("wood", 6))
    t.hline(1, 18, 12, C("grass", 4))
    return t


def rock():
    t = grass(63, 2)
    t.ellipse(10, 16, 8, 3, C("grass", 4))
    t.ellipse(10, 11, 8, 7, C("stone", 4))
    t.ellipse(9, 10, 7, 6, C("stone", 8))
    t.ellipse(7, 8, 3, 2, C("stone", 11))
    t.set(13, 12, C("forest", 7))
    t.set(12, 13, C("forest", 8))
    return t


def build_tileset():
    """The tile set picture and its tile numbers by name."""
    sheet = Canvas(320, 200, C("grey", 0))
    names = {}

    def put(number, name, tile):
        names[name] = number
        sheet.blit(tile, 20 * (number % 16), 20 * (number // 16), transparent=False)

    put(0, "grass", grass(1, 3))
    put(1, "grass2", grass(2, 6))
    put(2, "red_flowers", flowers(3, C("red", 9), C("gold", 13)))
    put(3, "white_flowers", flowers(4, C("grey", 15), C("gold", 11)))
    put(4, "path", path(5))
    put(5, "path_pebbles", path(6, 4))
    put(6, "cobbles", cobbles())
    put(7, "bush", bush())
    put(8, "fence_h", fence_horizontal())
    put(9, "fence_v", fence_vertical())
    put(10, "sign", sign())
    put(11, "well", well())
    put(12, "bridge", bridge())
    put(13, "flower_bed", flower_bed())
    put(14, "tall_grass", tall_grass())
    put(15, "lamp", lamp())
    for frame in range(4):
        for k, sides in enumerate(WATER_VARIANTS):
            put(16 * (frame + 1) + k, f"water{k}_{frame}", water_tile(frame, sides))
        put(16 * (frame + 1) + 9, f"lily_{frame}", water_tile(frame, (), lily=True))
    put(26, "barrel", barrel())
    put(27, "crates", crates())
    put(28, "rock", rock())
    for k, ramp in enumerate(("red", "blue")):
        for row in range(2):
            for column in range(3):
                put(80 + 6 * k + 3 * row + column, f"roof_{ramp}_{row}{column}",
                    roof(ramp, (row, column)))
        put(92 + k, f"chimney_{ramp}", chimney(ramp))
    put(96, "wall", wall_base())
    put(97, "window", window_wall())
    put(98, "door", door())
    put(99, "shop_sign", sign_wall("potion"))
    put(100, "inn_sign", sign_wall("inn"))
    for k, kind in enumerate(("oak", "pine", "blossom")):
        two = tree(kind)
        top, bottom = Canvas(T, T), Canvas(T, T)
        for y in range(T):
            top.px[y] = two.px[y][:]
            bottom.px[y] = two.px[y + T][:]
        put(112 + 2 * k, f"{kind}_top", top)
        put(113 + 2 * k, f"{kind}_trunk", bottom)
    put(128, "floor", wood_floor())
    put(129, "inner_wall", inner_wall())
    put(130, "inner_window", inner_wall(True))
    put(131, "table", table())
    put(133, "bed_head", bed(0))
    put(134, "bed_foot", bed(1))
    put(135, "bookshelf", bookshelf())
    put(136, "rug", rug())
    put(137, "counter", counter())
    put(138, "pot_plant", pot_plant())
    put(139, "mat", mat())
    put(140, "fire_0", fireplace(0))
    put(141, "fire_1", fireplace(1))
    put(142, "dark", dark())
    return sheet, names
