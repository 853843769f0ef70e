#pragma once
// A map's lumps and the tables they are loaded into, and prepare_map, which makes the map in
// map.current the one the party walks on.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/records.h"
#include "game/map_state.h"

namespace vellum::game {
struct Game;
}

namespace vellum::walkabout {

std::string map_lump_name(const game::Game& game, int map, char kind);

// The map's size in tiles, as checked when it was loaded: at least 1 x 1 and within the layers.
inline int map_width(const MapState& map) {
    return map.width;
}
inline int map_height(const MapState& map) {
    return map.height;
}
inline int map_property(const MapState& map, int word) {
    return word >= 0 && word < static_cast<int>(map.properties.size()) ? map.properties[word] : 0;
}

// The name of any map, from its ".mn" record; empty when there is none.
std::string map_name(const game::Game& game, std::int64_t map);
void prepare_map(game::Game& game);
// Page 3 gets the backdrop being shown, or else the tile set (the map's own without one given).
void load_tile_page(game::Game& game);
void load_tile_page(game::Game& game, int tileset);
// The tile set's two animation patterns, started again from their first step.
void load_tile_animation(game::Game& game, int tileset);
// What the map view draws beyond the map's edges, from the edge mode and edge tile words.
void apply_edge_rule(game::Game& game);
// A header word as a script writes it; one that decides how the map is shown or heard takes
// effect at once, not only at the next visit. A word outside the header is ignored.
void set_map_property(game::Game& game, int word, std::int32_t value);
// The map the party goes to at its next arrival.
void go_to_map(game::Game& game, int map);
// A script's map change: the map is prepared as a plain arrival, never as one after a battle.
void arrive_by_script(game::Game& game);
// Back from a fight: a lost one is the game's defeat, and the map is prepared again as after a
// battle (NPCs stay, the map's after-battle script is given the result).
void return_after_battle(game::Game& game, int result, bool fatal);
// The map's song, or silence for a map without one.
void play_map_song(game::Game& game);
// The same, unless scripts keep the map's music out (suspend bit 9).
void play_map_music(game::Game& game);
int foe_zone(const MapState& map, std::int64_t x, std::int64_t y);

// Instance i (0 to 299) and array a (0 to 6), both chosen by the caller, never by a file.
inline std::int32_t& npc_field(MapState& map, int array, int i) {
    return map.npc_instances[data::npc_instance_word(array, i)];
}
// Definition d's word; 0 for a definition outside the 36.
std::int32_t npc_definition(const MapState& map, int d, int word);

}  // namespace vellum::walkabout
