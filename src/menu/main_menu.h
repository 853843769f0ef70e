#pragma once
// The main menu over the map: its entries, the hero picker its screens share, the quit prompt,
// and what closing it does to the map.

#include <string>
#include <vector>

namespace vellum::game {
struct Game;
}

namespace vellum::menu {

// The entries' codes, as the game's texts number their captions.
enum EntryCode : int {
    kEntryQuit = 0,
    kEntryStatus = 1,
    kEntryMap = 2,
    kEntrySpells = 3,
    kEntryItems = 4,
    kEntryEquip = 5,
    kEntrySave = 6,
    kEntryVolume = 7,
    kEntryOrder = 8,  // "Team" when the game keeps a reserve on show
};

struct MenuEntry {
    int code;
    std::string caption;
};

// The entries as the menu lists them on the current map: the map's properties may take away
// Map and Save.
std::vector<MenuEntry> menu_entries(game::Game& game);

// Once a tick, after the play-time clock and before walking: a new press of the menu control
// opens the main menu when nothing else holds the party; afterwards the item tags and the NPCs'
// presence follow what the menu changed.
void main_menu_step(game::Game& game);
// Runs the menu until it is closed; then game_over follows the party's state.
void main_menu(game::Game& game);

// An active party slot 0..3, or -1 when cancelled or when no active slot holds a hero. Mode 0
// with a single active hero picks that hero without asking.
int pick_hero(game::Game& game, const std::string& title, int mode);

// The leader walks to "Yes" or "No"; quitting sets the walkabout's quit request.
void quit_prompt(game::Game& game);

// The hooks and their log lines, also used by the scripts' commands.
void open_equipment_menu(game::Game& game, int slot);
void open_spells_menu(game::Game& game, int slot);

// Installs the hooks this folder owns into the game (the naming screen, for joining heroes).
void install_menu_hooks(game::Game& game);

}  // namespace vellum::menu
