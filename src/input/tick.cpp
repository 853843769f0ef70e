#include "input/tick.h"

namespace vellum::input {

void start_tick(TickClock& clock, platform::Platform& platform, int speed) {
    clock.target_seconds = platform.now_seconds() + tick_length_ms(speed) / 1000.0;
}

void end_tick(TickClock& clock, platform::Platform& platform, Keyboard& keyboard) {
    // A hair of tolerance so that 11 virtual steps of 5 ms make a 55 ms tick, not 60.
    constexpr double kEpsilon = 1e-7;
    platform.sleep_steps_until(clock.target_seconds - kEpsilon, 5);
    count_down_repeats(keyboard);
}

}  // namespace vellum::input
