// What a frame of the map shows besides the map: the map's name.

#include "walkabout/drawing.h"

#include <gtest/gtest.h>

#include "display/text.h"
#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "support/quiet_platform.h"
#include "support/screen_text.h"
#include "support/walkabout_fixture.h"
#include "walkabout/map.h"

namespace vellum::walkabout {

namespace {

using test::Played;
using test::shows_text;

// Draws a single frame with a chosen name timer and looks for the map's name on the page that was
// drawn. The name shows while the timer is above 0 and no higher than the map's name ticks, and
// each such frame takes one off the timer.
TEST(MapName, ShownWhileTheTimerIsWithinTheMapsNameTicks) {
    const struct {
        int name_ticks;
        int timer;
        bool shown;
        int timer_after;
    } cases[] = {
        {15, 15, true, 14}, {30, 15, true, 14}, {10, 15, false, 0},
        {15, 1, true, 0},   {15, 0, false, 0},
    };
    for (const auto& c : cases) {
        Played p;
        p.game.map.properties[kMapNameTicks] = c.name_ticks;
        p.s.map_name = "levelup bug enabled";
        p.s.name_timer = c.timer;
        display_walkabout(p.game);
        auto& video = p.game.display.video;
        const auto page = display::page_pixels(video, video.draw_page);
        EXPECT_EQ(
            shows_text(page, p.s.map_name, display::center_text_x(p.s.map_name, 160) + 1, 181, 15),
            c.shown)
            << c.name_ticks << " " << c.timer;
        EXPECT_EQ(p.s.name_timer, c.timer_after) << c.name_ticks << " " << c.timer;
    }
}

}  // namespace
}  // namespace vellum::walkabout
