#pragma once
// Moving heroes between party slots: the four who walk and fight, and the reserve.

namespace vellum::game {
struct Game;
}

namespace vellum::walkabout {

// Everything kept per slot changes places, the lock bit with it; the walkers are redrawn.
void swap_party_slots(game::Game& game, int a, int b);
// With nobody left in the active four, the first hero of the party steps into slot 0.
void fill_active_party(game::Game& game);
bool slot_locked(const game::Game& game, int slot);
void set_slot_locked(game::Game& game, int slot, bool locked);

}  // namespace vellum::walkabout
