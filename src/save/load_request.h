#pragma once
// Loading a saved game that the author's quick-load key asked for.

#include <cstdint>

namespace vellum::game {
struct Game;
}

namespace vellum::save {

// Once a tick, after the debug keys: a pending load request loads its slot. Saving and loading are
// not part of this player yet, so no request is ever made.
void load_request_step(game::Game& game);

// A script's load of a saved slot (as the script numbers it). Saved games are not part of this
// player yet: one debug-log line.
void load_from_script(game::Game& game, std::int64_t slot);

}  // namespace vellum::save
