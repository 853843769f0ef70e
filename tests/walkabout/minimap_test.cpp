// The mini-map.

#include "walkabout/minimap.h"

#include <gtest/gtest.h>

#include "play/debug_keys.h"
#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "support/quiet_platform.h"
#include "support/walkabout_fixture.h"

namespace vellum::walkabout {

using play::debug_keys;
namespace {

using platform::TimelineAction;
using test::kKeySpace;
using test::kTickMs;
using test::Played;

// Tile bytes run from 20 to 99 without repeats, so a shifted row, column or centre shows as a
// wrong colour. The debug key opens the map, which waits for the tap and is then read back from
// the shown page.
TEST(MiniMap, APixelOfEachTileAroundTheCentreUntilAKey) {
    auto source = Played::default_source();
    source.maps[0] = builder::Map(10, 8);
    auto& map = source.maps[0];
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x) map.tile(x, y) = static_cast<std::uint8_t>(20 + x + 10 * y);
    }
    // Animated bytes stand for a tile of their pattern.
    map.tile(9, 0) = 161;
    map.tile(9, 1) = 210;
    // Byte 161 is 1 into the first pattern, giving tile 40 + 1 = 41; byte 210 is 2 into the
    // second, giving 100 + 2 = 102.
    source.tilesets[0].animations[0].start_offset = 40;
    source.tilesets[0].animations[1].start_offset = 100;
    Played p({{20 * kTickMs, TimelineAction::Tap, kKeySpace}}, source);
    p.game.keyboard.key_state.fill(0);
    p.game.keyboard.key_state[59] = 2;
    debug_keys(p.game);
    EXPECT_GE(p.loaded->platform.now_ms(), 20 * kTickMs) << "shown until the key";
    for (int c = 0; c < 8; ++c) EXPECT_EQ(p.game.controls[static_cast<std::size_t>(c)], 0);

    auto& video = p.game.display.video;
    const auto shown = display::page_pixels(video, video.show_page);
    // Tile (5, 4), the middle of the 10 x 8 map, falls on pixel (160, 100), so tile (0, 0) is at
    // (155, 96).
    const auto at = [&](int x, int y) {
        return static_cast<int>(shown[static_cast<std::size_t>((100 + y - 4) * 320 + 160 + x - 5)]);
    };
    for (int y = 0; y < 8; ++y) {
        // Column 9 holds the animated bytes, which are checked on their own below.
        for (int x = 0; x < 9; ++x) {
            if (x == 3 && y == 3) continue;
            EXPECT_EQ(at(x, y), 20 + x + 10 * y) << x << ", " << y;
        }
    }
    EXPECT_EQ(at(9, 0), 41);
    EXPECT_EQ(at(9, 1), 102);
    const int leader = at(3, 3);
    EXPECT_TRUE(leader == 15 || leader == 20) << "the leader's point blinks: " << leader;
}

}  // namespace
}  // namespace vellum::walkabout
