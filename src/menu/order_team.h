#pragma once
// The Order screen, which rearranges the four active heroes, and the Team screen, which also
// exchanges them with the reserve.

#include <string>
#include <vector>

namespace vellum::game {
struct Game;
}

namespace vellum::menu {

// The reserve rows the Team screen lists: every occupied, unlocked slot of 4..40 in order, then
// the "-REMOVE-" row, which stands for the lowest empty reserve slot. With every reserve slot
// taken that row stands for -1, and a swap with it is refused, so that no hero is lost.
struct ReserveRow {
    int slot;  // -1 only for a "-REMOVE-" row with no empty slot behind it
    bool remove_row;
};
std::vector<ReserveRow> reserve_rows(const game::Game& game);

// The picked position (0..3 an active slot, 4 + k reserve row k) exchanged with the one under
// the cursor (active slot r while q is -1, else reserve row q): false when the rules refuse it.
bool team_swap_allowed(const game::Game& game, const std::vector<ReserveRow>& rows, int picked,
                       int r, int q);

void order_team_screen(game::Game& game, bool team_mode);

}  // namespace vellum::menu
