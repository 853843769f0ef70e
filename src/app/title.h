#pragma once
// The title loop: the title screen and its slot menu, a new game or a loaded one, the
// game itself, and back to the title when it ends.

#include "game/game.h"

namespace vellum::app {

// ChosenSlot: what the title and load step decided.
inline constexpr int kLeaveGame = -2;
inline constexpr int kNewGame = -1;

// Shows the title picture until a key is pressed, then returns to start the game. The menu key
// leaves the game instead (leave_game).
void title_screen(game::Game& game);

// Runs until a game ends while the game skips both the title and the load menu; leaving from
// the title goes through leave_game.
void run_title_loop(game::Game& game);

// Thrown by leave_game for a game chosen in the browser: the player goes back to the browser.
struct BackToBrowser {};

// Leaving from the title or the load menu. A game given directly ends the program with a fade;
// a game from the browser goes back to the browser.
[[noreturn]] void leave_game(game::Game& game);

// The game tables made afresh after a game, and the general data and master palette read again.
void reset_game_state(game::Game& game);

}  // namespace vellum::app
