"""Small pixel-art toolkit for the demo's art: the master palette, index canvases and a PNG
writer (standard library only). Colours are master palette indices; None is transparent."""

import random
import struct
import zlib


def _ramp(anchors):
    """16 shades through the anchor colours (8-bit), dark to light, as 6-bit triples."""
    out = []
    segments = len(anchors) - 1
    for i in range(16):
        t = i / 15 * segments
        k = min(int(t), segments - 1)
        f = t - k
        a, b = anchors[k], anchors[k + 1]
        out.append(tuple(round((a[c] + (b[c] - a[c]) * f) / 255 * 63) for c in range(3)))
    return out


# Row 0 holds the start-up colours the player uses before the game's palette is loaded.
# Rows 1 to 14 are ramps; box style s draws with 16 s + 2 (inside) and 16 s + 12 (frame), so
# every row has a dark inside and a light frame. Row 15 is grey, 240 black for text outlines.
RAMPS = {
    "blue": [(6, 8, 34), (34, 52, 128), (110, 150, 224), (232, 240, 255)],
    "grass": [(10, 28, 16), (38, 96, 40), (116, 176, 60), (222, 240, 150)],
    "wood": [(30, 14, 10), (98, 58, 30), (178, 120, 62), (242, 212, 154)],
    "red": [(40, 8, 14), (138, 30, 32), (212, 82, 60), (255, 194, 162)],
    "skin": [(58, 28, 24), (158, 90, 62), (232, 170, 130), (255, 236, 212)],
    "water": [(4, 18, 48), (20, 78, 140), (62, 160, 212), (214, 246, 255)],
    "stone": [(28, 26, 32), (88, 84, 92), (158, 154, 150), (236, 232, 222)],
    "gold": [(48, 28, 6), (160, 110, 22), (242, 202, 64), (255, 250, 204)],
    "purple": [(24, 10, 40), (88, 40, 120), (170, 112, 202), (242, 212, 255)],
    "orange": [(50, 18, 6), (172, 80, 30), (242, 152, 72), (255, 226, 182)],
    "forest": [(4, 20, 20), (20, 70, 50), (62, 132, 82), (172, 222, 162)],
    "sand": [(58, 44, 30), (150, 120, 80), (212, 188, 132), (252, 242, 212)],
    "rose": [(50, 14, 30), (170, 60, 100), (240, 140, 172), (255, 226, 236)],
    "night": [(4, 4, 18), (30, 28, 80), (92, 82, 162), (202, 182, 232)],
}
ROWS = list(RAMPS)  # row r + 1 holds RAMPS[ROWS[r]]


def startup_colour(i):
    b = lambda n: (i >> n) & 1
    return (32 * b(2) + 16 * b(3), 32 * b(1) + 16 * b(3), 32 * b(0) + 16 * b(3))


def master_palette():
    colours = [startup_colour(i) for i in range(16)]
    for name in ROWS:
        colours += _ramp(RAMPS[name])
    colours += [(round(i * 63 / 15),) * 3 for i in range(16)]
    assert len(colours) == 256
    return colours


MASTER = master_palette()


def C(name, shade):
    """Master index of shade 0..15 of a ramp; "grey" is row 15."""
    shade = max(0, min(15, shade))
    if name == "grey":
        return 240 + shade
    return 16 * (ROWS.index(name) + 1) + shade


BLACK = C("grey", 0)
WHITE = C("grey", 15)


def rgb8(index):
    # Each 6-bit component widened so that shifting right by two gives it back exactly.
    return tuple(v * 4 + v // 16 for v in MASTER[index])


class Canvas:
    def __init__(self, width, height, fill=None):
        self.w, self.h = width, height
        self.px = [[fill] * width for _ in range(height)]

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y][x]
        return None

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x, y, w, h, c):
        for j in range(y, y + h):
            for i in range(x, x + w):
                self.set(i, j, c)

    def hline(self, x, y, w, c):
        self.rect(x, y, w, 1, c)

    def vline(self, x, y, h, c):
        self.rect(x, y, 1, h, c)

    def ellipse(self, cx, cy, rx, ry, c):
        for j in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for i in range(int(cx - rx) - 1, int(cx + rx) + 2):
                if ((i + 0.5 - cx) / rx) ** 2 + ((j + 0.5 - cy) / ry) ** 2 <= 1.0:
                    self.set(i, j, c)

    def blit(self, other, x, y, transparent=True):
        for j in range(other.h):
            for i in range(other.w):
                c = other.px[j][i]
                if c is not None or not transparent:
                    self.set(x + i, y + j, c)

    def mirrored(self):
        out = Canvas(self.w, self.h)
        for j in range(self.h):
            out.px[j] = list(reversed(self.px[j]))
        return out

    def outline(self, colour, diagonal=False):
        """Every transparent pixel touching a drawn one becomes the outline colour."""
        steps = [(1, 0), (-1, 0), (0, 1), (0, -1)]
        if diagonal:
            steps += [(1, 1), (-1, 1), (1, -1), (-1, -1)]
        marks = []
        for j in range(self.h):
            for i in range(self.w):
                if self.px[j][i] is None and any(
                        self.get(i + dx, j + dy) not in (None, colour) for dx, dy in steps):
                    marks.append((i, j))
        for i, j in marks:
            self.px[j][i] = colour

    def pattern(self, x, y, rows, legend):
        """Draws a small picture given as strings; characters not in the legend are skipped."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch in legend:
                    self.set(x + i, y + j, legend[ch])


def write_png(path, canvas):
    """RGBA when the canvas has transparent pixels, RGB otherwise."""
    alpha = any(c is None for row in canvas.px for c in row)
    raw = bytearray()
    for row in canvas.px:
        raw.append(0)
        for c in row:
            if c is None:
                raw += bytes((255, 0, 255, 0))
            else:
                raw += bytes(rgb8(c)) + (b"\xff" if alpha else b"")

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def rng(seed):
    return random.Random(seed)
