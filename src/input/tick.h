#pragma once
// The fixed tick every interactive loop runs at: start_tick at the top, end_tick at the bottom.

#include "input/keys.h"
#include "platform/platform.h"

namespace vellum::input {

// The player's start-up speed: 80 ms requested, 55 ms ticks in effect.
inline constexpr int kStartTickMs = 80;

struct TickClock {
    double target_seconds = 0;  // when the current tick ends
    // The requested tick length, which the author's keys can change while playing.
    int speed_ms = kStartTickMs;
};

// The effective tick length: the requested speed in whole 55 ms steps.
constexpr int tick_length_ms(int speed) {
    return speed / 55 * 55;
}

void start_tick(TickClock& clock, platform::Platform& platform, int speed);

// Sleeps in 5 ms steps until the tick's end, then lets held keys count towards repeating.
void end_tick(TickClock& clock, platform::Platform& platform, Keyboard& keyboard);

}  // namespace vellum::input
