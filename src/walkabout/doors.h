#pragma once
// Doors: the map's door links, the door check on arrival and the map change.

namespace vellum::game {
struct Game;
}

namespace vellum::walkabout {

// A text box's door action. Doors are not part of this player yet: one debug-log line.
void use_door_from_box(game::Game& game, int door, int box);

// A script's door request, carried out between ticks: one debug-log line for now.
void use_door_from_script(game::Game& game, int door);

}  // namespace vellum::walkabout
