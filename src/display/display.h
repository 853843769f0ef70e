#pragma once
// The display subsystem's state for one game run: pages and the displayed palette, the game's
// palettes, the font and text colours, and the map drawing state.

#include "display/map_layer.h"
#include "display/pages.h"
#include "display/palette.h"
#include "display/text.h"

namespace vellum::display {

struct Display {
    Video video;
    Palettes palettes;
    TextState text;
    MapView map;
};

}  // namespace vellum::display
