#pragma once
// The play-time clock that the save slots show: days, hours, minutes and seconds of play. It
// sits with the state because every loop of play (map, menus, battles) advances it.

namespace vellum::game {
struct Game;
}

namespace vellum::walkabout {

void advance_play_time(game::Game& game);

}  // namespace vellum::walkabout
