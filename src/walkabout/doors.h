#pragma once
// Doors: the map's door links, the door check on arrival and the map change.

namespace vellum::game {
struct Game;
}

namespace vellum::walkabout {

// On every arrival of the leader: the first existing door under it (or the forced door) is
// used. True when a door was found, whether or not one of its links led anywhere. The forced
// door is cleared however the check ends.
bool check_door(game::Game& game);

// Follows door's links on the current map: the first whose two conditions hold and whose
// destination exists takes the party there, with a fade and a new map. True when it did.
bool use_door(game::Game& game, int door);

// The leader's tile lowers the random-battle countdown, as on arrival; not while a fade-in is
// pending (the party has just come through a door).
void count_battle_step(game::Game& game);

// A text box's door action: the door is used wherever the leader stands.
void use_door_from_box(game::Game& game, int door, int box);

// A script's door request, carried out between ticks; the camera follows.
void use_door_from_script(game::Game& game, int door);

}  // namespace vellum::walkabout
