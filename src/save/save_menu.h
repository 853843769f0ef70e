#pragma once
// Saving from the main menu and from scripts: the slot menu in its save mode, the save, and a
// notice when the save did not reach the disk.

namespace vellum::game {
struct Game;
}

namespace vellum::save {

// The save menu; with `save` set, the game goes into the slot picked. Returns the slot picked
// (0..3), or -1 when the menu was cancelled or the save failed (the player was told). The NPC
// sprites are loaded again afterwards, as the map expects them.
int save_from_menu(game::Game& game, bool save = true);

// The main menu's Save entry.
void install_save_hook(game::Game& game);

}  // namespace vellum::save
