#include "battle/battle.h"

#include <string>

#include "data/debug_log.h"

namespace vellum::battle {

void fight_from_box(game::Game& /*game*/, int formation, int box) {
    data::log_not_yet("Text box " + std::to_string(box),
                      "a battle with formation " + std::to_string(formation));
}

void fight_from_script(game::Game& /*game*/, int formation) {
    data::log_not_built("The battle with formation " + std::to_string(formation) +
                        ", asked for by a script,");
}

}  // namespace vellum::battle
