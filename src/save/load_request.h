#pragma once
// Loading a saved game in the middle of play: the author's quick-load key and a script's load,
// both carried out at the tick's load step; and what every load shares with the title's.

#include <cstdint>

namespace vellum::game {
struct Game;
}

namespace vellum::save {

// Every table of the game made afresh, and the general data and master palette read again.
void reset_game_state(game::Game& game);

// After a slot has been loaded: the game's "loadgame" script, given the slot (-1 for the
// quick-save slot).
void start_load_game_script(game::Game& game, int slot);

// Once a tick, after the debug keys: a pending load request (slot + 1) loads its slot. A slot
// that holds no game leaves the game in progress as it was, with one debug-log line.
void load_request_step(game::Game& game);

// A script's load of slot 1..32 (its numbering): a slot that holds a game is loaded at the
// tick's load step, which ends every script; anything else is ignored.
void load_from_script(game::Game& game, std::int64_t slot);

}  // namespace vellum::save
