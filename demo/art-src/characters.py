"""Walkabout sprites (8 frames of 20 x 20: north, north, east, east, south, south, west, west)
and hero battle sprites (8 frames of 32 x 40), drawn from a few traits per character."""

from pixels import MASTER, C, Canvas

OUTLINE = C("wood", 1)


class Look:
    def __init__(self, skin="skin", hair=("wood", 6), hair_style="short", top=("blue", 7),
                 legs=("wood", 5), boots=("wood", 3), hat=None, beard=False, dress=False,
                 apron=False, child=False, accent=None):
        self.skin = skin
        self.hair = hair
        self.hair_style = hair_style
        self.top = top
        self.legs = legs
        self.boots = boots
        self.hat = hat
        self.beard = beard
        self.dress = dress
        self.apron = apron
        self.child = child
        self.accent = accent


def shade(pair, d):
    return C(pair[0], pair[1] + d)


def draw_body(t, look, facing, step):
    """Body, arms and legs; facing is 'n', 'e' or 's'; step is 0 or 1."""
    top = look.top
    drop = 2 if look.child else 0
    y0 = 10 + drop  # shoulders
    body_h = 4 if look.child else 5
    legs_y = y0 + body_h
    skin = C(look.skin, 10)
    if facing in ("n", "s"):
        t.rect(6, y0, 8, body_h, shade(top, 0))
        t.vline(13, y0, body_h, shade(top, -2))
        t.hline(6, y0, 8, shade(top, 2))
        if look.apron and facing == "s":
            t.rect(8, y0 + 1, 4, body_h, C("grey", 14))
        if look.accent and facing == "s":
            t.hline(6, y0 + body_h - 1, 8, C(*look.accent))
        # arms swing against the legs
        la = 1 if step == 0 else 0
        ra = 1 - la
        t.rect(5, y0, 1, body_h - la, shade(top, -1))
        t.set(5, y0 + body_h - la, skin)
        t.rect(14, y0, 1, body_h - ra, shade(top, -2))
        t.set(14, y0 + body_h - ra, skin)
        if look.dress:
            t.rect(6, legs_y, 8, 2, shade(top, -1))
            t.hline(5, legs_y + 1, 10, shade(top, -2))
            lift = [0, 1] if step == 0 else [1, 0]
            t.rect(7, legs_y + 2, 2, 1 - lift[0] + 0, C(*look.boots))
            t.rect(11, legs_y + 2, 2, 1 - lift[1] + 0, C(*look.boots))
            return
        legs = C(*look.legs)
        for k, x in enumerate((7, 11)):
            lift = (k == 0) == (step == 1)
            h = 3 - (1 if lift else 0)
            t.rect(x, legs_y, 2, h, legs)
            t.set(x + 1, legs_y, C(look.legs[0], look.legs[1] - 1))
            t.hline(x, legs_y + h - 1, 2, C(*look.boots))
    else:  # east
        t.rect(7, y0, 6, body_h, shade(top, 0))
        t.hline(7, y0, 6, shade(top, 2))
        t.vline(7, y0, body_h, shade(top, -2))
        if look.apron:
            t.rect(11, y0 + 1, 2, body_h, C("grey", 14))
        if look.accent:
            t.hline(7, y0 + body_h - 1, 6, C(*look.accent))
        if look.dress:
            t.rect(6, legs_y, 8, 2, shade(top, -1))
            if step == 0:
                t.rect(6, legs_y + 2, 2, 1, C(*look.boots))
                t.rect(11, legs_y + 2, 2, 1, C(*look.boots))
            else:
                t.rect(9, legs_y + 2, 2, 1, C(*look.boots))
        else:
            legs = C(*look.legs)
            if step == 0:  # stride
                t.rect(7, legs_y, 2, 3, C(look.legs[0], look.legs[1] - 1))
                t.set(6, legs_y + 2, C(*look.boots))
                t.set(7, legs_y + 2, C(*look.boots))
                t.rect(11, legs_y, 2, 3, legs)
                t.hline(11, legs_y + 2, 3, C(*look.boots))
            else:  # passing
                t.rect(9, legs_y, 2, 3, legs)
                t.hline(9, legs_y + 2, 3, C(*look.boots))
        # the near arm swings
        ax = 11 if step == 0 else 9
        t.rect(ax - 1, y0 + 1, 2, body_h - 2, shade(top, -1))
        t.set(ax - 1 + (1 if step == 0 else 0), y0 + body_h - 1, skin)


def draw_head(t, look, facing):
    drop = 2 if look.child else 0
    skin, skin_dark = C(look.skin, 10), C(look.skin, 8)
    hair, hair_dark, hair_light = shade(look.hair, 0), shade(look.hair, -2), shade(look.hair, 2)
    cy = 6 + drop
    t.ellipse(10, cy, 5.2, 4.6, skin)
    # hair: everything of the head above the face line, and the back
    for y in range(t.h):
        for x in range(t.w):
            if t.get(x, y) != skin:
                continue
            face = False
            if facing == "s":
                face = y >= cy - 1 and 6 <= x <= 13
                if look.hair_style in ("long", "spiky") and y < cy:
                    face = face and 7 <= x <= 12
            elif facing == "e":
                face = y >= cy - 1 and x >= 10
            if look.hair_style == "bald":
                face = (face or y < cy - 1) if facing != "n" else y < cy
                if y >= cy + 2 and facing == "n":
                    face = False
            if not face:
                t.set(x, y, hair_light if y <= cy - 4 and x <= 9 else hair)
    if look.hair_style == "long":
        if facing == "s":
            t.rect(4, cy, 2, 6, hair_dark)
            t.rect(14, cy, 2, 6, hair_dark)
        elif facing == "n":
            t.rect(6, cy + 3, 8, 4, hair_dark)
        else:
            t.rect(5, cy, 4, 7, hair_dark)
    if look.hair_style == "spiky":
        for x in (6, 9, 12):
            t.set(x, cy - 5, hair)
            t.set(x + 1, cy - 6 if x == 9 else cy - 5, hair_light)
    if facing == "s":
        t.set(8, cy + 1, OUTLINE)
        t.set(8, cy + 2, OUTLINE)
        t.set(11, cy + 1, OUTLINE)
        t.set(11, cy + 2, OUTLINE)
        t.set(7, cy + 3, C("rose", 11))
        t.set(12, cy + 3, C("rose", 11))
        t.hline(7, cy + 4, 6, skin_dark)
    elif facing == "e":
        t.set(13, cy + 1, OUTLINE)
        t.set(13, cy + 2, OUTLINE)
        t.set(14, cy + 2, skin)
        t.set(12, cy + 3, C("rose", 11))
        t.hline(10, cy + 4, 4, skin_dark)
    if look.beard and facing != "n":
        x0 = 7 if facing == "s" else 10
        w = 6 if facing == "s" else 5
        t.rect(x0, cy + 3, w, 3, hair)
        t.hline(x0 + 1, cy + 6, w - 2, hair_dark)
        if facing == "s":
            t.hline(8, cy + 3, 4, skin_dark)
    if look.hat == "cap":
        t.rect(5, cy - 5, 10, 3, C("forest", 6))
        t.hline(5, cy - 5, 10, C("forest", 9))
        if facing == "s":
            t.hline(5, cy - 2, 10, C("forest", 4))
        elif facing == "e":
            t.hline(10, cy - 2, 6, C("forest", 4))
    elif look.hat == "helmet":
        t.ellipse(10, cy - 1.5, 5.6, 4, C("stone", 9))
        t.hline(4, cy, 12, C("stone", 6))
        t.ellipse(8, cy - 3, 2, 1, C("stone", 13))
        t.rect(9, cy - 6, 2, 2, C("red", 9))
        if facing == "s":
            t.rect(8, cy + 1, 4, 3, skin)
            t.set(8, cy + 1, OUTLINE)
            t.set(11, cy + 1, OUTLINE)
    elif look.hat == "kerchief":
        t.rect(5, cy - 5, 10, 3, C("rose", 9))
        t.hline(5, cy - 5, 10, C("rose", 11))
        t.set(10 if facing != "e" else 5, cy - 2, C("rose", 7))


def walkabout_frame(look, facing, step):
    t = Canvas(20, 20)
    draw_body(t, look, facing if facing != "w" else "e", step)
    draw_head(t, look, facing if facing != "w" else "e")
    t.outline(OUTLINE)
    return t.mirrored() if facing == "w" else t


def cat_frame(facing, step):
    fur, dark, light = C("orange", 9), C("orange", 6), C("orange", 12)
    t = Canvas(20, 20)
    if facing in ("n", "s"):
        t.ellipse(10, 14, 4, 4, fur)
        t.vline(9, 12, 5, dark)
        head_y = 9 if facing == "s" else 10
        t.ellipse(10, head_y, 4, 3.2, fur)
        t.set(7, head_y - 3, fur)
        t.set(6, head_y - 4, fur)
        t.set(13, head_y - 3, fur)
        t.set(14, head_y - 4, fur)
        if facing == "s":
            t.set(8, head_y, OUTLINE)
            t.set(12, head_y, OUTLINE)
            t.set(10, head_y + 1, C("rose", 10))
            t.hline(9, head_y + 2, 3, light)
            feet = (8, 12) if step == 0 else (7, 13)
            for x in feet:
                t.set(x, 18, light)
        else:
            t.vline(15 + step, 9, 6, fur)  # the tail
            t.set(15 + step, 8, light)
    else:
        t.ellipse(9, 14, 5.5, 3, fur)
        for x in (5, 7, 11, 13):
            t.vline(x, 16, 2 if (x in (5, 11)) == (step == 0) else 3, fur)
        t.hline(6, 12, 6, dark)
        t.hline(6, 16, 7, light)
        t.ellipse(14.5, 10.5, 3.2, 3, fur)
        for ex in (12, 16):
            t.vline(ex, 6, 2, fur)
            t.set(ex - 1 if ex == 12 else ex + 1, 7, fur)
        t.set(15, 10, OUTLINE)
        t.hline(14, 12, 3, light)
        t.vline(3, 9 - step, 4, fur)
        t.set(4, 13, fur)
        t.set(3 + step, 8 - step, light)
    t.outline(OUTLINE)
    return t.mirrored() if facing == "w" else t


def limit_colours(t, most=15):
    """A sprite has 15 colours besides transparent: the rarest colours merge into their
    nearest neighbours until it fits."""
    while True:
        counts = {}
        for row in t.px:
            for c in row:
                if c is not None:
                    counts[c] = counts.get(c, 0) + 1
        if len(counts) <= most:
            return t
        rare = min(counts, key=lambda c: (counts[c], c))

        def distance(c):
            return sum((a - b) ** 2 for a, b in zip(MASTER[c], MASTER[rare]))

        nearest = min((c for c in counts if c != rare), key=distance)
        for row in t.px:
            for i, c in enumerate(row):
                if c == rare:
                    row[i] = nearest


def lantern_frame(step):
    """The festival lantern lying in the grass, its glow pulsing between the two frames."""
    t = Canvas(20, 20)
    glow = 7 if step == 0 else 6
    for y in range(20):
        for x in range(20):
            d = ((x - 9.5) ** 2 + (y - 12) ** 2) ** 0.5
            if d < glow and (x + y) % 2 == 0:
                t.set(x, y, C("gold", 9))
    t.rect(8, 5, 4, 2, C("wood", 3))
    t.vline(9, 3, 2, C("wood", 3))
    t.ellipse(10, 11.5, 4.5, 5, C("orange", 9))
    t.ellipse(10, 11.5, 3, 4, C("gold", 12))
    t.ellipse(10, 12, 1.5, 2, C("gold", 15))
    for y in (8, 15):
        t.hline(7, y, 6, C("red", 7))
    t.rect(8, 16, 4, 2, C("wood", 3))
    return t


def boat_frame(facing, step):
    """The ferryman's rowing boat, its bow to the facing and a ripple that moves with the step."""
    t = Canvas(20, 20)
    along = facing in ("n", "s")
    def put(u, v, c):  # u along the hull (0 bow), v across it
        if along:
            t.set(v, u if facing == "n" else 19 - u, c)
        else:
            t.set(u if facing == "w" else 19 - u, v, c)
    for u in range(2, 19):
        half = min(5, 1 + (u - 2) // 2) if u < 10 else (5 if u < 17 else 4)
        for v in range(10 - half, 10 + half):
            edge = v in (10 - half, 10 + half - 1) or u in (2, 18)
            put(u, v, C("wood", 3) if edge else C("wood", 8 if (u % 4) else 6))
    for u in (8, 13):
        for v in range(6, 14):
            put(u, v, C("wood", 11))
    for v in (3, 16):
        put(6 + 2 * step, v, C("grey", 14))
        put(7 + 2 * step, v, C("grey", 12))
    return t


def signpost_frame():
    """The village sign, an NPC so that it can be read."""
    t = Canvas(20, 20)
    t.rect(9, 9, 2, 10, C("wood", 6))
    t.rect(2, 3, 16, 8, C("wood", 4))
    t.rect(3, 4, 14, 6, C("wood", 10))
    t.hline(3, 4, 14, C("wood", 12))
    for x0, w in ((5, 4), (10, 5)):
        t.hline(x0, 6, w, C("wood", 5))
    t.hline(5, 8, 7, C("wood", 5))
    t.outline(OUTLINE)
    return t


def strip(frames, width, height):
    out = Canvas(width * len(frames), height)
    for k, f in enumerate(frames):
        out.blit(f, k * width, 0)
    return limit_colours(out)


def walkabout_sheet(look):
    frames = []
    for facing in ("n", "e", "s", "w"):
        for step in (0, 1):
            if look == "cat":
                frames.append(cat_frame(facing, step))
            elif look == "signpost":
                frames.append(signpost_frame())
            elif look == "lantern":
                frames.append(lantern_frame(step))
            elif look == "boat":
                frames.append(boat_frame(facing, step))
            else:
                frames.append(walkabout_frame(look, facing, step))
    return strip(frames, 20, 20)


# ---- battle: the side view facing west, at twice the size, in eight poses ----

def scale2(t):
    out = Canvas(t.w * 2, t.h * 2)
    for y in range(t.h):
        for x in range(t.w):
            c = t.px[y][x]
            out.rect(2 * x, 2 * y, 2, 2, c) if c is not None else None
    return out


def battle_sheet(look, weapon_colour):
    frames = []
    for pose in range(8):
        t = Canvas(16, 20)
        base = Canvas(20, 20)
        step = 1 if pose == 1 else 0
        draw_body(base, look, "e", 1 if pose in (0, 2, 4, 6) else step)
        draw_head(base, look, "e")
        if pose in (2, 4):  # an arm raised: ready, victory or casting
            base.rect(14, 5 if pose == 4 else 8, 2, 5, shade(look.top, -1))
            base.rect(14, 4 if pose == 4 else 7, 2, 1, C(look.skin, 10))
            if pose == 4:
                for x, y in ((14, 2), (15, 4), (13, 1)):
                    base.set(x, y, C("gold", 14))
        if pose == 3:  # striking: a blade ahead
            base.rect(13, 11, 5, 1, C(*weapon_colour))
            base.set(18, 11, C("grey", 15))
            base.rect(12, 10, 2, 3, C("wood", 4))
        base.outline(OUTLINE)
        src = base.mirrored()
        dx, dy = -2, 0
        if pose == 5:
            dx = 0
        if pose == 6:
            dy = 2
        for y in range(20):
            for x in range(16):
                c = src.get(x - dx, y - dy)
                if c is not None:
                    t.set(x, y, c)
        if pose == 7:  # lying down
            lying = Canvas(16, 20)
            for y in range(16):
                for x in range(20):
                    c = src.get(x, y)
                    if c is not None:
                        lying.set(y, 19 - x + 0, c)
            t = Canvas(16, 20)
            for y in range(20):
                for x in range(16):
                    c = lying.get(x, y)
                    if c is not None:
                        t.set(x, min(19, y + 4), c) if y + 4 < 20 else None
        frames.append(scale2(t))
    return strip(frames, 32, 40)
