/*
 * Both entry points run the same fight, and the script's also leaves the result in script_value
 * before returning.
 */
#include "battle/battle.h"

#include "game/game.h"

namespace vellum::battle {

Outcome fight_from_box(game::Game& game, int formation, int /*box*/) {
    return fight(game, formation);
}

Outcome fight_from_script(game::Game& game, int formation) {
    const Outcome outcome = fight(game, formation);
    game.script.script_value = outcome.result;
    return outcome;
}

}  // namespace vellum::battle
