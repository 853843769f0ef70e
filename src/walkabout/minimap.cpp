/*
 * Draws the whole map at one pixel a tile into a box on the shown page, then blinks the leader's
 * pixel until a key closes it. Colours are sampled from the tile set page, so that page must hold
 * the map's tiles by then. Keys are polled once per row while drawing, and both ways out go
 * through end_minimap.
 */
#include "walkabout/minimap.h"

#include "data/map_format.h"
#include "display/boxes.h"
#include "display/map_layer.h"
#include "game/controls.h"
#include "game/game.h"
#include "input/controls.h"
#include "input/keys.h"
#include "input/tick.h"
#include "walkabout/map.h"
#include "walkabout/movement.h"
#include "game/play_clock.h"

namespace vellum::walkabout {
namespace {

int key(const game::Game& game, int code) {
    return input::key_value(game.keyboard, code);
}

// A tile byte the mini-map can sample: animated bytes stand for the first frame of their
// pattern.
int minimap_tile(const game::Game& game, int t) {
    // The higher range is tested first because its bytes also pass the lower test. A byte 2 past
    // kFirstAnimatedB gives pattern 1's start tile plus 2; a result outside the tile set becomes
    // tile 0.
    const auto& anim = game.map.tile_animation;
    if (t >= display::kFirstAnimatedB) {
        t = anim[data::tile_animation_word(1, data::kAnimationStartOffset)] +
            (t - display::kFirstAnimatedB);
    } else if (t >= display::kFirstAnimatedA) {
        t = anim[data::tile_animation_word(0, data::kAnimationStartOffset)] +
            (t - display::kFirstAnimatedA);
    }
    return t >= 0 && t < display::kTileSetTiles ? t : 0;
}

bool use_or_menu(const game::Game& game) {
    return game.controls[input::kControlUse] >= 2 || game.controls[input::kControlMenu] >= 2;
}

void minimap_frame_keys(game::Game& game) {
    input::poll_keys(game.keyboard, game.platform);
    advance_play_time(game);
    game::read_controls(game);
}

void end_minimap(game::Game& game) {
    // Clears the press that closed the map, so that it is not acted on again afterwards.
    input::poll_keys(game.keyboard, game.platform);
    for (int c = 0; c < 8; ++c) game.controls[static_cast<std::size_t>(c)] = 0;
}

}  // namespace

void show_minimap(game::Game& game) {
    auto& video = game.display.video;
    auto& s = game.walkabout;
    const int w = map_width(game.map);
    const int h = map_height(game.map);
    const int show = video.show_page;
    display::draw_box_translucent(video, 160, 100, 304, 184, 1, show);
    display::draw_box(video, 159, 99, w + 3, h + 3, 15, show);

    display::set_map_view(game.display.map, game.map.tile_map, game.map.pass_map, 0, 0);
    for (int y = 0; y < h; ++y) {
        minimap_frame_keys(game);
        if (use_or_menu(game)) {
            end_minimap(game);
            return;
        }
        for (int x = 0; x < w; ++x) {
            const int t = minimap_tile(game, display::read_map_tile(game.display.map, x, y));
            // One random pixel near the tile's middle gives its colour. Draws from 0 up to 1 give
            // offsets 7 to 13: tile 18 with both at 0.5 samples (50, 30).
            const double r1 = game.random.next_unit();
            const double r2 = game.random.next_unit();
            const int px = 20 * (t % 16) + 7 + static_cast<int>(r2 * 7);
            const int py = 20 * (t / 16) + 7 + static_cast<int>(r1 * 7);
            display::put_pixel(video, 160 + x - w / 2, 100 + y - h / 2,
                               display::get_pixel(video, px, py, display::kTileSetPage), show);
        }
    }
    // The loop below paints the marker on the draw page and copies that page whole, so it needs
    // the finished map first.
    display::copy_page(video, game.platform, show, video.draw_page);

    int parity = 0;
    for (;;) {
        input::start_tick(game.tick_clock, game.platform, game.tick_clock.speed_ms);
        input::poll_keys(game.keyboard, game.platform);
        parity ^= 1;
        advance_play_time(game);
        game::read_controls(game);
        bool any_key = false;
        for (int code = 1; code <= 88; ++code) any_key = any_key || key(game, code) >= 2;
        if (any_key || use_or_menu(game)) break;
        const auto& leader = s.trail[0];
        // Centred as the map pixels are: on a map 40 wide, a leader at pixel 200 is on tile 10,
        // column 150.
        const auto blink_x = data::round_half_even(leader.x / 20.0 - w / 2.0 + 160);
        const auto blink_y = data::round_half_even(leader.y / 20.0 - h / 2.0 + 100);
        display::fill_rect(video, static_cast<int>(blink_x), static_cast<int>(blink_y), 1, 1,
                           15 + 5 * parity, video.draw_page);
        display::copy_page(video, game.platform, video.draw_page, video.show_page);
        input::end_tick(game.tick_clock, game.platform, game.keyboard);
    }
    end_minimap(game);
}

}  // namespace vellum::walkabout
