#include "walkabout/vehicles.h"

namespace vellum::walkabout {

void vehicle_step(game::Game& /*game*/) {}

}  // namespace vellum::walkabout
