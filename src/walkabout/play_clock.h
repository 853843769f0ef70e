#pragma once
// The play-time clock that the save slots show: days, hours, minutes and seconds of play.

namespace vellum::game {
struct Game;
}

namespace vellum::walkabout {

void advance_play_time(game::Game& game);

}  // namespace vellum::walkabout
