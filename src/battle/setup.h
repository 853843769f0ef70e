#pragma once
// A battle from start to end: the entry with its fades, the formation and its enemies, the
// heroes' sprites and menus, the backdrop and its animation, and the exit that hands the party
// back its HP and MP.

#include "game/battle_state.h"

namespace vellum::game {
struct Game;
}

namespace vellum::battle {

struct Outcome {
    int result = 0;      // 1 won, 0 ran away or lost
    bool fatal = false;  // every active hero died
};

// Fights the formation in the battle's own tick loop and returns when it ends.
Outcome fight(game::Game& game, int formation);

// Everything before the first tick; begin_battle and end_battle are fight's two halves, for
// tests and tools that step the ticks themselves.
void begin_battle(game::Game& game, BattleState& b, int formation);
Outcome end_battle(game::Game& game, BattleState& b);
// The same without the fades and the music around them (the scene's opening and closing),
// for a fuzzer that fights thousands of battles.
void prepare_battle(game::Game& game, BattleState& b, int formation);
Outcome finish_battle(game::Game& game, BattleState& b);

// The enemy the slot's formation word names into the slot (setup and spawning). An id the
// game has no record for leaves the slot empty.
void load_enemy(game::Game& game, BattleState& b, int slot);

// Once a tick: the backdrop's next frame when the formation animates it.
void animate_backdrop(game::Game& game, BattleState& b);

// The battle menu entries of a hero from its party slot (texts padded to 10).
void build_hero_menu(game::Game& game, BattleState& b, int c);
// The inventory slots whose items name a battle attack.
void mark_usable_items(game::Game& game, BattleState& b);

}  // namespace vellum::battle
