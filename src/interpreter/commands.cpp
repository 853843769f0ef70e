#include "interpreter/commands.h"

#include <array>
#include <string>

#include "data/debug_log.h"
#include "game/game.h"
#include "script/memory.h"

namespace vellum::interpreter {

// The interpreter is the script machine's upper half: its types and operations are this
// file's vocabulary.
using namespace script;
namespace {

using Table = std::array<const Command*, kHighestCommand + 1>;

// The one table of script commands, by number; empty where a number does nothing. A new
// command is one row in its group's file, next to its handler: nothing here changes.
const Table& table() {
    static const Table by_number = [] {
        Table t{};
        for (const auto group : command_groups()) {
            for (const Command& command : group) {
                t[static_cast<std::size_t>(command.number)] = &command;
            }
        }
        return t;
    }();
    return by_number;
}

}  // namespace

std::span<const std::span<const Command>> command_groups() {
    static const std::array<std::span<const Command>, 12> groups = {
        flow_commands(),  state_commands(), plot_string_commands(), hero_commands(),
        npc_commands(),   party_commands(), item_commands(),        screen_commands(),
        menu_commands(),  battle_commands(), shop_commands(),       save_commands(),
    };
    return groups;
}

const Command* command_by_number(std::int32_t number) {
    if (number < 0 || number > kHighestCommand) return nullptr;
    return table()[static_cast<std::size_t>(number)];
}

const Command* find_command(std::string_view name) {
    for (const Command* command : table()) {
        if (command != nullptr && command->name == name) return command;
    }
    return nullptr;
}

bool run_group_command(std::span<const Command> group, game::Game& game, std::int32_t number) {
    for (const Command& command : group) {
        if (command.number != number || command.run == nullptr) continue;
        command.run(game);
        return true;
    }
    return false;
}

void run_command(game::Game& game, std::int32_t number) {
    if (number == 0) {
        script_error(game, "encountered clean noop");
        return;
    }
    if (does_nothing(number)) return;
    const Command* command = table()[static_cast<std::size_t>(number)];
    if (command == nullptr) return;
    if (command->run != nullptr) {
        command->run(game);
        return;
    }
    // Told once a run: a script that loops over such a command would fill the log.
    auto& told = game.script_record.unsupported_told[static_cast<std::size_t>(number)];
    if (told) return;
    told = true;
    data::debug_log("Script command " + std::to_string(number) + " (" + std::string(command->name) +
                    ") is not part of this player yet");
}

}  // namespace vellum::interpreter
