#include "menu/order_team.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/game.h"
#include "party/party.h"
#include "support/menu_fixture.h"
#include "walkabout/team.h"

namespace vellum::menu {
namespace {

using namespace test;

// Heroes by slot: Ren 0, Ada 1, and the reserve Bo 4, Cy 6 (slot 5 empty), Di 7.
void fill(game::Game& game, std::initializer_list<std::pair<int, int>> heroes) {
    game.party.hero_ids[0] = 0;
    for (const auto& [slot, id1] : heroes) party::add_hero(game, id1, slot);
}

std::vector<int> slots_of(const std::vector<ReserveRow>& rows) {
    std::vector<int> out;
    for (const auto& r : rows) out.push_back(r.remove_row ? -100 - r.slot : r.slot);
    return out;
}

TEST(ReserveRows, UnlockedReserveHeroesThenRemoveForTheFirstEmptySlot) {
    StartedGame g(menu_game());
    fill(g.game, {{0, 1}, {1, 2}, {4, 3}, {6, 4}, {7, 5}});
    walkabout::set_slot_locked(g.game, 6, true);
    EXPECT_EQ(slots_of(reserve_rows(g.game)), (std::vector<int>{4, 7, -105}));
    // Every reserve slot taken: the remove row stands for nothing.
    for (int s = 4; s < party::kPartySlots; ++s)
        g.game.party.hero_ids[static_cast<std::size_t>(s)] = 1;
    const auto rows = reserve_rows(g.game);
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(rows.back().remove_row);
    EXPECT_EQ(rows.back().slot, -1);
    EXPECT_FALSE(team_swap_allowed(g.game, rows, 0, 0, static_cast<int>(rows.size()) - 1));
}

TEST(TeamSwap, TheRefusals) {
    // Rows: 0 Bo (slot 4), 1 Di (slot 7), 2 remove (slot 5). Positions: 0..3 active, 4 + row.
    const struct {
        const char* what;
        bool one_active;
        int locked;
        int picked, r, q;
        bool allowed;
    } cases[] = {
        {"reserve hero into an active slot", false, -1, 4, 1, -1, true},
        {"reserve hero onto a locked active slot", false, 1, 4, 1, -1, false},
        {"two active slots", false, 1, 0, 1, -1, true},
        {"active hero to the reserve", false, -1, 1, 0, 0, true},
        {"locked active hero to the reserve", false, 1, 1, 0, 0, false},
        {"active hero to remove", false, -1, 1, 0, 2, true},
        {"the last active hero to remove", true, -1, 0, 0, 2, false},
        {"remove picked onto the last active hero", true, -1, 6, 0, -1, false},
        {"remove picked onto an active slot with others left", false, -1, 6, 1, -1, true},
        {"the last active hero for a reserve hero", true, -1, 0, 0, 0, true},
        {"two reserve rows", false, -1, 4, 0, 1, true},
    };
    for (const auto& c : cases) {
        StartedGame g(menu_game());
        if (c.one_active) {
            fill(g.game, {{0, 1}, {4, 3}, {7, 5}});
        } else {
            fill(g.game, {{0, 1}, {1, 2}, {4, 3}, {7, 5}});
        }
        if (c.locked >= 0) walkabout::set_slot_locked(g.game, c.locked, true);
        const auto rows = reserve_rows(g.game);
        ASSERT_EQ(rows.size(), 3u) << c.what;
        EXPECT_EQ(team_swap_allowed(g.game, rows, c.picked, c.r, c.q), c.allowed) << c.what;
    }
}

TEST(OrderTeamScreen, OrderSwapsActiveSlotsAndTeamBringsInTheReserve) {
    {
        // Order: pick slot 0, right, swap with slot 1; Esc leaves.
        StartedGame g(menu_game(), taps({kEnter, kRight, kEnter, kEsc}));
        fill(g.game, {{0, 1}, {1, 2}, {4, 3}});
        order_team_screen(g.game, false);
        EXPECT_EQ(g.game.party.hero_ids[0], 2);
        EXPECT_EQ(g.game.party.hero_ids[1], 1);
        EXPECT_EQ(g.game.party.hero_names[0], "Ada");
    }
    {
        // Team: down to Bo, pick; up to the active row (slot 0), right to slot 1, swap.
        StartedGame g(menu_game(), taps({kDown, kEnter, kUp, kRight, kEnter, kEsc}));
        fill(g.game, {{0, 1}, {1, 2}, {4, 3}});
        order_team_screen(g.game, true);
        EXPECT_EQ(g.game.party.hero_ids[1], 3);
        EXPECT_EQ(g.game.party.hero_ids[4], 2);
    }
    {
        // The same with slot 1 locked: refused, and Esc first drops the pick, then leaves.
        StartedGame g(menu_game(), taps({kDown, kEnter, kUp, kRight, kEnter, kEsc, kEsc}));
        fill(g.game, {{0, 1}, {1, 2}, {4, 3}});
        walkabout::set_slot_locked(g.game, 1, true);
        order_team_screen(g.game, true);
        EXPECT_EQ(g.game.party.hero_ids[1], 2);
        EXPECT_EQ(g.game.party.hero_ids[4], 3);
    }
    {
        // Ren alone walks: he cannot go to the remove row (down twice: Bo, remove).
        StartedGame g(menu_game(), taps({kEnter, kDown, kDown, kEnter, kEsc, kEsc}));
        fill(g.game, {{0, 1}, {4, 3}});
        order_team_screen(g.game, true);
        EXPECT_EQ(g.game.party.hero_ids[0], 1);
    }
}

}  // namespace
}  // namespace vellum::menu
