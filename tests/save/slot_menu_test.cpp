#include "save/slot_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/pages.h"
#include "platform/exit_request.h"
#include "save/save_game.h"
#include "support/menu_fixture.h"
#include "support/screen_text.h"

namespace vellum::save {
namespace {

using namespace test;

builder::GameSource slot_game() {
    auto source = menu_game();
    source.maps.push_back(builder::Map(12, 10, 100));
    source.maps[1].name = "Harbour";
    return source;
}

// Slots 0 and 2 hold games: Ren on map 1 after 2 hours 1 minute, and Ada.
void save_two_slots(game::Game& game) {
    game.map.current = 1;
    game.general_data[data::kGenPlayHours] = 2;
    game.general_data[data::kGenPlayMinutes] = 1;
    ASSERT_TRUE(save_game(game, 0));
    game.party.hero_names[0] = "Ada";
    ASSERT_TRUE(save_game(game, 2));
    game.party.hero_names[0] = "Ren";
}

// Outlined text stands one pixel right of and below where it is drawn.
std::span<const std::uint8_t> shown(game::Game& game) {
    return display::page_pixels(game.display.video, game.display.video.show_page);
}

TEST(SlotMenu, LoadingChoosesAUsedSlotNewGameOrExit) {
    const struct {
        std::vector<int> keys;
        int result;
    } cases[] = {
        {{kEnter}, 0},
        {{kDown, kEnter, kDown, kEnter}, 2},  // slot 1 is empty: use does nothing there
        {{kUp, kEnter}, kSlotMenuNewGame},
        {{kUp, kRight, kEnter}, kSlotMenuExit},
        {{kUp, kRight, kLeft, kEnter}, kSlotMenuNewGame},
        {{kUp, kRight, kDown, kEnter}, 0},     // from Exit, down is slot 0
        {{kUp, kRight, kUp, kUp, kEnter}, 2},  // and up is slot 3
        {{kEsc}, kSlotMenuExit},
    };
    for (const auto& c : cases) {
        StartedGame g(slot_game(), taps(c.keys));
        save_two_slots(g.game);
        EXPECT_EQ(slot_menu(g.game, kSlotMenuLoad), c.result) << c.keys.size();
        EXPECT_EQ(g.game.controls[input::kControlUse], 0);
    }
}

TEST(SlotMenu, ShowsEachUsedSlotsLeaderLevelTimeAndMap) {
    StartedGame g(slot_game(), taps({kDown, kDown, kEnter}));
    save_two_slots(g.game);
    ASSERT_EQ(slot_menu(g.game, kSlotMenuLoad), 2);
    const auto page = shown(g.game);
    EXPECT_TRUE(shows_text(page, "Ren", 15, 22, 7));
    EXPECT_TRUE(shows_text(page, "Level 0", 15, 31, 7));
    EXPECT_TRUE(shows_text(page, "2 hours 1 minute", 15, 40, 7));
    EXPECT_TRUE(shows_text(page, "Harbour", 15, 49, 7));
    // The chosen slot flashes.
    EXPECT_TRUE(shows_text(page, "Ada", 15, 22 + 88, 14) ||
                shows_text(page, "Ada", 15, 22 + 88, 15));
    EXPECT_FALSE(shows_text(page, "Ren", 15, 22 + 44, 7));
    EXPECT_EQ(g.game.walkabout.last_save_slot, 2);
}

TEST(SlotMenu, WithoutASavedGameTheLoadMenuIsSkipped) {
    StartedGame g(slot_game(), taps({}));
    EXPECT_EQ(slot_menu(g.game, kSlotMenuLoad), kSlotMenuNewGame);
    EXPECT_EQ(slot_menu(g.game, kSlotMenuLoadFade), kSlotMenuNewGame);
}

TEST(SlotMenu, SavingOverAUsedSlotAsksFirst) {
    const struct {
        std::vector<int> keys;
        int result;
    } cases[] = {
        {{kEnter}, kSlotMenuNewGame},                       // starts on CANCEL
        {{kDown, kDown, kEnter}, 1},                        // an empty slot: no question
        {{kDown, kEnter, kDown, kEnter}, 0},                // Yes
        {{kDown, kEnter, kEnter, kEsc}, kSlotMenuNewGame},  // No, then cancel
        {{kDown, kEnter, kEsc, kEsc}, kSlotMenuNewGame},    // the question cancelled
    };
    for (const auto& c : cases) {
        StartedGame g(slot_game(), taps(c.keys));
        save_two_slots(g.game);
        EXPECT_EQ(slot_menu(g.game, kSlotMenuSave), c.result) << c.keys.size();
    }
    // The next save menu starts where the last choice was.
    StartedGame g(slot_game(), taps({kEnter}));
    g.game.walkabout.last_save_slot = 1;
    EXPECT_EQ(slot_menu(g.game, kSlotMenuSave), 1);
}

TEST(SlotMenu, TheQuestionIsShownWithNoChosen) {
    StartedGame g(slot_game(), taps({kDown, kEnter}));
    save_two_slots(g.game);
    // The keys stop at the question; the window closes on it.
    EXPECT_THROW(slot_menu(g.game, kSlotMenuSave), platform::ExitRequest);
    const auto page = shown(g.game);
    EXPECT_TRUE(shows_text(page, "Replace Old Data?", 53, 37, 15));
    EXPECT_TRUE(shows_text(page, "Yes", 233, 31, 7));
    EXPECT_TRUE(shows_text(page, "No", 233, 43, 14) || shows_text(page, "No", 233, 43, 15));
}

}  // namespace
}  // namespace vellum::save
