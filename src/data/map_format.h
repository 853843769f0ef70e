#pragma once
// The files of a map: its tile, passability and foe layers (".t", ".p", ".e"), the NPC
// locations (".l") and definitions (".n"), the door links (".d"), and its records in the
// game-wide ".map" properties, ".mn" names and ".dox" doors. The builder writes and the player
// reads every word through these names, so the two cannot drift apart.

#include <cstddef>
#include <cstdint>

namespace vellum::data {

// A layer block: the width, the height, then one byte a tile, two to a word.
inline constexpr std::size_t kMapLayerWords = 16003;
inline constexpr std::size_t kMapLayerHeaderWords = 2;
enum MapLayerWord : int { kMapLayerWidth = 0, kMapLayerHeight = 1 };
// Tiles a layer holds: two to a word after the width and height.
inline constexpr std::int64_t kMapLayerTiles = (kMapLayerWords - kMapLayerHeaderWords) * 2;
// Where the foe map's first tile byte lies: the block header, the width and the height.
inline constexpr int kFoeMapFirstByte = 11;

// Passability bits of a tile: its four walls, harm and the overhead layer.
enum PassBit : int {
    kWallNorth = 1,
    kWallEast = 2,
    kWallSouth = 4,
    kWallWest = 8,
    kPassVehicleA = 16,  // the two bits a vehicle's tile tests read
    kPassVehicleB = 32,
    kHarmTile = 64,
    kOverheadTile = 128,
};

// NPC locations: parallel arrays, array a, entry i at word a * 300 + i.
inline constexpr int kNpcInstances = 300;
enum NpcArray : int { kNpcX = 0, kNpcY, kNpcId, kNpcDir, kNpcFrame, kNpcXgo, kNpcYgo };
inline constexpr int kNpcArrays = 7;
// The block's words, and one more for the buffer the player keeps them in.
inline constexpr std::size_t kNpcInstanceWords = kNpcArrays * kNpcInstances + 1;

inline constexpr std::size_t npc_instance_word(int array, int i) {
    return static_cast<std::size_t>(array * kNpcInstances + i);
}

// NPC definitions: 15 words each, one after another.
inline constexpr int kNpcDefinitions = 36;
inline constexpr int kNpcDefinitionWords = 15;
inline constexpr std::size_t kNpcDefinitionBufferWords = 1501;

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

inline constexpr std::size_t npc_definition_word(int definition, int field) {
    return static_cast<std::size_t>(definition * kNpcDefinitionWords + field);
}

// Values of kNpcActivation.
inline constexpr int kActivationUse = 0;
inline constexpr int kActivationTouch = 1;
inline constexpr int kActivationStepOn = 2;

// Door links: parallel arrays, array a, entry i at word a * 200 + i.
inline constexpr int kDoorLinks = 200;
enum DoorLinkArray : int { kLinkFromDoor = 0, kLinkToDoor, kLinkToMap, kLinkTag1, kLinkTag2 };
inline constexpr int kDoorLinkArrays = 5;

inline constexpr std::size_t door_link_word(int array, int i) {
    return static_cast<std::size_t>(array * kDoorLinks + i);
}

// A map's ".dox" record: parallel arrays of its doors, array a, entry i at word a * 100 + i.
inline constexpr int kDoors = 100;
inline constexpr int kDoorRecordBytes = 600;
enum DoorArray : int { kDoorX = 0, kDoorY, kDoorExists };
// In memory the x and y arrays, then the exists flags one bit each.
inline constexpr std::size_t kDoorWords = 207;

inline constexpr std::size_t door_word(int array, int i) {
    return static_cast<std::size_t>(array * kDoors + i);
}

// A map's ".map" record.
inline constexpr int kMapRecordBytes = 40;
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

// The record's words, and one more for the buffer the player keeps them in.
inline constexpr std::size_t kMapPropertyWords = kMapRecordBytes / 2 + 1;
static_assert(kMapDrawOrder < kMapRecordBytes / 2);

// Values of kMapEdgeMode.
inline constexpr int kEdgeCrop = 0;
inline constexpr int kEdgeWrap = 1;
inline constexpr int kEdgeTile = 2;

// A map's ".mn" record: a length byte, then one character a byte.
inline constexpr int kMapNameRecordBytes = 80;
inline constexpr int kMapNameLengthByte = 0;
inline constexpr int kMapNameFirstByte = 1;
// The player shows no more than this, though the record has room for more.
inline constexpr int kMapNameMax = 39;
static_assert(kMapNameFirstByte + kMapNameMax <= kMapNameRecordBytes);

// A tileset's ".tap" record: the two animation patterns, 20 words each from word 20p.
inline constexpr int kTileAnimationRecordBytes = 80;
inline constexpr int kTileAnimationPatterns = 2;
inline constexpr int kTileAnimationPatternWords = 20;
inline constexpr int kTileAnimationSteps = 9;
// The record's words, and one more for the buffer the player keeps them in.
inline constexpr std::size_t kTileAnimationWords = kTileAnimationRecordBytes / 2 + 1;

// + s: the code and the operand of step s.
enum TileAnimationWord : int {
    kAnimationStartOffset = 0,
    kAnimationDisableTag = 1,
    kAnimationCodeFirst = 2,
    kAnimationOperandFirst = 11,
};

inline constexpr std::size_t tile_animation_word(int pattern, int word) {
    return static_cast<std::size_t>(pattern * kTileAnimationPatternWords + word);
}

static_assert(kAnimationCodeFirst + kTileAnimationSteps == kAnimationOperandFirst);
static_assert(kAnimationOperandFirst + kTileAnimationSteps == kTileAnimationPatternWords);
static_assert(2 * tile_animation_word(kTileAnimationPatterns, 0) == kTileAnimationRecordBytes);

}  // namespace vellum::data
