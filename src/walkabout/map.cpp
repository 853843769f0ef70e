/*
 * Loads the current map and answers questions about it, such as the foe zone of a tile or a map's
 * name. prepare_map does the main work: it reads the map's records and lumps into the shared
 * MapState, readies the party, NPCs, tile page and music, and starts the map's script. How much it
 * renews depends on the flags after_battle, same_map and after_load, which callers set beforehand
 * and which it clears at the end. The map number must already be in place, as go_to_map only
 * stores it.
 */
#include "walkabout/map.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "audio/music.h"
#include "data/debug_log.h"
#include "data/file.h"
#include "data/map_format.h"
#include "display/map_layer.h"
#include "display/pictures.h"
#include "game/game.h"
#include "game/notices.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "script/memory.h"
#include "script/triggers.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"
#include "walkabout/vehicles.h"

namespace vellum::walkabout {
namespace {

// Pads to at least two digits, so 7 gives 07.
std::string two_digits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

bool file_exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// A layer's size as the game may use it: at least one tile each way, and no more tiles than
// the layers hold, so that no reader walks off them. A map outside that is reported once and
// played as far as it fits.
void check_map_size(game::Game& game) {
    auto& m = game.map;
    const std::int64_t width = m.tile_map[data::kMapLayerWidth];
    const std::int64_t height = m.tile_map[data::kMapLayerHeight];
    // The width is settled first and the height gets what is left. If the layers held 1000 tiles,
    // a claimed 300 x 10 would become 300 x 3. As w never exceeds the tile count, the quotient is
    // at least 1 and the clamp's bounds stay in order.
    std::int64_t w = std::clamp<std::int64_t>(width, 1, kMapLayerTiles);
    std::int64_t h = std::clamp<std::int64_t>(height, 1, kMapLayerTiles / w);
    if (w != width || h != height) {
        data::debug_log("Map " + std::to_string(game.map.current) + " claims " +
                        std::to_string(width) + " x " + std::to_string(height) +
                        " tiles; playing it as " + std::to_string(w) + " x " + std::to_string(h));
    }
    m.width = static_cast<int>(w);
    m.height = static_cast<int>(h);
    // The corrected size goes back into the layer's own header too, so that code reading it from
    // there agrees with m.width and m.height.
    m.tile_map[data::kMapLayerWidth] = m.width;
    m.tile_map[data::kMapLayerHeight] = m.height;
}

// The zone bytes are read once: the map's tiles are all a zone lookup can reach.
void open_foe_map(game::Game& game, const std::string& path) {
    auto& m = game.map;
    const std::size_t wanted =
        kFoeMapFirstByte + static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.height);
    m.foe_map.assign(wanted, 0);
    // A missing or unreadable file leaves no zones, and every lookup finds none.
    data::File in = data::File::open_read(path);
    // Cut to the bytes actually read: foe_zone compares its index with this size, so tiles beyond
    // the end of a short file have no zone.
    m.foe_map.resize(in ? in.read(std::span(m.foe_map)).bytes : 0);
    m.foe_map_open = true;
}

void load_map_name(game::Game& game) {
    game.walkabout.map_name = map_name(game, game.map.current);
}

// On file the exists flags are 100 words; in memory they are one bit each from word 200.
void load_doors(game::Game& game) {
    const std::string file = game.game_prefix + ".dox";
    if (!file_exists(file)) return;
    data::WordBuffer record(kDoorRecordBytes / 2, 0);
    data::RecordTarget target;
    data::set_record_target(target, record, kDoorRecordBytes);
    data::load_record(target, file, game.map.current);
    auto& doors = game.map.doors;
    std::fill(doors.begin(), doors.end(), 0);
    // The places are kept as they are; the file's word per door for whether it exists becomes
    // one bit per door where those words began.
    const std::size_t exists = data::door_word(data::kDoorExists, 0);
    // Only the coordinate words are copied as they are; the fill above leaves every word after
    // them at 0 before the bits are set.
    std::copy_n(record.begin(), exists, doors.begin());
    for (int i = 0; i < kDoors; ++i) {
        data::set_bit(doors, static_cast<std::int64_t>(exists), i,
                      record[data::door_word(data::kDoorExists, i)] != 0);
    }
}

// Instances that name a definition the map does not have are emptied: nothing could draw or
// run them.
void load_npc_instances(game::Game& game) {
    auto& m = game.map;
    int unknown = 0;
    for (int i = 0; i < kNpcInstances; ++i) {
        auto& id = npc_field(m, kNpcId, i);
        // Ids of either sign are kept as long as their size names one of the definitions; 0 marks
        // an empty instance.
        if (id > kNpcDefinitions || id < -kNpcDefinitions) {
            id = 0;
            ++unknown;
        }
        npc_field(m, kNpcX, i) *= 20;
        npc_field(m, kNpcY, i) = (npc_field(m, kNpcY, i) - 1) * 20;
        npc_field(m, kNpcXgo, i) = 0;
        npc_field(m, kNpcYgo, i) = 0;
    }
    if (unknown > 0) {
        data::debug_log("Map " + std::to_string(game.map.current) + ": " + std::to_string(unknown) +
                        " NPCs name a definition beyond the 36; left out");
    }
}

}  // namespace

std::string map_name(const game::Game& game, std::int64_t map) {
    data::WordBuffer record(kMapNameRecordBytes / 2, 0);
    data::RecordTarget target;
    data::set_record_target(target, record, kMapNameRecordBytes);
    data::load_record(target, game.game_prefix + ".mn", map);
    // A length byte, then one character a byte.
    const auto byte = [&](int b) {
        // Each word holds two bytes, the low one first: byte 3 is the upper half of record[1].
        return static_cast<unsigned char>(
            (static_cast<std::uint32_t>(record[b / 2]) >> (b % 2 * 8)) & 0xFF);
    };
    // The length byte could claim up to 255, so it is capped before any character is read. A
    // record left at zero gives an empty name.
    const int length = std::min<int>(byte(data::kMapNameLengthByte), kMapNameMax);
    std::string name;
    for (int i = 0; i < length; ++i) name += static_cast<char>(byte(data::kMapNameFirstByte + i));
    return name;
}

// Maps below 100 have the number in the extension, so kind t of map 7 ends in .t07. From 100 on
// the number is the file name, as in 123.t, and the file lies in the working directory.
std::string map_lump_name(const game::Game& game, int map, char kind) {
    if (map < 100) return game.game_prefix + "." + kind + two_digits(map);
    return (game.working_directory / (std::to_string(map) + "." + kind)).string();
}

// An index out of range reads as 0, so callers need not check theirs first.
std::int32_t npc_definition(const MapState& map, int d, int word) {
    if (d < 0 || d >= kNpcDefinitions || word < 0 || word >= kNpcDefinitionWords) return 0;
    return map.npc_definitions[data::npc_definition_word(d, word)];
}

// Zones lie row by row: on a map 10 wide, tile (3, 2) is 23 bytes after the first. The x test
// matters by itself, since an x past the edge would otherwise read from the next row.
int foe_zone(const MapState& map, std::int64_t x, std::int64_t y) {
    if (!map.foe_map_open || x < 0 || y < 0 || x >= map.width || y >= map.height) return 0;
    const auto at = static_cast<std::size_t>(kFoeMapFirstByte + y * map.width + x);
    return at < map.foe_map.size() ? map.foe_map[at] : 0;
}

// A text box's backdrop goes before a script's, and the tile set is loaded only when neither is
// set. Backdrops are stored as the picture number plus one, so 0 can mean none. All three share
// one page, so this has to run again whenever the choice between them changes.
void load_tile_page(game::Game& game, int tileset) {
    auto& video = game.display.video;
    const auto& gen = game.general_data;
    if (gen[data::kGenTextBoxBackdrop] != 0) {
        display::load_picture(video, game.game_prefix + ".mxs", gen[data::kGenTextBoxBackdrop] - 1,
                              display::kTileSetPage);
    } else if (gen[data::kGenScriptBackdrop] != 0) {
        display::load_picture(video, game.game_prefix + ".mxs", gen[data::kGenScriptBackdrop] - 1,
                              display::kTileSetPage);
    } else {
        display::load_picture(video, game.game_prefix + ".til", tileset, display::kTileSetPage);
    }
}

void load_tile_page(game::Game& game) {
    load_tile_page(game, map_property(game.map, kMapTileset));
}

void load_tile_animation(game::Game& game, int tileset) {
    auto& m = game.map;
    data::RecordTarget target;
    data::set_record_target(target, m.tile_animation, kTileAnimationRecordBytes);
    data::load_record(target, game.game_prefix + ".tap", tileset);
    // Offset, step and delay belong to the old pattern, so both animations start afresh with the
    // new one.
    m.animation = {};
}

// Only the edge mode kEdgeTile gives the outside a tile; -1 stands for none in the other modes.
void apply_edge_rule(game::Game& game) {
    const auto& m = game.map;
    display::set_outside_value(game.display.map, map_property(m, kMapEdgeMode) == kEdgeTile
                                                     ? map_property(m, kMapEdgeTile)
                                                     : -1);
}

void play_map_song(game::Game& game) {
    // Songs are stored plus one: 5 plays song 4, and 0 means the map has no music and pauses what
    // is playing.
    const int music = map_property(game.map, kMapMusic);
    if (music != 0) {
        audio::play_song(game.music, game.platform, game.working_directory, game.game_prefix,
                         music - 1);
    } else {
        audio::pause_music(game.music, game.platform);
    }
}

void play_map_music(game::Game& game) {
    // While map music is suspended, the current song is neither changed nor paused.
    if (data::suspended(game.general_data, data::kSuspendMapMusic)) return;
    play_map_song(game);
}

// Missing lumps are reported through the error prompt and loading goes on with what there is. The
// properties are read from file each time, even after a battle, so changes made by
// set_map_property do not outlast this call.
void prepare_map(game::Game& game) {
    auto& m = game.map;
    auto& w = game.walkabout;
    const int n = game.map.current;
    const std::string number = std::to_string(n);
    const auto report = game::error_prompt_reporter(game);
    const auto missing = [&](std::string_view what) {
        return "Oh no! Map" + number + " " + std::string(what);
    };

    // Cleared first, so that a missing lump cannot leave the previous map's tiles in the layers.
    std::fill(m.tile_map.begin(), m.tile_map.end(), 0);
    std::fill(m.pass_map.begin(), m.pass_map.end(), 0);

    data::RecordTarget target;
    data::set_record_target(target, m.properties, kMapRecordBytes);
    // Has to come before everything that asks map_property, beginning with the tile set for the
    // animation.
    data::load_record(target, game.game_prefix + ".map", n);

    load_map_name(game);

    load_tile_animation(game, map_property(m, kMapTileset));

    data::load_block_file(map_lump_name(game, n, 't'), m.tile_map, missing("tilemap is missing"),
                          report);
    data::load_block_file(map_lump_name(game, n, 'p'), m.pass_map,
                          missing("passabilitymap is missing"), report);
    // Needs the tile layer's header, and must come before the foe map, whose length follows from
    // the size.
    check_map_size(game);

    const std::string foe_file = map_lump_name(game, n, 'e');
    if (file_exists(foe_file)) {
        open_foe_map(game, foe_file);
    } else {
        report(missing("foemap is missing"));
    }

    if (game.general_data[data::kGenFormatVersion] >= 2) load_doors(game);

    // After a battle the NPCs stay where they were, with the definitions they had, and the map's
    // name is not shown again.
    if (!m.after_battle) {
        w.name_timer = map_property(m, kMapNameTicks);
        // Without the lump the previous map's NPCs stay where they are; converting their
        // positions again would scale them a second time.
        const std::string locations = map_lump_name(game, n, 'l');
        const bool have_locations = file_exists(locations);
        data::load_block_file(locations, m.npc_instances, missing("NPC locations are missing"),
                              report);
        data::load_block_file(map_lump_name(game, n, 'n'), m.npc_definitions,
                              missing("NPC definitions are missing"), report);
        if (have_locations) load_npc_instances(game);
    }

    update_npc_presence(game);

    // Coming back from a battle leaves both vehicle and trail alone. An ordinary arrival resets
    // the trail, and a loaded game has it rebuilt, with the leader standing still at the default
    // speed.
    if (!m.after_battle && !m.same_map) leave_vehicle_now(game);
    if (!m.after_battle && !m.after_load) reset_trail(w);
    if (m.after_load) {
        rebuild_trail(w);
        w.walkers[0].xgo = 0;
        w.walkers[0].ygo = 0;
        w.walkers[0].speed = kDefaultWalkerSpeed;
    }
    if (m.same_map) keep_riding_on_same_map(game);

    load_walker_sprites(game);
    load_npc_sprites(game);
    // Definitions kept through a battle were converted when the map was first entered, so going
    // over them again changes nothing.
    for (int d = 0; d < kNpcDefinitions; ++d) {
        auto& speed = m.npc_definitions[data::npc_definition_word(d, kNpcSpeed)];
        // A tile is 20 pixels: 3 would never land on one.
        if (speed == 3) speed = 10;
    }

    load_tile_page(game);

    auto& view = game.display.map;
    display::set_map_view(view, m.tile_map, m.pass_map, 0, 0);
    apply_edge_rule(game);
    w.talking_npc = -1;

    play_map_music(game);

    // Hero and item tags are brought up to date before the map's script is started below.
    party::update_hero_tags(game);
    inventory::update_item_tags(game);

    // One of the two scripts is tried, never both. The argument is set only when the script was
    // really started, since otherwise there is no new script to receive it.
    if (m.after_battle) {
        const int script = map_property(m, kMapAfterBattleScript);
        if (script > 0 &&
            script::start_event_script(game, script, "afterbattle") == script::kScriptStarted) {
            script::set_script_arg(game.script, 0, m.battle_result);
        }
    } else {
        const int script = map_property(m, kMapAutorunScript);
        if (script > 0 &&
            script::start_event_script(game, script, "map") == script::kScriptStarted) {
            script::set_script_arg(game.script, 0, map_property(m, kMapAutorunArg));
        }
    }

    // Cleared last, because the steps above still read them. The next arrival then counts as an
    // ordinary one unless its caller sets a flag again.
    m.after_battle = false;
    m.same_map = false;
    m.after_load = false;
}

// A word outside the properties is ignored. The value is stored before the switch because the
// handlers read it back through map_property. Only music and the edge rule take effect here; other
// words just wait for whoever reads them next.
void set_map_property(game::Game& game, int word, std::int32_t value) {
    auto& m = game.map;
    if (word < 0 || word >= static_cast<int>(m.properties.size())) return;
    m.properties[static_cast<std::size_t>(word)] = value;
    switch (word) {
        case kMapMusic:
            play_map_music(game);
            break;
        case kMapEdgeMode:
            apply_edge_rule(game);
            break;
        case kMapEdgeTile:
            // In the other edge modes the outside value is -1 whatever this tile is, so there is
            // nothing to renew.
            if (map_property(m, kMapEdgeMode) == kEdgeTile) {
                apply_edge_rule(game);
            }
            break;
        default:
            break;
    }
}

// Until prepare_map runs, the tiles, NPCs and doors in memory are still those of the map before.
void go_to_map(game::Game& game, int map) {
    game.map.current = map;
}

// The flag and the result must be set before prepare_map, which hands the result to the
// after-battle script as its first argument. The map is prepared even when the battle was fatal.
void return_after_battle(game::Game& game, int result, bool fatal) {
    game.walkabout.game_over = fatal;
    game.map.after_battle = true;
    game.map.battle_result = result;
    prepare_map(game);
}

// Expects the map number to be set already. same_map is left as the caller has it.
void arrive_by_script(game::Game& game) {
    game.map.after_battle = false;
    prepare_map(game);
}

}  // namespace vellum::walkabout
