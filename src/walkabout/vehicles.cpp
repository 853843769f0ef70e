#include "walkabout/vehicles.h"

#include "data/debug_log.h"

namespace vellum::walkabout {

void vehicle_step(game::Game& /*game*/) {}

void leave_vehicle_from_script(game::Game& /*game*/) {
    data::log_not_built("Leaving a vehicle (script command 34)");
}

}  // namespace vellum::walkabout
