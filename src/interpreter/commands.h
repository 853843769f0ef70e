#pragma once
// The built-in commands of statement kind 6, by number. Each group of commands lives in its own
// file; run_command hands a number to the group that knows it.

#include <cstdint>

namespace vellum::game {
struct Game;
}

namespace vellum::script {

void run_command(game::Game& game, std::int32_t number);

// The groups: each returns false for a number it does not know. Arguments are in the
// machine's args, the result goes to its script_value.
bool run_flow_command(game::Game& game, std::int32_t number);         // waits, deferred actions
bool run_state_command(game::Game& game, std::int32_t number);        // suspend, tags, globals,
                                                                      // general data, input, time
bool run_plot_string_command(game::Game& game, std::int32_t number);  // plot strings
bool run_hero_command(game::Game& game, std::int32_t number);         // heroes on the map, the
                                                                      // camera and the map
bool run_npc_command(game::Game& game, std::int32_t number);          // NPCs
bool run_party_command(game::Game& game, std::int32_t number);        // party, hero data, items
                                                                      // and money
bool run_screen_command(game::Game& game, std::int32_t number);       // music, palette, shown
                                                                      // numbers

}  // namespace vellum::script
