#pragma once
// The item menu: the bag in three columns behind DONE, AUTOSORT and TRASH, where items are
// rearranged, thrown away, sorted and used, on a hero or to show a text box.

namespace vellum::game {
struct Game;
}

namespace vellum::menu {

// 0 when nothing follows, above 0 the text box to show, below 0 when the main menu closes.
int item_menu(game::Game& game);

}  // namespace vellum::menu
