// The lumps of maps: the three layers, NPCs, door links, and the per-map records.

#include "builder/build_error.h"
#include "builder/lumps.h"
#include "data/map_format.h"

namespace vellum::builder {

// Every word goes where the player looks for it: both take the layouts from map_format.h.
using namespace data;

namespace {

constexpr auto kMaxTiles = static_cast<std::size_t>(kMapLayerTiles);

// A count equal to the limit passes. The callers make this check before they fill a block or
// record of fixed size, since the slot numbers they compute from the list index are not tested
// again there.
void check_count(std::size_t count, int limit, const std::string& what, const char* things) {
    if (count > static_cast<std::size_t>(limit)) {
        throw BuildError(what + ": " + std::to_string(count) + " " + things + "; a map holds " +
                         std::to_string(limit));
    }
}

}  // namespace

std::string encode_map_layer(const Map& map, const std::vector<std::uint8_t>& layer,
                             const std::string& what) {
    // This comes before the casts below, where a negative width would turn into a huge unsigned
    // number. The product is then taken in size_t, because a large width times a large height
    // could overflow an int before the limit is tested.
    if (map.width < 1 || map.height < 1) {
        throw BuildError(what + ": a map is at least 1 x 1 tiles, not " +
                         std::to_string(map.width) + " x " + std::to_string(map.height));
    }
    const auto tiles = static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
    if (tiles > kMaxTiles) {
        throw BuildError(what + ": " + std::to_string(map.width) + " x " +
                         std::to_string(map.height) + " tiles; a map holds at most " +
                         std::to_string(kMaxTiles));
    }
    // The loop below reads one entry of the layer for each tile, so a shorter vector would be read
    // past its end.
    if (layer.size() != tiles) {
        throw BuildError(what + ": the layer has " + std::to_string(layer.size()) +
                         " tiles, the map " + std::to_string(tiles));
    }
    // Adding 1 before halving gives an odd last tile a word of its own: the 15 tiles of a 5 x 3
    // map take 8 words after the header, and the high byte of the last one stays 0.
    std::vector<std::int32_t> words(kMapLayerHeaderWords + (tiles + 1) / 2, 0);
    words[kMapLayerWidth] = map.width;
    words[kMapLayerHeight] = map.height;
    // Even tiles go into the low byte and odd ones into the high byte, joined by |= in words that
    // start at 0. Tiles 0x12 and 0x34 make the word 0x3412.
    for (std::size_t k = 0; k < tiles; ++k) {
        words[kMapLayerHeaderWords + k / 2] |= layer[k] << (k % 2 == 0 ? 0 : 8);
    }
    return encode_block_file(words);
}

std::string encode_npc_locations(const Map& map, const std::string& what) {
    check_count(map.npcs.size(), kNpcInstances, what, "NPCs");
    // The block has room for kNpcInstances NPCs however few the map holds. Slots past the last NPC
    // stay 0, and an id of 0 means there is no NPC.
    std::vector<std::int32_t> words(kNpcArrays * kNpcInstances, 0);
    for (std::size_t n = 0; n < map.npcs.size(); ++n) {
        const NpcInstance& npc = map.npcs[n];
        const int i = static_cast<int>(n);
        // The player keeps y from 1 and definitions from 1, so that 0 can mean "none".
        words[npc_instance_word(kNpcX, i)] = npc.x;
        // An NPC at y 4 with definition 2 is stored with 5 and 3, while x, dir and frame go in
        // unchanged.
        words[npc_instance_word(kNpcY, i)] = npc.y + 1;
        words[npc_instance_word(kNpcId, i)] = npc.definition + 1;
        words[npc_instance_word(kNpcDir, i)] = npc.dir;
        words[npc_instance_word(kNpcFrame, i)] = npc.frame;
    }
    // The error is caught only to put the place in front of it: when write_maps passes "map 3",
    // the message starts "map 3: NPC locations: ". encode_npc_definitions and encode_door_links do
    // the same with their own labels.
    try {
        return encode_block_file(words);
    } catch (const BuildError& e) {
        throw BuildError(what + ": NPC locations: " + e.what());
    }
}

// The position in map.npc_definitions is the number an NpcInstance gives in its definition field,
// so reordering the list changes what the placed NPCs are. The block has the full kNpcDefinitions
// entries, and the unused ones are all 0.
std::string encode_npc_definitions(const Map& map, const std::string& what) {
    check_count(map.npc_definitions.size(), kNpcDefinitions, what, "NPC definitions");
    std::vector<std::int32_t> words(kNpcDefinitions * kNpcDefinitionWords, 0);
    for (std::size_t k = 0; k < map.npc_definitions.size(); ++k) {
        const NpcDefinition& n = map.npc_definitions[k];
        const int d = static_cast<int>(k);
        const std::pair<NpcField, std::int32_t> fields[] = {{kNpcPicture, n.picture},
                                                            {kNpcPalette, n.palette},
                                                            {kNpcMoveType, n.move_type},
                                                            {kNpcSpeed, n.speed},
                                                            {kNpcTextBox, n.text_box},
                                                            {kNpcFacing, n.facing},
                                                            {kNpcItem, n.item},
                                                            {kNpcPushType, n.push_type},
                                                            {kNpcActivation, n.activation},
                                                            {kNpcAppearTag1, n.appear_tag_1},
                                                            {kNpcAppearTag2, n.appear_tag_2},
                                                            {kNpcOneTime, n.one_time},
                                                            {kNpcScript, n.script},
                                                            {kNpcScriptArg, n.script_arg},
                                                            {kNpcVehicle, n.vehicle}};
        for (const auto& [field, value] : fields) words[npc_definition_word(d, field)] = value;
    }
    try {
        return encode_block_file(words);
    } catch (const BuildError& e) {
        throw BuildError(what + ": NPC definitions: " + e.what());
    }
}

// Door and map numbers are stored as given, without the + 1 that encode_npc_locations adds to
// definitions. The block keeps its full size even for a map with no links.
std::string encode_door_links(const Map& map, const std::string& what) {
    check_count(map.door_links.size(), kDoorLinks, what, "door links");
    std::vector<std::int32_t> words(kDoorLinkArrays * kDoorLinks, 0);
    for (std::size_t k = 0; k < map.door_links.size(); ++k) {
        const DoorLink& link = map.door_links[k];
        const int i = static_cast<int>(k);
        words[door_link_word(kLinkFromDoor, i)] = link.from_door;
        words[door_link_word(kLinkToDoor, i)] = link.to_door;
        words[door_link_word(kLinkToMap, i)] = link.to_map;
        words[door_link_word(kLinkTag1, i)] = link.tag_1;
        words[door_link_word(kLinkTag2, i)] = link.tag_2;
    }
    try {
        return encode_block_file(words);
    } catch (const BuildError& e) {
        throw BuildError(what + ": door links: " + e.what());
    }
}

// Writes one record for each map in list order, so the map number is the record index.
// encode_map_names and encode_door_tables keep the same order, which lets one number find a map in
// all three lumps.
std::string encode_map_properties(std::span<const Map> maps) {
    std::vector<Record> records;
    for (std::size_t m = 0; m < maps.size(); ++m) {
        const MapProperties& p = maps[m].properties;
        Record record(kMapRecordBytes, "map " + std::to_string(m) + " properties");
        const std::pair<MapProperty, std::int32_t> fields[] = {
            {kMapTileset, p.tileset},
            {kMapMusic, p.music},
            {kMapMinimapAllowed, p.minimap_allowed},
            {kMapSaveAllowed, p.save_allowed},
            {kMapNameTicks, p.name_ticks},
            {kMapEdgeMode, p.edge_mode},
            {kMapEdgeTile, p.edge_tile},
            {kMapAutorunScript, p.autorun_script},
            {kMapAutorunArg, p.autorun_arg},
            {kMapHarmDamage, p.harm_damage},
            {kMapHarmFlash, p.harm_flash},
            {kMapFootOffset, p.foot_offset},
            {kMapAfterBattleScript, p.after_battle_script},
            {kMapInsteadOfBattleScript, p.instead_of_battle_script},
            {kMapEachStepScript, p.each_step_script},
            {kMapOnKeyScript, p.on_key_script},
            {kMapDrawOrder, p.draw_order}};
        for (const auto& [word, value] : fields) record.set_word(word, value);
        // Comes after the named properties, so the words a map sets directly are applied on top of
        // them.
        record.set_overrides(p.words);
        records.push_back(std::move(record));
    }
    return join_records(records);
}

std::string encode_map_names(std::span<const Map> maps) {
    std::vector<Record> records;
    for (std::size_t m = 0; m < maps.size(); ++m) {
        Record record(kMapNameRecordBytes, "map " + std::to_string(m) + " name");
        // The last argument is the room for the name, which is what the record has left from
        // kMapNameFirstByte on. The length has its own place at kMapNameLengthByte.
        record.set_counted_byte_text(kMapNameLengthByte, maps[m].name,
                                     kMapNameRecordBytes - kMapNameFirstByte);
        records.push_back(std::move(record));
    }
    return join_records(records);
}

std::string encode_door_tables(std::span<const Map> maps) {
    std::vector<Record> records;
    // A map without doors still gets a record. Skipping it would move the doors of each later map
    // to the wrong map number.
    for (std::size_t m = 0; m < maps.size(); ++m) {
        const std::string what = "map " + std::to_string(m) + " doors";
        check_count(maps[m].doors.size(), kDoors, what, "doors");
        Record record(kDoorRecordBytes, what);
        for (std::size_t k = 0; k < maps[m].doors.size(); ++k) {
            const Door& door = maps[m].doors[k];
            const int d = static_cast<int>(k);
            record.set_word(door_word(kDoorX, d), door.x);
            // Door y is stored one higher, as NPC y is: a door at x 6, y 0 is written as 6 and 1.
            record.set_word(door_word(kDoorY, d), door.y + 1);
            record.set_word(door_word(kDoorExists, d), door.exists ? 1 : 0);
        }
        records.push_back(std::move(record));
    }
    return join_records(records);
}

}  // namespace vellum::builder
