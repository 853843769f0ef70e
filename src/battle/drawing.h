#pragma once
// Drawing a battle onto the draw page: the sprites by their bottom edges, the floating numbers,
// and the status display with the hero menus, the target pointer and the caption.

#include "game/battle_state.h"

namespace vellum::game {
struct Game;
}

namespace vellum::battle {

// The sprites, the numbers and (while fighting) the status display.
void draw_battle(game::Game& game, BattleState& b);
// The message box ("CANNOT RUN!"), counting its ticks down.
void draw_message(game::Game& game, BattleState& b);

}  // namespace vellum::battle
