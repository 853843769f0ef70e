#pragma once
// The status screen: an active hero's level, stats and money, its elemental strengths and
// weaknesses, and a page that renames the hero when its bits allow.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vellum::game {
struct Game;
}

namespace vellum::menu {

// The hero's bits as a battle sees them: its own, with words 70..74 of everything it wears.
std::array<std::int32_t, 5> combatant_bits(game::Game& game, int slot);

// "Weak to", "Strong to" and "Absorbs" lines for the slot, or the one "No Elemental Effects".
std::vector<std::string> element_lines(game::Game& game, int slot);

// An active slot 0..3 holding a hero; any other is left alone.
void status_screen(game::Game& game, int slot);

}  // namespace vellum::menu
