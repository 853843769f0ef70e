#pragma once
// The equipment menu: a hero's five places, what the bag holds for each, and the stats each
// choice would give.

#include <array>
#include <vector>

namespace vellum::game {
struct Game;
}

namespace vellum::menu {

inline constexpr int kEquipPlacesShown = 5;

// For each place, the bag's slots (0..197) holding an item the hero in the party slot may wear
// there. A slot with nobody in it has none.
using EquipCandidates = std::array<std::vector<int>, kEquipPlacesShown>;
EquipCandidates equip_candidates(game::Game& game, int slot);

// How the maximum of each stat 0..11 would change if the place took the item (item id, or 0
// for nothing, which puts the default weapon back in the weapon place).
std::array<int, 12> equip_preview(game::Game& game, int slot, int place, int item_id);

// Runs the menu for an active party slot holding a hero.
void equipment_menu(game::Game& game, int slot);

}  // namespace vellum::menu
