/*
 * Cycles between title and game: each pass sets up a starting state, settles on a new game or a
 * save slot, fades out, runs the walkabout and then resets the tables for the next pass. Two
 * options in the general data decide whether the title screen and the load menu appear. A normal
 * return from the title screen means play on, while leaving travels out of the loop as an
 * exception from leave_game. All state lives in the one game::Game passed along.
 */
#include "app/title.h"

#include <algorithm>
#include <string>

#include "audio/music.h"
#include "battle/random_battles.h"
#include "data/debug_log.h"
#include "data/numbers.h"
#include "display/palette.h"
#include "display/pictures.h"
#include "display/text.h"
#include "game/controls.h"
#include "game/joystick_setup.h"
#include "game/notices.h"
#include "input/controls.h"
#include "input/joystick.h"
#include "input/keys.h"
#include "input/tick.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "platform/exit_request.h"
#include "play/walkabout_loop.h"
#include "script/memory.h"
#include "save/load_request.h"
#include "save/save_game.h"
#include "save/slot_menu.h"
#include "script/triggers.h"
#include "walkabout/movement.h"

namespace vellum::app {
namespace {

void play_title_song(game::Game& game) {
    const int song = game.general_data[data::kGenTitleSong];
    // The stored number is one-based with 0 for no song, so a value of 5 plays song 4.
    if (song >= 1) {
        audio::play_song(game.music, game.platform, game.working_directory, game.game_prefix,
                         song - 1);
    }
}

// Looks only at codes 2 to 88; a key outside that range does not count.
bool any_key_pressed(const input::Keyboard& keyboard) {
    for (int code = 2; code <= 88; ++code) {
        if (keyboard.key_state[code] > 0) return true;
    }
    return false;
}

// Keys are polled before the controls are read, so that the controls reflect this tick's keyboard.
// Pair each call with end_tick.
void start_tick(game::Game& game) {
    input::start_tick(game.tick_clock, game.platform, game.tick_clock.speed_ms);
    input::poll_keys(game.keyboard, game.platform);
    game::read_controls(game);
}

void end_tick(game::Game& game) {
    input::end_tick(game.tick_clock, game.platform, game.keyboard);
}

}  // namespace

// Both ways out throw, so nothing after a call runs and callers need no return value to check.
[[noreturn]] void leave_game(game::Game& game) {
    if (!game.game_given_directly) throw BackToBrowser{};
    throw platform::ExitRequest{0, true};
}

void title_screen(game::Game& game) {
    auto& d = game.display;
    auto& video = d.video;
    display::clear_page(video, 3);
    display::load_picture(video, game.game_prefix + ".mxs",
                          game.general_data[data::kGenTitlePicture], 3);
    // Counts down over two frames. The first presents a page drawn before the picture was copied
    // and lowers 2 to 1; the second presents the copied picture, and only then does the fade
    // start.
    d.palettes.fade_in_pending = 2;
    play_title_song(game);
    audio::fade_music_volume(game.music, game.platform, game.music.restore_volume);

    // Two polls: a key still held from before the title reads as already seen.
    input::poll_keys(game.keyboard, game.platform);
    input::start_tick(game.tick_clock, game.platform, game.tick_clock.speed_ms);
    input::poll_keys(game.keyboard, game.platform);
    game::read_controls(game);

    for (;;) {
        start_tick(game);
        const auto& controls = game.controls;
        // Tested before any_key_pressed, since a menu key with a code from 2 to 88 would otherwise
        // start the game.
        if (controls[input::kControlMenu] > 0) leave_game(game);
        if (controls[input::kControlUse] > 0 || any_key_pressed(game.keyboard)) return;
        for (int n = 0; n < 2; ++n) {
            if (!game.joysticks.present[n]) continue;
            input::read_joystick(game.joysticks, game.platform, n);
            const auto& state = game.joysticks.state;
            // A button state of 0 counts as pressed here.
            if (state[input::kJoyButton0] == 0 || state[input::kJoyButton1] == 0) {
                game::load_joystick_settings(game);
                return;
            }
            // A stick that does not start the game on the title is not one the player uses.
            game.joysticks.present[n] = false;
        }
        // Shows the page filled on the previous tick, then refills the other one from page 3,
        // which keeps the picture intact.
        std::swap(video.draw_page, video.show_page);
        display::present_page(video, game.platform, video.show_page);
        display::copy_page(video, game.platform, 3, video.draw_page);
        if (d.palettes.fade_in_pending == 1) {
            d.palettes.fade_in_pending = 0;
            audio::fade_music_volume(game.music, game.platform, game.music.restore_volume);
            display::fade_in(video, d.palettes, game.platform);
        } else if (d.palettes.fade_in_pending > 1) {
            --d.palettes.fade_in_pending;
        }
        end_tick(game);
    }
}

void reset_game_state(game::Game& game) {
    save::reset_game_state(game);
}

void run_title_loop(game::Game& game) {
    auto& video = game.display.video;
    for (;;) {
        inventory::reset_inventory(game);
        walkabout::place_at_start(game);
        battle::reset_battle_countdown(game);
        game.map.current = game.general_data[data::kGenStartMap];
        script::reset_scripts(game.script);

        // Stays kNewGame when both screens are skipped.
        int chosen_slot = kNewGame;
        if (!data::general_option(game.general_data, data::kOptionSkipTitle)) {
            title_screen(game);
            if (!data::general_option(game.general_data, data::kOptionSkipLoadMenu)) {
                chosen_slot = save::slot_menu(game, save::kSlotMenuLoad);
            }
        } else if (!data::general_option(game.general_data, data::kOptionSkipLoadMenu)) {
            // title_screen did not run on this path, so the song and a cleared page 3 are set up
            // here.
            play_title_song(game);
            audio::fade_music_volume(game.music, game.platform, game.music.restore_volume);
            display::clear_page(video, 3);
            chosen_slot = save::slot_menu(game, save::kSlotMenuLoadFade);
        }

        // Comes before the leave test, so leaving from the load menu also ends in silence and a
        // black screen.
        audio::fade_music_volume(game.music, game.platform, 0);
        audio::pause_music(game.music, game.platform);
        display::fade_out(video, game.display.palettes, game.platform, 0, 0, 0);

        if (chosen_slot == kLeaveGame) leave_game(game);
        // A slot the menu offered that cannot be read back by now starts a new game instead.
        if (chosen_slot < 0 || !save::load_game(game, chosen_slot)) {
            display::clear_page(video, 0);
            display::clear_page(video, 1);
            party::add_hero(game, 1, 0);
            if (game.general_data[data::kGenNewGameScript] >= 1) {
                script::start_event_script(game, game.general_data[data::kGenNewGameScript],
                                           "newgame");
            }
        } else {
            save::start_load_game_script(game, chosen_slot);
        }

        // Follows the load, so both a new and a loaded game enter the walkabout with zeroed maps.
        std::fill(game.map.tile_map.begin(), game.map.tile_map.end(), 0);
        std::fill(game.map.pass_map.begin(), game.map.pass_map.end(), 0);
        play::run_walkabout(game);

        reset_game_state(game);
        // Read after the reset, thus from the freshly read general data. With both screens skipped
        // nothing would wait for the player, and another pass would start a new game at once.
        if (data::general_option(game.general_data, data::kOptionSkipTitle) &&
            data::general_option(game.general_data, data::kOptionSkipLoadMenu)) {
            return;
        }
    }
}

}  // namespace vellum::app
