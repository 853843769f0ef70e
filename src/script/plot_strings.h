#pragma once
// Drawing the plot strings over the map.

namespace vellum::app {
struct Game;
}

namespace vellum::script {

void draw_plot_strings(app::Game& game, int page);

}  // namespace vellum::script
