#include "save/load_request.h"

namespace vellum::save {

void load_request_step(game::Game& /*game*/) {}

}  // namespace vellum::save
