#include "interpreter/commands.h"

#include <string>

#include "data/debug_log.h"
#include "game/game.h"
#include "script/memory.h"
#include "script/script_names.h"

namespace vellum::script {
namespace {

// Numbers the kit never gave a meaning: a compiled script may still hold them.
bool does_nothing(std::int32_t number) {
    return number == 14 || number == 36 || number == 149 || number == 156 ||
           (number >= 183 && number <= 186) || (number >= 189 && number <= 199) || number > 232 ||
           number < 0;
}

}  // namespace

void run_command(game::Game& game, std::int32_t number) {
    if (number == 0) {
        script_error(game, "encountered clean noop");
        return;
    }
    if (does_nothing(number)) return;
    if (run_flow_command(game, number) || run_state_command(game, number) ||
        run_plot_string_command(game, number) || run_hero_command(game, number) ||
        run_npc_command(game, number) || run_party_command(game, number) ||
        run_screen_command(game, number)) {
        return;
    }
    // Told once a run: a script that loops over such a command would fill the log.
    auto& told = game.script_record.unsupported_told[static_cast<std::size_t>(number)];
    if (told) return;
    told = true;
    const auto* command = command_by_number(number);
    data::debug_log("Script command " + std::to_string(number) +
                    (command != nullptr ? " (" + std::string(command->name) + ")" : "") +
                    " is not part of this player yet");
}

}  // namespace vellum::script
