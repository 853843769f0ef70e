#pragma once
// The map the party walks on: its layers, NPC tables, doors, properties and tile animation, as
// loaded from the map's lumps.

#include <array>
#include <cstdint>
#include <vector>

#include "data/records.h"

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
    // CurrentMap: the map being played, or the one the party goes to next.
    int current = 0;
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

}  // namespace vellum::walkabout
