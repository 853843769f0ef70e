#pragma once
// The main menu over the map: its entries, and what closing it does to the map.

namespace vellum::game {
struct Game;
}

namespace vellum::menu {

// Once a tick, after the play-time clock and before walking: a new press of the menu control opens
// the main menu when nothing else holds the party. The menu is not part of this player yet, and the
// key does nothing on the map.
void main_menu_step(game::Game& game);

}  // namespace vellum::menu
