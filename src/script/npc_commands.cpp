/*
 * Every command number gets the same answer, false, and the game is left untouched.
 */
#include "script/commands.h"

namespace vellum::script {

bool run_npc_command(app::Game&, std::int32_t) {
    return false;
}

}  // namespace vellum::script
