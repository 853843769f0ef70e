/*
 * Runs the main menu, the hero picker and the quit prompt against small test games and checks what
 * they offer and what a run of keys decides. Map properties, options and texts are changed on the
 * source before a StartedGame is made from it; party and walkabout state is changed on the running
 * game afterwards. Key events are handed over when the game is created, because the screens under
 * test only return once the keys have answered them.
 */
#include "menu/main_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "input/controls.h"
#include "party/party.h"
#include "play/walkabout_loop.h"
#include "support/menu_fixture.h"
#include "walkabout/map.h"

namespace vellum::menu {
namespace {

using namespace test;
using platform::TimelineAction;

// Keeps the menu's own order, so comparing the result checks the position of an entry as well as
// its presence.
std::vector<std::string> captions(game::Game& game) {
    std::vector<std::string> out;
    for (const auto& e : menu_entries(game)) out.push_back(e.caption);
    return out;
}

TEST(MainMenu, EntriesFollowTheMapAndTheTeamOption) {
    const struct {
        int minimap, save;
        bool team;
        std::vector<std::string> expected;
    } cases[] = {
        {1,
         1,
         false,
         {"Items", "Spells", "Status", "Equip", "Order", "Map", "Save", "Quit", "Volume"}},
        {0, 0, false, {"Items", "Spells", "Status", "Equip", "Order", "Quit", "Volume"}},
        {0, 1, true, {"Items", "Spells", "Status", "Equip", "Team", "Save", "Quit", "Volume"}},
        {1, 0, false, {"Items", "Spells", "Status", "Equip", "Order", "Map", "Quit", "Volume"}},
    };
    // A new game is started for each row, since the flags sit in the source it is built from. With
    // the team option set, "Team" takes the place of "Order" in the same position instead of being
    // added.
    for (const auto& c : cases) {
        auto source = menu_game();
        source.maps[0].properties.minimap_allowed = c.minimap;
        source.maps[0].properties.save_allowed = c.save;
        if (c.team) source.general.set(builder::GameOption::always_show_team);
        StartedGame g(source);
        EXPECT_EQ(captions(g.game), c.expected) << c.minimap << c.save << c.team;
    }
    // The game's own captions replace the defaults, cut to ten characters.
    auto source = menu_game();
    // Text 60 feeds the first entry and text 64 the fifth. "Belongings!" has 11 characters and
    // loses its last one, while "Line up" with 7 stays whole.
    source.global_texts = {{60, "Belongings!"}, {64, "Line up"}};
    StartedGame g(source);
    EXPECT_EQ(captions(g.game)[0], "Belongings");
    EXPECT_EQ(captions(g.game)[4], "Line up");
}

// Hero ids count from 1 because 0 marks an empty slot. The remainder keeps the id within 1 to 5:
// slot 2 gets hero 3, slot 3 gets hero 4.
void add_heroes(game::Game& game, std::initializer_list<int> slots) {
    for (int slot : slots) party::add_hero(game, slot % 5 + 1, slot);
}

TEST(PickHero, WhoIsOfferedAndWhenItAsks) {
    {
        StartedGame g(menu_game());
        // The game starts with a hero in slot 0; clearing the id empties that slot, so the active
        // party has nobody left to offer.
        g.game.party.hero_ids[0] = 0;
        EXPECT_EQ(pick_hero(g.game, "Whose?", 0), -1) << "nobody active";
        EXPECT_EQ(pick_hero(g.game, "Whose?", 1), -1);
    }
    {
        // One hero, in slot 2: mode 0 takes it without a tick.
        StartedGame g(menu_game());
        g.game.party.hero_ids[0] = 0;
        add_heroes(g.game, {2});
        EXPECT_EQ(pick_hero(g.game, "Whose?", 0), 2);
    }
    // With slots 0, 2 and 3 filled, the cursor starts on 0 and steps over the gap. The result is a
    // slot number, not a position among the heroes offered, and Esc gives -1 even after the cursor
    // has moved.
    const struct {
        std::vector<int> keys;
        int picked;
    } cases[] = {
        {{kEnter}, 0},
        {{kRight, kEnter}, 2},  // slot 1 is empty
        {{kRight, kRight, kEnter}, 3},
        {{kLeft, kEnter}, 3},  // wraps
        {{kRight, kEsc}, -1},
    };
    for (const auto& c : cases) {
        StartedGame g(menu_game(), taps(c.keys));
        add_heroes(g.game, {2, 3});
        EXPECT_EQ(pick_hero(g.game, "Whose?", 0), c.picked);
    }
}

TEST(QuitPrompt, WalkingFarEnoughOrConfirmingDecides) {
    const struct {
        const char* what;
        std::vector<platform::TimelineEvent> keys;
        bool quits;
    } cases[] = {
        // Held long enough, the leader walks past 50 pixels, which decides without use.
        {"far left", {{kKeysFrom, TimelineAction::Down, kLeft}}, true},
        {"far right", {{kKeysFrom, TimelineAction::Down, kRight}}, false},
        // A held key repeats from its fourth tick: nine or ten ticks walk 35 or 40 pixels, past 20
        // and
        // short of 50, and use decides.
        {"left and use",
         {{kKeysFrom, TimelineAction::Down, kLeft},
          {kKeysFrom + 500, TimelineAction::Up, kLeft},
          {kKeysFrom + 400, TimelineAction::Tap, kEnter}},
         true},
        {"use too close to decide, then menu",
         {{kKeysFrom, TimelineAction::Tap, kEnter}, {kKeysFrom + 200, TimelineAction::Tap, kEsc}},
         false},
    };
    // In the row for left and use, the tap at 400 comes before the release at 500 although it is
    // listed after it, so use arrives while the leader is still walking.
    for (const auto& c : cases) {
        auto keys = c.keys;
        keys.push_back({kKeysFrom + kGiveUpAfter, TimelineAction::Quit, 0});
        StartedGame g(menu_game(), keys);
        quit_prompt(g.game);
        EXPECT_EQ(g.game.walkabout.quit_requested, c.quits) << c.what;
    }
}

TEST(MainMenu, OpensFromTheMapChangesTheVolumeAndCloses) {
    const int kAlt = 56;
    // Up wraps to Volume at the bottom; right twice, left once; Alt again closes.
    auto keys = taps({kAlt, kUp, kRight, kRight, kLeft, kAlt});
    StartedGame g(menu_game(), keys);
    // The loop below watches for this value to change, so it must differ from the expected end
    // value: 8 + 1 + 1 - 1 = 9.
    g.game.music.restore_volume = 8;
    for (int t = 0; t < 200 && g.game.music.restore_volume == 8; ++t) {
        ASSERT_TRUE(play::walkabout_tick(g.game));
    }
    EXPECT_EQ(g.game.music.restore_volume, 9);
    EXPECT_FALSE(g.game.walkabout.game_over);
}

TEST(MainMenu, OpensOnlyWhenNothingHoldsTheParty) {
    // The first row is the control. Each of the others sets one hindrance alone, so a failure
    // points to the condition that was not respected.
    const struct {
        const char* what;
        int ygo, text_box_phase, fade_in_pending;
        bool opens;
    } cases[] = {
        {"free", 0, 0, 0, true},
        {"between tiles", 10, 0, 0, false},
        {"a text box", 0, 1, 0, false},
        {"a fade to come", 0, 0, 2, false},
    };
    for (const auto& c : cases) {
        // The menu, once open, waits for Esc at kKeysFrom: time passing shows it opened.
        StartedGame g(menu_game(), taps({kEsc}));
        g.game.walkabout.walkers[0].ygo = c.ygo;
        g.game.walkabout.text_box_phase = c.text_box_phase;
        g.game.display.palettes.fade_in_pending = c.fade_in_pending;
        // The control is written directly instead of through a key, so no tick has to pass first
        // and a menu that stays shut leaves the clock short of kKeysFrom.
        g.game.controls[input::kControlMenu] = 2;
        main_menu_step(g.game);
        EXPECT_EQ(g.loaded->platform.now_ms() >= kKeysFrom, c.opens) << c.what;
    }
}

}  // namespace
}  // namespace vellum::menu
