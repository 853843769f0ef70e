#pragma once
// Map mode's loop: the tick the party walks in, each step of it in order, until the party is
// defeated or the player quits.

namespace vellum::game {
struct Game;
}

namespace vellum::play {

// Returns when the party has been defeated or the player quit.
void run_walkabout(game::Game& game);
// One tick; false when the loop must end (after the frame was drawn).
bool walkabout_tick(game::Game& game);

}  // namespace vellum::play
