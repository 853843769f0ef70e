#pragma once
// The map the party walks on: its layers, NPC tables, doors, properties and tile animation, as
// loaded from the map's lumps.

#include <array>
#include <cstdint>
#include <vector>

#include "data/map_format.h"
#include "data/records.h"

namespace vellum::walkabout {

// The file layouts live in data/map_format.h; the walkabout reads them by these names.
using data::kActivationStepOn;
using data::kActivationTouch;
using data::kActivationUse;
using data::kDoorRecordBytes;
using data::kDoors;
using data::kDoorWords;
using data::kEdgeCrop;
using data::kEdgeTile;
using data::kEdgeWrap;
using data::kFoeMapFirstByte;
using data::kMapLayerTiles;
using data::kMapLayerWords;
using data::kMapNameMax;
using data::kMapNameRecordBytes;
using data::kMapPropertyWords;
using data::kMapRecordBytes;
using data::kNpcDefinitionBufferWords;
using data::kNpcDefinitions;
using data::kNpcDefinitionWords;
using data::kNpcInstances;
using data::kNpcInstanceWords;
using data::kTileAnimationRecordBytes;
using data::kTileAnimationWords;
using data::MapProperty;
using data::NpcArray;
using data::NpcField;
using data::PassBit;
using enum data::MapProperty;
using enum data::NpcArray;
using enum data::NpcField;
using enum data::PassBit;

// Sprite-store and palette slots: walkers 0 to 3, then NPC definition d at d + 4.
inline constexpr int kNpcSpriteSlotBase = 4;
inline constexpr int kSpritePage = 2;
inline constexpr int kSpriteSlotRows = 5;

inline constexpr int kTileSize = 20;  // pixels, both ways

// One of the two tile-animation patterns: its record words are at tile_animation_word(p, 0).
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
    data::WordBuffer properties = data::WordBuffer(kMapPropertyWords, 0);
    data::WordBuffer tile_animation = data::WordBuffer(kTileAnimationWords, 0);
    std::array<AnimationCounters, 2> animation{};
    // How many NPCs' moves end on each tile, while the NPC step runs; all 0 between steps.
    std::vector<std::uint16_t> npc_destinations;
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
