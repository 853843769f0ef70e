#pragma once
// The full-screen notices of loading: damaged or missing essential data, and a game made for
// another version of the player.

#include <string_view>

#include "game/game.h"

namespace vellum::game {

// Shows the message on page 0 and waits for a key. Esc ends the program (through ExitRequest,
// the message printed on the console); any other key returns and the caller carries on with
// what it has. A screen faded to black shows the notice in the master palette and goes back
// to black afterwards.
void error_prompt(Game& game, std::string_view message);

// The reporter for load_block_file and friends.
data::ErrorReporter error_prompt_reporter(Game& game);

// Word 95 against the supported version 5: any other value shows the "Obsolete" or
// "Unsupported" notice, waits for a key and fades out. Loading continues either way.
void check_game_version(Game& game, int version);

}  // namespace vellum::game
