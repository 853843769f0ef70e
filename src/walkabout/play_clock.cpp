/*
 * Adds one second of play at a time to the saved counters whenever the calendar clock has moved on
 * far enough since the last count.
 */
#include "walkabout/play_clock.h"

#include <algorithm>
#include <string>

#include "display/boxes.h"
#include "display/map_layer.h"
#include "game/controls.h"
#include "game/game.h"
#include "input/controls.h"
#include "input/keys.h"
#include "input/scan_codes.h"
#include "input/tick.h"
#include "script/debug_views.h"
#include "walkabout/map.h"
#include "walkabout/movement.h"

namespace vellum::walkabout {
namespace {

constexpr int kMaxPlayDays = 32767;

double clock_seconds(game::Game& game) {
    const auto t = game.platform.calendar_time();
    return t.hour * 3600.0 + t.minute * 60.0 + t.second;
}

// A tile byte the mini-map can sample: animated bytes stand for the first frame of their
// pattern.

}  // namespace

void advance_play_time(game::Game& game) {
    auto& s = game.walkabout;
    const double now = clock_seconds(game);
    // A negative mark means no count yet: the first call only notes the time.
    if (s.last_counted_second < 0) {
        s.last_counted_second = now;
        return;
    }
    // A fall of more than an hour is taken as midnight, as from 86399 to 0; smaller steps back
    // count nothing. However long the gap, one call adds one second.
    if (!(now - s.last_counted_second >= 1 || s.last_counted_second - now > 3600)) return;
    s.last_counted_second = now;
    auto& gen = game.general_data;
    if (++gen[data::kGenPlaySeconds] < 60) return;
    gen[data::kGenPlaySeconds] = 0;
    if (++gen[data::kGenPlayMinutes] < 60) return;
    gen[data::kGenPlayMinutes] = 0;
    if (++gen[data::kGenPlayHours] < 24) return;
    gen[data::kGenPlayHours] = 0;
    // Days stop at the limit instead of wrapping, while the smaller counters go on turning.
    if (gen[data::kGenPlayDays] < kMaxPlayDays) ++gen[data::kGenPlayDays];
}

}  // namespace vellum::walkabout
