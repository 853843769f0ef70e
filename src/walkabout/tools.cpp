// The walkabout's helpers outside the tick's main work: the play-time clock, the mini-map and
// the author's debug keys.

#include <algorithm>
#include <string>

#include "app/game.h"
#include "display/boxes.h"
#include "display/map_layer.h"
#include "input/controls.h"
#include "input/keys.h"
#include "input/scan_codes.h"
#include "input/tick.h"
#include "script/debug_views.h"
#include "walkabout/map.h"
#include "walkabout/movement.h"
#include "walkabout/walkabout.h"

namespace vellum::walkabout {
namespace {

// The day count stops here, while hours, minutes and seconds go on cycling below it.
constexpr int kMaxPlayDays = 32767;

int key(const app::Game& game, int code) {
    return input::key_value(game.keyboard, code);
}

// The clock the play time counts by: seconds since midnight, which is why a clock that goes
// back by more than an hour is read as a new day rather than as time running backwards.
double clock_seconds(app::Game& game) {
    const auto t = game.platform.calendar_time();
    return t.hour * 3600.0 + t.minute * 60.0 + t.second;
}

// A tile byte the mini-map can sample: animated bytes stand for the first frame of their
// pattern.
int minimap_tile(const app::Game& game, int t) {
    // The B range is tested first because its bytes would pass the A test too. Only the base from
    // the map's words is used, not the current animation offset, so the picture doesn't depend on
    // when it is drawn.
    const auto& anim = game.map.tile_animation;
    if (t >= display::kFirstAnimatedB) {
        t = anim[20] + (t - display::kFirstAnimatedB);
    } else if (t >= display::kFirstAnimatedA) {
        t = anim[0] + (t - display::kFirstAnimatedA);
    }
    // A base plus its distance can land outside the tile set; tile 0 stands in, which keeps the
    // sampled pixel on real tiles.
    return t >= 0 && t < display::kTileSetTiles ? t : 0;
}

bool use_or_menu(const app::Game& game) {
    return game.controls[input::kControlUse] >= 2 || game.controls[input::kControlMenu] >= 2;
}

// Run once per map row, so that input and the play-time clock keep up while the picture is being
// built outside the normal tick.
void minimap_frame_keys(app::Game& game) {
    input::poll_keys(game.keyboard, game.platform);
    advance_play_time(game);
    input::read_controls(game);
}

// Clears the first eight controls so that the press that closed the map isn't acted on again by
// whatever reads them next.
void end_minimap(app::Game& game) {
    input::poll_keys(game.keyboard, game.platform);
    for (int c = 0; c < 8; ++c) game.controls[static_cast<std::size_t>(c)] = 0;
}

}  // namespace

// Adds at most one second per call, however long the gap, so it must be called at least once a
// second to keep time. A negative last_counted_second means no reading yet: the first call only
// records the clock.
void advance_play_time(app::Game& game) {
    auto& s = game.walkabout;
    const double now = clock_seconds(game);
    if (s.last_counted_second < 0) {
        s.last_counted_second = now;
        return;
    }
    // From 86399 to 0 at midnight the clock drops by more than 3600, so a second is counted. After
    // a smaller step back nothing counts until the clock has passed the old mark by a second.
    if (!(now - s.last_counted_second >= 1 || s.last_counted_second - now > 3600)) return;
    s.last_counted_second = now;
    auto& gen = game.general_data;
    // Each return ends the carry early: 0:59:59 becomes 1:00:00 by clearing seconds, then minutes,
    // and stopping at the hour.
    if (++gen[data::kGenPlaySeconds] < 60) return;
    gen[data::kGenPlaySeconds] = 0;
    if (++gen[data::kGenPlayMinutes] < 60) return;
    gen[data::kGenPlayMinutes] = 0;
    if (++gen[data::kGenPlayHours] < 24) return;
    gen[data::kGenPlayHours] = 0;
    if (gen[data::kGenPlayDays] < kMaxPlayDays) ++gen[data::kGenPlayDays];
}

// Holds the caller until the player closes the map, first painting it row by row straight onto the
// visible page, then running its own tick loop to blink the leader's position.
void show_minimap(app::Game& game) {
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
            // Each tile becomes one pixel picked near its middle. For draws from 0 up to 1, tile
            // 37 (column 5, row 2) is sampled at x 107 to 113 and y 47 to 53. Both draws advance
            // the game's random generator.
            const double r1 = game.random.next_unit();
            const double r2 = game.random.next_unit();
            const int px = 20 * (t % 16) + 7 + static_cast<int>(r2 * 7);
            const int py = 20 * (t / 16) + 7 + static_cast<int>(r1 * 7);
            display::put_pixel(video, 160 + x - w / 2, 100 + y - h / 2,
                               display::get_pixel(video, px, py, display::kTileSetPage), show);
        }
    }
    // The picture exists only on the visible page so far; the loop below draws on the other page
    // and copies it back, so it needs the same picture there.
    display::copy_page(video, game.platform, show, video.draw_page);

    int parity = 0;
    for (;;) {
        input::start_tick(game.tick_clock, game.platform, game.tick_ms);
        input::poll_keys(game.keyboard, game.platform);
        parity ^= 1;
        advance_play_time(game);
        input::read_controls(game);
        bool any_key = false;
        for (int code = 1; code <= 88; ++code) any_key = any_key || key(game, code) >= 2;
        if (any_key || use_or_menu(game)) break;
        // Trail positions are in pixels, 20 to a tile: on a map 100 tiles wide, x 400 is column 20
        // and lands at 130. Nothing moves the leader in this loop, so the dot is repainted in
        // place, its colour alternating between 20 and 15.
        const auto& leader = s.trail[0];
        const auto blink_x = data::round_half_even(leader.x / 20.0 - w / 2.0 + 160);
        const auto blink_y = data::round_half_even(leader.y / 20.0 - h / 2.0 + 100);
        display::fill_rect(video, static_cast<int>(blink_x), static_cast<int>(blink_y), 1, 1,
                           15 + 5 * parity, video.draw_page);
        display::copy_page(video, game.platform, video.draw_page, video.show_page);
        input::end_tick(game.tick_clock, game.platform, game.keyboard);
    }
    end_minimap(game);
}

// The tests are independent, so several keys can act in one call. A key value of 2 or more counts
// as a press, 1 or more as held.
void debug_keys(app::Game& game) {
    auto& s = game.walkabout;
    auto& gen = game.general_data;
    const auto pressed = [&](int code) { return key(game, code) >= 2; };
    const auto held = [&](int code) { return key(game, code) >= 1; };

    if (pressed(input::kKeyF1)) {
        if (!held(input::kKeyTilde)) {
            if (s.text_box_phase == 0) show_minimap(game);
        } else {
            // Integer division drops the leader back onto the tile grid, 47 becoming 40; clearing
            // xgo and ygo keeps a half-finished step from carrying on from the new position.
            auto& leader = s.trail[0];
            leader.x = leader.x / 20 * 20;
            leader.y = leader.y / 20 * 20;
            s.walkers[0].xgo = 0;
            s.walkers[0].ygo = 0;
        }
    }
    if (pressed(input::kKeyF4)) s.tag_display = s.tag_display == 0 ? 1 : 0;
    if (pressed(input::kKeyF5)) {
        // Any other camera mode is first reset to mode 0; only from there do further presses raise
        // the argument, which returns to 0 once it would pass 15.
        if (gen[data::kGenCameraMode] != 0) {
            gen[data::kGenCameraMode] = 0;
            gen[data::kGenCameraArg1] = 0;
        } else {
            const int next = gen[data::kGenCameraArg1] + kTrailSpacing;
            gen[data::kGenCameraArg1] = next > 15 || next < 0 ? 0 : next;
        }
    }
    // While mode 2 still has a nonzero second argument, a held F6 changes nothing, so a move under
    // way isn't restarted. With several arrows down, the first in the order up, right, down, left
    // wins, and its index is the direction stored.
    if (held(input::kKeyF6) && (gen[data::kGenCameraMode] != 2 || gen[data::kGenCameraArg2] == 0)) {
        constexpr int kArrows[] = {input::kKeyUp, input::kKeyRight, input::kKeyDown,
                                   input::kKeyLeft};
        for (int dir = 0; dir < 4; ++dir) {
            if (!held(kArrows[dir])) continue;
            gen[data::kGenCameraArg1] = dir;
            gen[data::kGenCameraMode] = 2;
            gen[data::kGenCameraArg2] = 1;
            gen[data::kGenCameraArg3] = 5;
            break;
        }
    }
    if (pressed(input::kKeyF7)) {
        const bool on = !data::general_option(gen, data::kOptionLevelUpBug);
        data::set_bit(gen, data::kGenOptionBits, data::kOptionLevelUpBug, on ? 1 : 0);
        // Borrows the map name and its timer to show the new state, so the name held there is
        // overwritten.
        s.map_name = on ? "levelup bug enabled" : "levelup bug disabled";
        s.name_timer = 15;
    }
    if (pressed(input::kKeyF8)) script::word_viewer(game, gen, "gen", 104);
    if (pressed(input::kKeyF9)) script::word_viewer(game, game.map.properties, "gmap", 20);
    if (pressed(input::kKeyF10)) s.script_display = (s.script_display + 1) % 3;
    if (pressed(input::kKeyF11)) s.walls_off = s.walls_off == 0 ? 1 : 0;
    // A shorter tick runs the game faster; the limits keep it within 10 to 160, so at 10 another
    // press leaves it at 10.
    if (held(input::kKeyCtrl) && pressed(input::kKeyPadMinus)) {
        game.tick_ms = std::max(game.tick_ms - 1, 10);
        s.debug_text = std::to_string(game.tick_ms);
    }
    if (held(input::kKeyCtrl) && pressed(input::kKeyPadPlus)) {
        game.tick_ms = std::min(game.tick_ms + 1, 160);
        s.debug_text = std::to_string(game.tick_ms);
    }
}

}  // namespace vellum::walkabout
