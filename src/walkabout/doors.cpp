#include "walkabout/doors.h"

#include <string>

#include "data/debug_log.h"

namespace vellum::walkabout {

void use_door_from_box(game::Game& /*game*/, int door, int box) {
    data::log_not_yet("Text box " + std::to_string(box), "door " + std::to_string(door));
}

void use_door_from_script(game::Game& /*game*/, int door) {
    data::log_not_built("Door " + std::to_string(door) + ", asked for by a script,");
}

}  // namespace vellum::walkabout
