#pragma once
// The display subsystem's state for the whole run: pages and the displayed palette, the game's
// palettes, the font and text colours, and the map view, which a new game resets.

#include "display/map_layer.h"
#include "display/pages.h"
#include "display/palette.h"
#include "display/sprites.h"
#include "display/text.h"

namespace vellum::display {

struct Display {
    Video video;
    Palettes palettes;
    TextState text;
    MapView map;
    SpriteFrames sprite_frames;
};

}  // namespace vellum::display
