"""Battle art: the attack pictures (3 frames of 50 x 50), the enemies (34, 50 and 80 square)
and two backdrops. Each sprite keeps to at most 15 colours, as sprite palettes allow."""

import math

from pixels import C, Canvas, rng


def frames(draw, count=3, size=50):
    sheet = Canvas(size * count, size)
    for f in range(count):
        frame = Canvas(size, size)
        draw(frame, f)
        sheet.blit(frame, size * f, 0)
    return sheet


def slash(t, f):
    # A bright arc sweeping down across the frame.
    for i in range(40):
        a = math.pi * (0.15 + 0.7 * i / 40)
        r = 18 + f * 3
        x, y = 25 + r * math.cos(a + f * 0.4), 25 - r * math.sin(a + f * 0.4) + 10
        t.rect(int(x), int(y), 3, 2, C("stone", 15 - (i % 3)))
        t.set(int(x) - 1, int(y) + 1, C("blue", 12))


def sparkle(t, f):
    r = rng(10 + f)
    for _ in range(10 + 4 * f):
        x, y = r.randrange(6, 44), r.randrange(6, 44)
        c = C("gold", r.randrange(11, 16))
        t.hline(x - 2, y, 5, c)
        t.vline(x, y - 2, 5, c)
        t.set(x, y, C("grey", 15))


def flame(t, f):
    r = rng(20 + f)
    for j in range(40):
        w = int(14 * math.sin(math.pi * j / 40) + r.randrange(0, 4))
        shade = 6 + j // 4
        y = 48 - j
        t.hline(25 - w // 2 + r.randrange(-1, 2), y, w, C("orange" if j < 28 else "gold", shade))
    t.ellipse(25, 36, 5, 7, C("gold", 15))


def claw(t, f):
    for k in range(3):
        x0 = 12 + 10 * k
        for j in range(30 - 4 * abs(1 - f)):
            t.rect(x0 + j // 3, 8 + j, 2, 1, C("red", 12 - j // 8))


def wind(t, f):
    for k in range(4):
        y = 10 + 10 * k
        for i in range(46):
            yy = y + int(3 * math.sin((i + 8 * f + 5 * k) / 5))
            t.set(2 + i, yy, C("forest", 10 + (i + k) % 5))
            t.set(2 + i, yy + 1, C("forest", 8))


def moth(size=34):
    t = Canvas(size, size)
    body = C("wood", 6)
    for side in (-1, 1):
        t.ellipse(17 + side * 8, 13, 8, 9, C("sand", 9))
        t.ellipse(17 + side * 7, 24, 6, 5, C("sand", 7))
        t.ellipse(17 + side * 9, 12, 3, 3, C("purple", 9))
    t.rect(15, 8, 4, 20, body)
    t.set(15, 7, C("wood", 3))
    t.set(18, 7, C("wood", 3))
    t.set(14, 5, C("wood", 3))
    t.set(19, 5, C("wood", 3))
    t.outline(C("wood", 1))
    return t


def wisp(size=50):
    t = Canvas(size, size)
    for j in range(22):
        w = 22 - j
        t.hline(25 - w // 2, 28 + j, w, C("water", 8 + j // 6))
    t.ellipse(25, 22, 14, 14, C("water", 11))
    t.ellipse(23, 19, 8, 8, C("water", 14))
    t.rect(18, 20, 3, 4, C("night", 1))
    t.rect(29, 20, 3, 4, C("night", 1))
    t.outline(C("night", 3))
    return t


def guardian(size=80):
    t = Canvas(size, size)
    stone = lambda s: C("stone", s)
    t.rect(16, 20, 48, 52, stone(8))
    t.rect(16, 20, 4, 52, stone(10))
    t.rect(60, 20, 4, 52, stone(5))
    t.rect(10, 66, 60, 10, stone(6))
    t.rect(24, 6, 32, 18, stone(9))
    t.rect(30, 12, 6, 5, C("gold", 14))
    t.rect(44, 12, 6, 5, C("gold", 14))
    t.ellipse(40, 44, 10, 12, C("gold", 12))
    t.ellipse(40, 44, 6, 8, C("gold", 15))
    t.rect(4, 30, 12, 30, stone(7))
    t.rect(64, 30, 12, 30, stone(7))
    r = rng(5)
    for _ in range(30):
        t.set(r.randrange(18, 62), r.randrange(22, 70), stone(4))
    t.outline(stone(2))
    return t


def meadow():
    t = Canvas(320, 200)
    for y in range(200):
        if y < 90:
            t.hline(0, y, 320, C("blue", 9 + y // 30))
        else:
            t.hline(0, y, 320, C("grass", 5 + (y - 90) // 22))
    r = rng(7)
    for _ in range(260):
        x, y = r.randrange(320), r.randrange(95, 200)
        t.vline(x, y, 3, C("grass", 9 + r.randrange(4)))
    for k in range(5):
        t.ellipse(30 + 70 * k, 88, 40, 14, C("forest", 6))
    return t


def shrine():
    t = Canvas(320, 200)
    for y in range(200):
        t.hline(0, y, 320, C("night", 2 + y // 40) if y < 120 else C("stone", 3 + (y - 120) // 20))
    for x in range(20, 320, 60):
        t.rect(x, 20, 14, 100, C("stone", 6))
        t.rect(x, 20, 3, 100, C("stone", 8))
        t.ellipse(x + 7, 40, 5, 6, C("gold", 13))
    return t
