#pragma once
// A map's lumps and the tables they are loaded into, and prepare_map, which makes the map in
// current_map the one the party walks on.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/records.h"

namespace vellum::app {
struct Game;
}

namespace vellum::walkabout {

inline constexpr std::size_t kMapLayerWords = 16003;
// Tiles a layer holds: two to a word after the width and height.
inline constexpr std::int64_t kMapLayerTiles = (kMapLayerWords - 2) * 2;
inline constexpr int kNpcInstances = 300;
inline constexpr int kNpcDefinitions = 36;
inline constexpr int kNpcDefinitionWords = 15;
inline constexpr std::size_t kNpcInstanceWords = 2101;
inline constexpr std::size_t kNpcDefinitionBufferWords = 1501;
inline constexpr int kDoors = 100;
inline constexpr std::size_t kDoorWords = 207;
inline constexpr int kDoorRecordBytes = 600;
inline constexpr int kMapRecordBytes = 40;
inline constexpr int kMapNameRecordBytes = 80;
inline constexpr int kMapNameMax = 39;
inline constexpr int kTileAnimationRecordBytes = 80;
// Where the foe map's first tile byte lies: the block header, the width and the height.
inline constexpr int kFoeMapFirstByte = 11;
// Sprite-store and palette slots: walkers 0 to 3, then NPC definition d at d + 4.
inline constexpr int kNpcSpriteSlotBase = 4;
inline constexpr int kSpritePage = 2;
inline constexpr int kSpriteSlotRows = 5;

// The NpcInstance table: array a, entry i at word a * 300 + i.
enum NpcArray : int { kNpcX = 0, kNpcY, kNpcId, kNpcDir, kNpcFrame, kNpcXgo, kNpcYgo };

enum NpcField : int {
    kNpcPicture = 0,
    kNpcPalette,
    kNpcMoveType,
    kNpcSpeed,
    kNpcTextBox,
    kNpcFacing,
    kNpcItem,
    kNpcPushType,
    kNpcActivation,
    kNpcAppearTag1,
    kNpcAppearTag2,
    kNpcOneTime,
    kNpcScript,
    kNpcScriptArg,
    kNpcVehicle,
};

inline constexpr int kActivationUse = 0;
inline constexpr int kActivationTouch = 1;
inline constexpr int kActivationStepOn = 2;

enum MapProperty : int {
    kMapTileset = 0,
    kMapMusic,
    kMapMinimapAllowed,
    kMapSaveAllowed,
    kMapNameTicks,
    kMapEdgeMode,
    kMapEdgeTile,
    kMapAutorunScript,
    kMapAutorunArg,
    kMapHarmDamage,
    kMapHarmFlash,
    kMapFootOffset,
    kMapAfterBattleScript,
    kMapInsteadOfBattleScript,
    kMapEachStepScript,
    kMapOnKeyScript,
    kMapDrawOrder,
};

inline constexpr int kTileSize = 20;  // pixels, both ways

// Passability bits of a tile: its four walls, harm and the overhead layer.
enum PassBit : int {
    kWallNorth = 1,
    kWallEast = 2,
    kWallSouth = 4,
    kWallWest = 8,
    kHarmTile = 64,
    kOverheadTile = 128,
};

inline constexpr int kEdgeCrop = 0;
inline constexpr int kEdgeWrap = 1;
inline constexpr int kEdgeTile = 2;

// One of the two tile-animation patterns: its record words are at 20p of tile_animation.
struct AnimationCounters {
    int offset = 0;
    int step = 0;
    int delay = 0;
};

struct MapState {
    data::WordBuffer tile_map = data::WordBuffer(kMapLayerWords, 0);
    data::WordBuffer pass_map = data::WordBuffer(kMapLayerWords, 0);
    data::WordBuffer npc_instances = data::WordBuffer(kNpcInstanceWords, 0);
    data::WordBuffer npc_definitions = data::WordBuffer(kNpcDefinitionBufferWords, 0);
    data::WordBuffer doors = data::WordBuffer(kDoorWords, 0);
    data::WordBuffer properties = data::WordBuffer(21, 0);
    data::WordBuffer tile_animation = data::WordBuffer(41, 0);
    std::array<AnimationCounters, 2> animation{};
    // The foe map's bytes from the start of its file, as far as the map's tiles reach.
    std::vector<std::uint8_t> foe_map;
    bool foe_map_open = false;
    // The map entry flags, cleared at the end of prepare_map.
    bool after_battle = false;
    // What the battle that after_battle follows gave back, for the map's after-battle script.
    int battle_result = 0;
    bool same_map = false;
    bool after_load = false;
    // The width and height the tables may be read with, after the checks on the tile map.
    int width = 0;
    int height = 0;
};

std::string map_lump_name(const app::Game& game, int map, char kind);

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
std::string map_name(const app::Game& game, std::int64_t map);
void prepare_map(app::Game& game);
// Page 3 gets the backdrop being shown, or else the tile set (the map's own without one given).
void load_tile_page(app::Game& game);
void load_tile_page(app::Game& game, int tileset);
// The tile set's two animation patterns, started again from their first step.
void load_tile_animation(app::Game& game, int tileset);
// What the map view draws beyond the map's edges, from the edge mode and edge tile words.
void apply_edge_rule(app::Game& game);
// The map's song, or silence for a map without one.
void play_map_song(app::Game& game);
// The same, unless scripts keep the map's music out (suspend bit 9).
void play_map_music(app::Game& game);
int foe_zone(const MapState& map, std::int64_t x, std::int64_t y);

// Instance i (0 to 299) and array a (0 to 6), both chosen by the caller, never by a file.
inline std::int32_t& npc_field(MapState& map, int array, int i) {
    return map.npc_instances[static_cast<std::size_t>(array * kNpcInstances + i)];
}
// Definition d's word; 0 for a definition outside the 36.
std::int32_t npc_definition(const MapState& map, int d, int word);

}  // namespace vellum::walkabout
