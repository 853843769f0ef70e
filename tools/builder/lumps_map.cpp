// The lumps of maps: the three layers, NPCs, door links, and the per-map records.

#include "builder/build_error.h"
#include "builder/lumps.h"

namespace vellum::builder {
namespace {

constexpr std::size_t kMaxTiles = 32002;
constexpr std::size_t kNpcDefinitions = 36;
constexpr std::size_t kNpcWords = 15;
constexpr std::size_t kNpcInstances = 300;
constexpr std::size_t kDoors = 100;
constexpr std::size_t kDoorLinks = 200;

void check_count(std::size_t count, std::size_t limit, const std::string& what,
                 const char* things) {
    if (count > limit) {
        throw BuildError(what + ": " + std::to_string(count) + " " + things + "; a map holds " +
                         std::to_string(limit));
    }
}

}  // namespace

std::string encode_map_layer(const Map& map, const std::vector<std::uint8_t>& layer,
                             const std::string& what) {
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
    if (layer.size() != tiles) {
        throw BuildError(what + ": the layer has " + std::to_string(layer.size()) +
                         " tiles, the map " + std::to_string(tiles));
    }
    std::vector<std::int32_t> words(2 + (tiles + 1) / 2, 0);
    words[0] = map.width;
    words[1] = map.height;
    for (std::size_t k = 0; k < tiles; ++k) words[2 + k / 2] |= layer[k] << (k % 2 == 0 ? 0 : 8);
    return encode_block_file(words);
}

std::string encode_npc_locations(const Map& map, const std::string& what) {
    check_count(map.npcs.size(), kNpcInstances, what, "NPCs");
    std::vector<std::int32_t> words(7 * kNpcInstances, 0);
    for (std::size_t i = 0; i < map.npcs.size(); ++i) {
        const NpcInstance& npc = map.npcs[i];
        words[i] = npc.x;
        words[kNpcInstances + i] = npc.y + 1;
        words[2 * kNpcInstances + i] = npc.definition + 1;
        words[3 * kNpcInstances + i] = npc.dir;
        words[4 * kNpcInstances + i] = npc.frame;
    }
    try {
        return encode_block_file(words);
    } catch (const BuildError& e) {
        throw BuildError(what + ": NPC locations: " + e.what());
    }
}

std::string encode_npc_definitions(const Map& map, const std::string& what) {
    check_count(map.npc_definitions.size(), kNpcDefinitions, what, "NPC definitions");
    std::vector<std::int32_t> words(kNpcDefinitions * kNpcWords, 0);
    for (std::size_t d = 0; d < map.npc_definitions.size(); ++d) {
        const NpcDefinition& n = map.npc_definitions[d];
        const std::int32_t fields[kNpcWords] = {
            n.picture,      n.palette,  n.move_type, n.speed,      n.text_box,
            n.facing,       n.item,     n.push_type, n.activation, n.appear_tag_1,
            n.appear_tag_2, n.one_time, n.script,    n.script_arg, n.vehicle};
        for (std::size_t w = 0; w < kNpcWords; ++w) words[d * kNpcWords + w] = fields[w];
    }
    try {
        return encode_block_file(words);
    } catch (const BuildError& e) {
        throw BuildError(what + ": NPC definitions: " + e.what());
    }
}

std::string encode_door_links(const Map& map, const std::string& what) {
    check_count(map.door_links.size(), kDoorLinks, what, "door links");
    std::vector<std::int32_t> words(5 * kDoorLinks, 0);
    for (std::size_t i = 0; i < map.door_links.size(); ++i) {
        const DoorLink& link = map.door_links[i];
        words[i] = link.from_door;
        words[kDoorLinks + i] = link.to_door;
        words[2 * kDoorLinks + i] = link.to_map;
        words[3 * kDoorLinks + i] = link.tag_1;
        words[4 * kDoorLinks + i] = link.tag_2;
    }
    try {
        return encode_block_file(words);
    } catch (const BuildError& e) {
        throw BuildError(what + ": door links: " + e.what());
    }
}

std::string encode_map_properties(std::span<const Map> maps) {
    std::vector<Record> records;
    for (std::size_t m = 0; m < maps.size(); ++m) {
        const MapProperties& p = maps[m].properties;
        Record record(40, "map " + std::to_string(m) + " properties");
        const std::int32_t fields[17] = {p.tileset,
                                         p.music,
                                         p.minimap_allowed,
                                         p.save_allowed,
                                         p.name_ticks,
                                         p.edge_mode,
                                         p.edge_tile,
                                         p.autorun_script,
                                         p.autorun_arg,
                                         p.harm_damage,
                                         p.harm_flash,
                                         p.foot_offset,
                                         p.after_battle_script,
                                         p.instead_of_battle_script,
                                         p.each_step_script,
                                         p.on_key_script,
                                         p.draw_order};
        for (std::size_t w = 0; w < 17; ++w) record.set_word(w, fields[w]);
        record.set_overrides(p.words);
        records.push_back(std::move(record));
    }
    return join_records(records);
}

std::string encode_map_names(std::span<const Map> maps) {
    std::vector<Record> records;
    for (std::size_t m = 0; m < maps.size(); ++m) {
        Record record(80, "map " + std::to_string(m) + " name");
        record.set_counted_byte_text(0, maps[m].name, 79);
        records.push_back(std::move(record));
    }
    return join_records(records);
}

std::string encode_door_tables(std::span<const Map> maps) {
    std::vector<Record> records;
    for (std::size_t m = 0; m < maps.size(); ++m) {
        const std::string what = "map " + std::to_string(m) + " doors";
        check_count(maps[m].doors.size(), kDoors, what, "doors");
        Record record(600, what);
        for (std::size_t d = 0; d < maps[m].doors.size(); ++d) {
            const Door& door = maps[m].doors[d];
            record.set_word(d, door.x);
            record.set_word(kDoors + d, door.y + 1);
            record.set_word(2 * kDoors + d, door.exists ? 1 : 0);
        }
        records.push_back(std::move(record));
    }
    return join_records(records);
}

}  // namespace vellum::builder
