#pragma once
// One game run's state: every subsystem's tables, created zero-filled when the outer loop
// starts and made afresh when a game ends. A test makes its own.

#include <array>
#include <filesystem>
#include <string>

#include "app/settings.h"
#include "audio/music.h"
#include "battle/party.h"
#include "data/bits.h"
#include "data/general_data.h"
#include "data/numbers.h"
#include "data/records.h"
#include "display/display.h"
#include "input/controls.h"
#include "input/joystick.h"
#include "input/keys.h"
#include "input/mouse.h"
#include "input/tick.h"
#include "inventory/inventory.h"
#include "platform/platform.h"
#include "script/globals.h"
#include "script/machine.h"
#include "walkabout/map.h"
#include "walkabout/state.h"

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
    audio::Music music;

    // ExeDirectory: where "joyset.ini" and the player's settings live.
    std::filesystem::path exe_directory;
    Settings settings;

    // The game being played: its archive, where it is unpacked, and GamePrefix (the working
    // directory and the lump names' common stem).
    std::filesystem::path game_file;
    std::filesystem::path working_directory;
    std::string game_prefix;
    bool game_given_directly = true;

    data::WordBuffer general_data = data::WordBuffer(data::kGeneralDataSize, 0);
    // Word 0 of each of the 100 formation sets: how often a set's battles come.
    std::array<int, 100> formation_set_frequencies{};
    int current_map = 0;
    // The volume the music comes back to after the silences around screen changes.
    int saved_music_volume = 8;

    input::Keyboard keyboard;
    input::Controls controls{};
    input::Joysticks joysticks;
    input::Mouse mouse;
    input::TickClock tick_clock;
    int tick_ms = kStartTickMs;

    battle::Party party;
    inventory::Inventory inventory;
    script::Globals globals;
    script::Machine script;
    walkabout::MapState map;
    walkabout::State walkabout;
};

}  // namespace vellum::app
