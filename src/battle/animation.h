#pragma once
// The battle animation: an attack's whole performance compiled into a script of small commands
// on the evaluation stack, played a few commands a tick while time stands still; and the
// poses, motion, frame cycles and dissolves of the 25 sprites.

#include <cstdint>
#include <vector>

#include "game/battle_state.h"

namespace vellum::game {
struct Game;
}

namespace vellum::battle {

enum AnimationCommand : int {
    kCmdEnd = 0,
    kCmdMove = 2,   // sprite, ticks x, ticks y, speed x, speed y
    kCmdPlace = 3,  // sprite, x, y, mirrored
    kCmdNothing = 4,
    kCmdShow = 5,    // sprite
    kCmdHide = 6,    // sprite
    kCmdFrame = 7,   // sprite, frame
    kCmdMoveTo = 8,  // sprite, x, y, ticks x, ticks y
    kCmdWaitMotion = 9,
    kCmdStrike = 10,  // target
    kCmdHeight = 11,  // sprite, z
    kCmdNothing2 = 12,
    kCmdWait = 13,   // ticks
    kCmdStand = 14,  // sprite
    kCmdRise = 15,   // sprite, ticks z, speed z
};

// The commands of the playing attack (b.attack by b.attacker on its target list, `hits` hits)
// in playing order, ending in command 0.
std::vector<std::int32_t> compile_animation(game::Game& game, BattleState& b, int hits);

// The tick in which the attack starts: loads it and its pictures, compiles it onto the stack.
void build_animation(game::Game& game, BattleState& b);
// One tick of play.
void play_animation(game::Game& game, BattleState& b);

// Every tick before the meters: poses, motion, picture frames and the dying.
void update_sprites(game::Game& game, BattleState& b);

}  // namespace vellum::battle
