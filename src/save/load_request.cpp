#include "save/load_request.h"

#include "data/debug_log.h"

namespace vellum::save {

void load_request_step(game::Game& /*game*/) {}

void load_from_script(game::Game& /*game*/, std::int64_t /*slot*/) {
    data::log_not_built("Loading a saved game (script command 174)");
}

}  // namespace vellum::save
