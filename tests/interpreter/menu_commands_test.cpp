// The commands that open the party's screens, run as a script's statement would run them.

#include <gtest/gtest.h>

#include <initializer_list>

#include "game/game.h"
#include "interpreter/commands.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "support/menu_fixture.h"

namespace vellum::interpreter {
namespace {

using namespace test;

// Drives menu commands without a person at the keys: the key taps are queued when the game is
// built, so a screen that opens finds them waiting. Hero id 2 joins in slot 1, which gives the
// tests a second hero.
struct Commands {
    StartedGame g;
    explicit Commands(const std::vector<int>& keys, builder::GameSource source = menu_game())
        : g(source, taps(keys)) {
        party::add_hero(g.game, 2, 1);
    }
    std::int32_t run(int number, std::initializer_list<std::int32_t> args = {}) {
        std::size_t i = 0;
        // Only the leading arguments are overwritten; the rest keep what an earlier run left.
        for (auto a : args) g.game.script.args[i++] = a;
        // A result of -99 means the command set none.
        g.game.script.script_value = -99;
        run_command(g.game, number);
        return g.game.script.script_value;
    }
    // A screen is recognised by the clock: time gets as far as kKeysFrom only if something waited
    // for input.
    bool screen_shown() const { return g.loaded->platform.now_ms() >= kKeysFrom; }
};

TEST(MenuCommands, PickHeroReturnsTheSlotAndAsksEvenForOne) {
    Commands two({kRight, kEnter});
    EXPECT_EQ(two.run(145), 1);
    Commands one({kEnter});
    // Emptying slot 1 leaves a single hero, yet the picker must still open and wait for Enter.
    one.g.game.party.hero_ids[1] = 0;
    EXPECT_EQ(one.run(145), 0);
    EXPECT_TRUE(one.screen_shown());
    Commands cancelled({kEsc});
    EXPECT_EQ(cancelled.run(145), -1);
}

TEST(MenuCommands, NamingAndStatusOnlyForSlotsThatHoldAHero) {
    // Below the range, an empty slot, one past slot 40, and far beyond.
    for (const std::int32_t slot : {-1, 5, 41, 100000}) {
        Commands c({kEnter});
        c.run(146, {slot});
        c.run(150, {slot});
        EXPECT_FALSE(c.screen_shown()) << slot;
    }
    Commands named({kBackspace, kEnter});
    named.run(146, {1});
    EXPECT_EQ(named.g.game.party.hero_names[1], "Ad");
    Commands status({kEsc});
    status.run(150, {1});
    EXPECT_TRUE(status.screen_shown());
    // Status is for the active party only.
    Commands reserve({kEsc});
    // Slot 4 does hold a hero here, so the refusal comes from the slot being in the reserve, not
    // from its being empty.
    party::add_hero(reserve.g.game, 3, 4);
    reserve.run(150, {4});
    EXPECT_FALSE(reserve.screen_shown());
}

TEST(MenuCommands, TheItemMenuHandsItsBoxToTheEndOfTheTick) {
    auto source = menu_game();
    source.items.resize(1);
    source.items[0].name = "Note";
    // A negative use stands for a text box: -4 asks for box 4.
    source.items[0].use = -4;
    Commands c({kDown, kEnter, kEnter}, source);
    inventory::add_item(c.g.game, 1);
    c.run(153);
    EXPECT_EQ(c.g.game.script.box_request, 4);
}

TEST(MenuCommands, OrderAndTeam) {
    // Enter takes the hero in slot 0, Right moves to slot 1, Enter swaps the two, and Esc leaves.
    Commands order({kEnter, kRight, kEnter, kEsc});
    order.run(157);
    EXPECT_EQ(order.g.game.party.hero_ids[0], 2);
    // The team menu lists the reserve: down to the hero in slot 4 and into slot 0.
    Commands team({kDown, kEnter, kUp, kEnter, kEsc});
    party::add_hero(team.g.game, 3, 4);
    team.run(158);
    EXPECT_EQ(team.g.game.party.hero_ids[0], 3);
    // The two slots are exchanged, so the former leader, id 1, lands where the reserve hero was.
    EXPECT_EQ(team.g.game.party.hero_ids[4], 1);
}

}  // namespace
}  // namespace vellum::interpreter
