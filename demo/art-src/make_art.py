#!/usr/bin/env python3
"""Draws every picture of the demo into demo/ (run from anywhere: python3 demo/art-src/make_art.py).
The PNGs are committed, so building the demo needs neither this script nor python."""

import os
import sys

sys.dont_write_bytecode = True  # keep demo/ free of caches: the build globs it
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import battle_art  # noqa: E402
from characters import Look, battle_sheet, walkabout_sheet  # noqa: E402
from pixels import Canvas, write_png  # noqa: E402
from tiles import build_tileset  # noqa: E402
from title import build_title  # noqa: E402

DEMO = os.path.dirname(HERE)

HEROES = {
    "ren": Look(hair=("wood", 6), hair_style="spiky", top=("blue", 8), legs=("wood", 5),
                accent=("red", 8)),
    "mara": Look(hair=("orange", 8), hair_style="long", top=("purple", 7), dress=True,
                 boots=("wood", 4)),
    "tobin": Look(hair=("gold", 11), top=("stone", 9), legs=("blue", 5), accent=("red", 7)),
}
WEAPONS = {"ren": ("stone", 12), "mara": ("purple", 12), "tobin": ("stone", 10)}
NPCS = {
    "elder": Look(hair=("grey", 13), hair_style="bald", beard=True, top=("purple", 5),
                  dress=True),
    "fisher": Look(hat="cap", top=("forest", 7), legs=("sand", 7), hair=("wood", 4)),
    "kid": Look(child=True, hair=("gold", 9), top=("red", 8), legs=("blue", 6)),
    "guard": Look(hat="helmet", top=("blue", 5), legs=("stone", 5), accent=("gold", 10)),
    "merchant": Look(hair=("wood", 3), hair_style="bald", top=("forest", 9), apron=True,
                     legs=("wood", 4)),
    "innkeeper": Look(hair=("wood", 3), hair_style="long", top=("rose", 7), dress=True,
                      apron=True, hat="kerchief"),
    "cat": "cat",
    "lantern": "lantern",
    "signpost": "signpost",
    "boat": "boat",
}


def out(*parts):
    path = os.path.join(DEMO, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def palette_swatch():
    from pixels import MASTER  # noqa: F401  (the swatch is the master palette itself)
    swatch = Canvas(16, 16)
    for i in range(256):
        swatch.set(i % 16, i // 16, i)
    return swatch


def main():
    write_png(out("palette.png"), palette_swatch())
    write_png(out("pictures", "title.png"), build_title())
    sheet, _ = build_tileset()
    write_png(out("tilesets", "town.png"), sheet)
    for name, look in {**HEROES, **NPCS}.items():
        write_png(out("sprites", "walkabout", name + ".png"), walkabout_sheet(look))
    for name, look in HEROES.items():
        write_png(out("sprites", "hero-battle", name + ".png"), battle_sheet(look, WEAPONS[name]))
    for name in ("slash", "sparkle", "flame", "claw", "wind"):
        write_png(out("sprites", "attack", name + ".png"), battle_art.frames(getattr(battle_art, name)))
    write_png(out("sprites", "small-enemy", "moth.png"), battle_art.moth())
    write_png(out("sprites", "medium-enemy", "wisp.png"), battle_art.wisp())
    write_png(out("sprites", "large-enemy", "guardian.png"), battle_art.guardian())
    write_png(out("sprites", "walkabout", "statue.png"), battle_art.walkabout_strip(battle_art.statue))
    write_png(out("sprites", "walkabout", "moths.png"), battle_art.walkabout_strip(battle_art.moths))
    write_png(out("pictures", "meadow.png"), battle_art.meadow())
    write_png(out("pictures", "shrine.png"), battle_art.shrine())


if __name__ == "__main__":
    main()
