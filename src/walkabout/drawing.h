#pragma once
// One frame of the map: the layers, the NPCs and heroes, the overhead layer, the text box, the
// plot strings and the author's overlays, onto the draw page.

namespace vellum::game {
struct Game;
}

namespace vellum::walkabout {

void display_walkabout(game::Game& game);
// Plot strings the scripts show, in their order, over whatever the page holds.
void draw_plot_strings(game::Game& game, int page);

}  // namespace vellum::walkabout
