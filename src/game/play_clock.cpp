#include "game/play_clock.h"

#include "game/game.h"

namespace vellum::walkabout {
namespace {

constexpr int kMaxPlayDays = 32767;

// The clock the play time counts by: seconds since midnight, which is why a clock that goes
// back by more than an hour is read as a new day rather than as time running backwards.
double clock_seconds(game::Game& game) {
    const auto t = game.platform.calendar_time();
    return t.hour * 3600.0 + t.minute * 60.0 + t.second;
}

}  // namespace

void advance_play_time(game::Game& game) {
    auto& s = game.walkabout;
    const double now = clock_seconds(game);
    if (s.last_counted_second < 0) {
        s.last_counted_second = now;
        return;
    }
    if (!(now - s.last_counted_second >= 1 || s.last_counted_second - now > 3600)) return;
    s.last_counted_second = now;
    auto& gen = game.general_data;
    if (++gen[data::kGenPlaySeconds] < 60) return;
    gen[data::kGenPlaySeconds] = 0;
    if (++gen[data::kGenPlayMinutes] < 60) return;
    gen[data::kGenPlayMinutes] = 0;
    if (++gen[data::kGenPlayHours] < 24) return;
    gen[data::kGenPlayHours] = 0;
    if (gen[data::kGenPlayDays] < kMaxPlayDays) ++gen[data::kGenPlayDays];
}

}  // namespace vellum::walkabout
