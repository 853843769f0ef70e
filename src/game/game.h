#pragma once
// The player's state in two lifetimes. A Session lives as long as the process: the platform,
// where things are, the keyboard and joysticks, the pages and the music device. A GameState
// lives for one game: the party, the bag, tags, globals, the map, the walkabout, the vehicle,
// the shops' stock and the script machine. Starting a new game assigns a fresh GameState and
// nothing else is reset by hand.
//
// Game is both at once, so that an operation spanning subsystems takes one `Game&` and reads
// `game.party` or `game.keyboard` alike; a primitive takes only the part it touches.

#include <array>
#include <filesystem>
#include <string>

#include "audio/music.h"
#include "data/bits.h"
#include "data/general_data.h"
#include "data/numbers.h"
#include "data/records.h"
#include "data/settings.h"
#include "display/display.h"
#include "game/battle_state.h"
#include "game/inventory_state.h"
#include "game/map_state.h"
#include "game/menu_state.h"
#include "game/party_state.h"
#include "game/script_globals.h"
#include "game/script_machine.h"
#include "game/shop_state.h"
#include "game/vehicle_state.h"
#include "game/walkabout_state.h"
#include "input/controls.h"
#include "input/joystick.h"
#include "input/keys.h"
#include "input/mouse.h"
#include "input/tick.h"
#include "platform/platform.h"

namespace vellum::game {

struct Session {
    explicit Session(platform::Platform& platform) : platform(platform) {}

    platform::Platform& platform;

    // One sequence for the whole run, so that a seeded run repeats across games.
    data::Random random;

    display::Display display;
    audio::Music music;

    // ExeDirectory, and the folders that hold "joyset.ini" and "vellum.ini": the executable's
    // folder, or the user's config folder for an installed player.
    std::filesystem::path exe_directory;
    data::SettingsFolders settings_folders;
    data::Settings settings;

    // The game being played: its archive, where it is unpacked, and GamePrefix (the working
    // directory and the lump names' common stem).
    std::filesystem::path game_file;
    std::filesystem::path working_directory;
    std::string game_prefix;
    bool game_given_directly = true;

    // What the battles read once from the game's data.
    battle::BattleData battle_data;

    input::Keyboard keyboard;
    input::Controls controls{};
    input::Joysticks joysticks;
    input::Mouse mouse;
    input::TickClock tick_clock;

    // What outlives a game of the interpreter's work: the once-a-run log of commands this
    // player lacks, and the bound on runaway scripts.
    script::RunRecord script_record;
    // The author's views keep their cursor and clipboard from one game to the next.
    script::DebugViewState debug_views;
    // The screens the menus reach through their owners (menu_state.h).
    menu::Hooks menu_hooks;
};

struct GameState {
    data::TagSet tags{};
    // The general data words as the game changes them; read afresh for every new game.
    data::WordBuffer general_data = data::WordBuffer(data::kGeneralDataSize, 0);

    party::Party party;
    inventory::Inventory inventory;
    script::Globals globals;
    script::Machine script;
    walkabout::MapState map;
    walkabout::State walkabout;
    walkabout::VehicleState vehicle;
    shop::ShopStock shop_stock{};
};

struct Game : Session, GameState {
    explicit Game(platform::Platform& platform) : Session(platform) {}

    GameState& state() { return *this; }
};

}  // namespace vellum::game
