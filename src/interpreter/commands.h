#pragma once
// The built-in commands of statement kind 6. Each group of commands lives in its own file with
// its rows of the command table; run_command finds a command's row by its number.

#include <cstdint>
#include <span>

#include "script/script_names.h"

namespace vellum::game {
struct Game;
}

namespace vellum::interpreter {

void run_command(game::Game& game, std::int32_t number);

// Both read the dispatcher's own table; nullptr when nothing has the name or number.
const script::Command* find_command(std::string_view name);
const script::Command* command_by_number(std::int32_t number);

// Each group's rows, in rising numbers.
std::span<const script::Command> flow_commands();         // waits, deferred actions
std::span<const script::Command> state_commands();        // suspend, tags, globals, general data,
                                                          // input, time
std::span<const script::Command> plot_string_commands();  // plot strings
std::span<const script::Command> hero_commands();    // heroes on the map, the camera and the map
std::span<const script::Command> npc_commands();     // NPCs
std::span<const script::Command> party_commands();   // party, hero data and the party's menus
std::span<const script::Command> item_commands();    // the bag, money, equipment and their menus
std::span<const script::Command> screen_commands();  // music, palette, shown numbers
std::span<const script::Command> menu_commands();    // the party's menus and screens
std::span<const script::Command> battle_commands();  // the enemies' records
std::span<const script::Command> shop_commands();    // shops and the equipment menu
std::span<const script::Command> save_commands();    // saving, loading, saved globals

// Every group, as the table is built from them.
std::span<const std::span<const script::Command>> command_groups();

// Runs the number when the group carries it out; false when it has no handler for it there.
// Lets a test hold one group to its own numbers.
bool run_group_command(std::span<const script::Command> group, game::Game& game,
                       std::int32_t number);

inline bool run_state_command(game::Game& game, std::int32_t number) {
    return run_group_command(state_commands(), game, number);
}
inline bool run_plot_string_command(game::Game& game, std::int32_t number) {
    return run_group_command(plot_string_commands(), game, number);
}
inline bool run_npc_command(game::Game& game, std::int32_t number) {
    return run_group_command(npc_commands(), game, number);
}

}  // namespace vellum::interpreter
