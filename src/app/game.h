#pragma once
// One game run's state: every subsystem's tables, created zero-filled when the outer loop
// starts and made afresh when a game ends. A test makes its own.

#include "data/bits.h"
#include "data/numbers.h"
#include "data/records.h"
#include "display/display.h"
#include <filesystem>

#include "input/controls.h"
#include "input/joystick.h"
#include "input/keys.h"
#include "input/tick.h"
#include "platform/platform.h"

namespace vellum::app {

// The player's start-up speed: 80 ms requested, 55 ms ticks in effect.
inline constexpr int kStartTickMs = 80;

struct Game {
    explicit Game(platform::Platform& platform) : platform(platform) {}

    platform::Platform& platform;

    data::Random random;
    data::RecordTarget record_target;
    data::WordBuffer general_buffer = data::WordBuffer(data::kGeneralBufferSize, 0);
    data::TagSet tags{};

    display::Display display;

    // ExeDirectory: where "joyset.ini" and the player's settings live.
    std::filesystem::path exe_directory;

    input::Keyboard keyboard;
    input::Controls controls{};
    input::Joysticks joysticks;
    input::TickClock tick_clock;
    int tick_ms = kStartTickMs;
};

}  // namespace vellum::app
