#include "menu/status_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/pages.h"
#include "display/text.h"
#include "game/game.h"
#include "party/party.h"
#include "support/menu_fixture.h"
#include "support/screen_text.h"

namespace vellum::menu {
namespace {

using namespace test;

// Elements 0 and 2 named; a cloak that makes its wearer weak to 0 and strong to 2, worn by Ren.
builder::GameSource elements_game() {
    auto source = menu_game();
    source.global_texts = {{17, "Fire"}, {19, "Frost"}};
    source.items.resize(2);
    source.items[0].name = "Fists";  // everyone's default weapon
    source.items[1].name = "Cloak";
    source.items[1].element_bits = {1 << 0 | 1 << (8 + 2), 0, 0};
    return source;
}

std::span<const std::uint8_t> shown(game::Game& game) {
    return display::page_pixels(game.display.video, game.display.video.show_page);
}

TEST(StatusScreen, ElementLinesFromTheHeroAndWhatItWears) {
    StartedGame g(elements_game());
    EXPECT_EQ(element_lines(g.game, 0), (std::vector<std::string>{"No Elemental Effects"}));
    g.game.party.equipment[0][1] = 2;  // the cloak
    // The hero's own bits count too: absorbs element 0 (bit 16).
    g.game.party.hero_bits[0][1] |= 1 << 0;
    EXPECT_EQ(element_lines(g.game, 0),
              (std::vector<std::string>{"Weak to Fire", "Strong to Frost", "Absorbs Fire"}));
    // A game without a name for element 5 (past the table's end) gets the player's own.
    g.game.party.hero_bits[0][1] = 1 << 5;
    g.game.party.equipment[0][1] = 0;
    EXPECT_EQ(element_lines(g.game, 0), (std::vector<std::string>{"Absorbs Element 5"}));
}

TEST(StatusScreen, TheElementPageShowsTheLines) {
    StartedGame g(elements_game(), taps({kEnter, kEsc}));
    g.game.party.equipment[0][1] = 2;
    status_screen(g.game, 0);
    EXPECT_TRUE(shows_text(shown(g.game), "Weak to Fire", 20, 62, 15));
    EXPECT_TRUE(shows_text(shown(g.game), "Strong to Frost", 20, 72, 15));
}

TEST(StatusScreen, MpLinesOnlyForAHeroWithAnMpList) {
    for (const bool mp_list : {false, true}) {
        auto source = menu_game();
        if (mp_list) source.heroes[0].spell_lists[0].name = "Magic";
        StartedGame g(source, taps({kEsc}));
        status_screen(g.game, 0);
        EXPECT_TRUE(shows_text(shown(g.game), "HP", display::center_text_x("HP", 236), 65, 15));
        EXPECT_EQ(shows_text(shown(g.game), "MP", display::center_text_x("MP", 236), 95, 15),
                  mp_list);
    }
}

TEST(StatusScreen, TheThirdPageRenamesOnlyAHeroThatMayBeRenamed) {
    for (const bool may : {false, true}) {
        auto source = menu_game();
        set_name_rules(source, 0, 0, false, may);
        // Two uses reach the third page; naming (when it runs) takes a backspace and Enter and
        // goes back to the first page; otherwise the third page stays empty until Enter.
        StartedGame g(source, taps({kEnter, kEnter, kBackspace, kEnter, kEsc}));
        // As on the map: the naming screen then has no fade of its own to make.
        g.game.display.palettes.faded_in = true;
        status_screen(g.game, 0);
        EXPECT_EQ(g.game.party.hero_names[0], may ? "Re" : "Ren");
    }
}

TEST(StatusScreen, OnlyAnActiveHero) {
    StartedGame g(menu_game());
    party::add_hero(g.game, 2, 5);
    const auto before = g.loaded->platform.now_ms();
    status_screen(g.game, 5);
    status_screen(g.game, 2);
    status_screen(g.game, -1);
    EXPECT_EQ(g.loaded->platform.now_ms(), before) << "no screen was shown";
}

}  // namespace
}  // namespace vellum::menu
