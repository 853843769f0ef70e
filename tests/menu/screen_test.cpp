/*
 * Checks two helpers the menu screens share: waiting for a fresh key press, and lending out the
 * tile set page for drawing.
 */
#include "menu/screen.h"

#include <gtest/gtest.h>

#include "display/map_layer.h"
#include "display/pages.h"
#include "game/game.h"
#include "support/menu_fixture.h"

namespace vellum::menu {
namespace {

using namespace test;
using platform::TimelineAction;

TEST(WaitForNewKey, AKeyStillHeldFromBeforeDoesNotAnswer) {
    const int kEnterKey = 28;
    StartedGame g(menu_game(), {{kKeysFrom, TimelineAction::Down, kEnterKey},
                                {kKeysFrom + 300, TimelineAction::Up, kEnterKey},
                                {kKeysFrom + 500, TimelineAction::Tap, kSpaceKey}});
    // Sleeps until 10 ms after Enter went down, so the wait begins with that key already held.
    g.loaded->platform.sleep_ms(static_cast<int>(kKeysFrom + 10 - g.loaded->platform.now_ms()));
    EXPECT_EQ(wait_for_new_key(g.game), kSpaceKey);
    EXPECT_GE(g.loaded->platform.now_ms(), kKeysFrom + 500);
}

TEST(BorrowedPage, PageThreeComesBackAsItWas) {
    StartedGame g(menu_game());
    auto page = display::page_pixels(g.game.display.video, display::kTileSetPage);
    // Marks the first and last of the page's 64000 pixels, so a copy cut short at either end would
    // show.
    page[0] = 7;
    page[63999] = 9;
    {
        // The page is restored when this object goes out of scope, hence the inner block.
        const BorrowedPage borrowed(g.game);
        display::clear_page(g.game.display.video, display::kTileSetPage);
    }
    EXPECT_EQ(page[0], 7);
    EXPECT_EQ(page[63999], 9);
}

}  // namespace
}  // namespace vellum::menu
