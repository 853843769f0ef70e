#pragma once
// Loading a saved game that the author's quick-load key asked for.

namespace vellum::game {
struct Game;
}

namespace vellum::save {

// Once a tick, after the debug keys: a pending load request loads its slot. Saving and loading are
// not part of this player yet, so no request is ever made.
void load_request_step(game::Game& game);

}  // namespace vellum::save
