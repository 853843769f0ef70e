"""The title screen: Willowmere at dusk on festival night, lanterns rising over the lake."""

import math

from pixels import C, Canvas, rng

FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    " ": ["00000"] * 7,
}

BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dithered(ramp, value, x, y):
    """A shade between whole steps, dithered: value is a float shade."""
    base = math.floor(value)
    frac = value - base
    return C(ramp, base + (1 if frac * 16 > BAYER[y % 4][x % 4] else 0))


def text_width(text, scale, gap):
    return len(text) * (5 * scale + gap) - gap


def draw_text(t, text, x0, y0, scale, gap, colour_of_row, outline):
    glyphs = Canvas(t.w, t.h)
    x = x0
    for ch in text:
        rows = FONT[ch]
        for j, row in enumerate(rows):
            for i, bit in enumerate(row):
                if bit == "1":
                    for sy in range(scale):
                        glyphs.rect(x + i * scale, y0 + j * scale + sy, scale, 1,
                                    colour_of_row(j * scale + sy))
        x += 5 * scale + gap
    # a two-pixel outline and a drop shadow keep the letters clear of the sky
    shadow = Canvas(t.w, t.h)
    shadow.blit(glyphs, 2, 2)
    for y in range(t.h):
        for x in range(t.w):
            if shadow.px[y][x] is not None:
                shadow.px[y][x] = C("night", 1)
    t.blit(shadow, 0, 0)
    for _ in range(2 if scale > 1 else 1):
        glyphs.outline(outline, diagonal=True)
    t.blit(glyphs, 0, 0)


def ridge(x, seed, height, roughness):
    r = 0.0
    for k, (f, a) in enumerate(((0.011, 1.0), (0.027, 0.5), (0.063, 0.25), (0.15, 0.12))):
        r += a * math.sin(x * f * roughness + seed * (k + 1) * 1.7)
    return height * r


def build_title():
    t = Canvas(320, 200)
    horizon = 132
    # sky: night above, rose and orange towards the hills
    for y in range(horizon):
        v = y / horizon
        for x in range(320):
            if v < 0.45:
                c = dithered("night", 1 + v / 0.45 * 5, x, y)
            elif v < 0.75:
                c = dithered("purple", 4 + (v - 0.45) / 0.3 * 4, x, y)
            else:
                c = dithered("rose", 7 + (v - 0.75) / 0.25 * 4, x, y)
            t.set(x, y, c)
    r = rng(7)
    for _ in range(90):
        x, y = r.randrange(320), r.randrange(0, 70)
        t.set(x, y, C("grey", 15) if r.random() < 0.3 else C("night", 12))
    # the moon and its glow
    for y in range(40, 100):
        for x in range(250, 320):
            d = math.hypot(x - 284, y - 70)
            if 14 < d < 26 and (BAYER[y % 4][x % 4] < (26 - d) / 12 * 10):
                t.set(x, y, C("night", 9))
    t.ellipse(284, 70, 13, 13, C("sand", 15))
    t.ellipse(288, 66, 10, 10, C("gold", 15))
    for cx, cy, rr in ((279, 74, 3), (290, 77, 2), (276, 65, 2)):
        t.ellipse(cx, cy, rr, rr, C("sand", 13))
    # far mountains, then the near hills
    for x in range(320):
        top = int(104 + ridge(x, 1, 12, 1))
        for y in range(top, horizon + 1):
            t.set(x, y, dithered("purple", 3 + (y - top) / 40, x, y))
        t.set(x, top, C("purple", 6))
    for x in range(320):
        top = int(122 + ridge(x, 4, 6, 1.6))
        for y in range(top, 145):
            t.set(x, y, C("forest", 2) if y > top else C("forest", 4))
    # the lake, a darker sky with ripples
    for y in range(142, 200):
        v = (y - 142) / 58
        for x in range(320):
            c = dithered("night", 5 - v * 3, x, y)
            if (y * 7 + (x // 9) * 5) % 13 == 0:
                c = C("purple", 6)
            t.set(x, y, c)
    for y in range(144, 200, 3):
        w = 16 - (y - 144) // 6
        jitter = r.randrange(-3, 4)
        t.hline(284 - w // 2 + jitter, y, w, C("gold", 13))
        t.hline(284 - w // 4 + jitter, y, w // 2, C("sand", 15))
    t.hline(0, 142, 320, C("forest", 1))
    # the village on the shore: houses, the bell tower, trees, lit windows
    houses = [(22, 18, 14), (46, 24, 18), (76, 16, 12), (190, 22, 16), (220, 18, 13),
              (244, 26, 19), (280, 18, 12)]
    ground = 142
    for hx, w, h in houses:
        body = ground - h
        t.rect(hx, body, w, h, C("night", 2))
        for k in range(w // 2 + 2):
            t.hline(hx - 1 + k, body - 1 - k, w + 2 - 2 * k, C("night", 1))
        for wx in range(hx + 3, hx + w - 3, 6):
            t.rect(wx, body + 4, 3, 3, C("gold", 13))
            t.set(wx, body + 4, C("gold", 15))
            # the windows' light on the water
            for k in range(4):
                t.set(wx + 1, ground + 3 + 3 * k, C("gold", 10 - k))
    # the bell tower
    t.rect(128, 100, 14, 42, C("night", 2))
    for k in range(10):
        t.hline(126 + k, 99 - k, 18 - 2 * k, C("night", 1))
    t.rect(132, 106, 6, 7, C("gold", 12))
    t.ellipse(135, 111, 2, 2, C("gold", 8))
    for tx in (108, 160, 172, 312, 6, 96, 270):
        t.ellipse(tx, ground - 9, 7, 9, C("forest", 1))
        t.rect(tx - 1, ground - 3, 2, 3, C("night", 1))
    # festival lanterns drifting up from the village
    for _ in range(26):
        lx = r.randrange(10, 310)
        ly = r.randrange(40, 118)
        if 255 < lx < 315 and 50 < ly < 92:
            continue
        size = 1 if ly < 70 else 2
        for y in range(ly - 3, ly + 5):
            for x in range(lx - 3, lx + 4):
                if math.hypot(x - lx, y - ly) < 3.5 and BAYER[y % 4][x % 4] < 6:
                    t.set(x, y, C("orange", 8))
        t.rect(lx - size // 2, ly, size + 1, size + 2, C("orange", 12))
        t.set(lx, ly, C("gold", 15))
    # the title
    title = "WILLOWMERE"
    scale = 4
    x0 = (320 - text_width(title, scale, 4)) // 2
    draw_text(t, title, x0, 14, scale, 4,
              lambda j: C("gold", 15 - j // 3) if j < 14 else C("orange", 13 - (j - 14) // 3),
              C("wood", 2))
    sub = "A VELLUM DEMO"
    draw_text(t, sub, (320 - text_width(sub, 1, 2)) // 2, 50, 1, 2, lambda j: C("rose", 14),
              C("night", 1))
    prompt = "PRESS ENTER"
    draw_text(t, prompt, (320 - text_width(prompt, 1, 2)) // 2, 186, 1, 2,
              lambda j: C("grey", 14), C("night", 1))
    return t
