// maps/NAME.txt: settings, a legend and a tile grid, zones, NPCs, doors and their links.

#include <algorithm>

#include "builder/source_context.h"

namespace vellum::builder::source {
namespace {

// What one legend character stands for: a tile number and the passability bits of its words joined
// by OR. Without such words the bits stay 0.
struct LegendEntry {
    std::uint8_t tile = 0;
    std::uint8_t pass = 0;
};

// Finds the one section of a kind, or null if there is none; a second one fails at its own line.
// The pointer leads into the file's section list, so it holds only while that file is neither
// moved nor changed.
const Section* find_section(const TextFile& file, std::string_view kind) {
    const Section* found = nullptr;
    for (const Section& section : file.sections) {
        if (section.kind != kind) continue;
        if (found) file.at(section.line).fail("[" + std::string(kind) + "] is given twice");
        found = &section;
    }
    return found;
}

// A legend line's text after its character, without a trailing comment.
std::string legend_rest(const std::string& text) {
    // The first character is dropped before looking for a comment, so '#' itself can be a legend
    // character. "# 12 wall # stone" leaves "12 wall". Callers skip empty lines first, so there is
    // always a character to drop.
    std::string rest = text.substr(1);
    const std::size_t comment = rest.find(" #");
    if (comment != std::string::npos) rest.resize(comment);
    return trim(rest);
}

// Maps each character to its tile and passability. A line is one character, then a tile number
// from 0 to 255 or an animation with a tile within it, then any number of passability words. Space
// and tab cannot be characters, and each character may be given once.
std::map<char, LegendEntry> read_legend(const TextFile& file, const Section& section) {
    std::map<char, LegendEntry> legend;
    static const std::pair<const char*, std::uint8_t> kPass[] = {
        {"wall", kWalls},         {"north", kWallNorth}, {"east", kWallEast},
        {"south", kWallSouth},    {"west", kWallWest},   {"vehicle-a", kVehicleA},
        {"vehicle-b", kVehicleB}, {"harm", kHarm},       {"overhead", kOverhead}};
    for (const Line& line : section.body) {
        if (line.text.empty()) continue;
        const Where where = file.at(line.number);
        const char c = line.text[0];
        if (c == ' ' || c == '\t') where.fail("a legend line starts with its character");
        if (legend.contains(c)) where.fail(std::string("'") + c + "' is already in the legend");
        const auto parts = words(legend_rest(line.text));
        if (parts.empty()) where.fail(std::string("no tile for '") + c + "'");
        LegendEntry entry;
        // Index of the first passability word: 1 after a plain tile number, 2 after an animation
        // and its tile.
        std::size_t next = 1;
        if (parts[0] == "anim0" || parts[0] == "anim1") {
            if (parts.size() < 2)
                where.fail(parts[0] + " needs the tile within the animation (0 to 47)");
            // The two animations take the top of the tile range without overlapping: anim0 covers
            // 160 to 207 and anim1 covers 208 to 255. So "anim0 5" is 165 and "anim1 5" is 213,
            // and the sum always fits the byte.
            entry.tile =
                static_cast<std::uint8_t>((parts[0] == "anim0" ? 160 : 208) +
                                          parse_number(where, parts[1], 0, 47, "animated tile"));
            next = 2;
        } else {
            entry.tile = static_cast<std::uint8_t>(parse_number(where, parts[0], 0, 255, "tile"));
        }
        for (std::size_t i = next; i < parts.size(); ++i) {
            bool known = false;
            for (const auto& [word, bits] : kPass) {
                if (parts[i] == word) {
                    // Bits add up, so "north east" blocks both sides.
                    entry.pass |= bits;
                    known = true;
                }
            }
            if (!known) {
                where.fail(
                    "unknown passability \"" + parts[i] +
                    "\" (wall, north, east, south, west, vehicle-a, vehicle-b, harm, overhead)");
            }
        }
        legend[c] = entry;
    }
    return legend;
}

// Drops only lines that are wholly empty. Comment lines are not filtered out, since '#' may be a
// tile character. Whole lines are kept rather than their text, so that errors can still name the
// line.
std::vector<Line> grid_rows(const Section& section) {
    std::vector<Line> rows;
    for (const Line& line : section.body) {
        if (!line.text.empty()) rows.push_back(line);
    }
    return rows;
}

// Fills the map's zones from a grid of the same size as the tiles, so read_tiles must have set the
// size first. Without [zones] the map keeps the zones it was made with. With [zones] but no
// legend, '.' is the only character that can be used.
void read_zones(Context& ctx, const TextFile& file, Map& map) {
    const Section* legend_section = find_section(file, "zone legend");
    const Section* zones = find_section(file, "zones");
    if (!zones) {
        if (legend_section) file.at(legend_section->line).fail("a [zone legend] without [zones]");
        return;
    }
    std::map<char, std::uint8_t> legend;
    if (legend_section) {
        for (const Line& line : legend_section->body) {
            if (line.text.empty()) continue;
            const Where where = file.at(line.number);
            const char c = line.text[0];
            // '.' is kept for tiles without a zone, so giving it a meaning here would have no
            // effect in the grid.
            if (c == ' ' || c == '\t' || c == '.')
                where.fail("a zone legend line starts with its character (not '.')");
            if (legend.contains(c))
                where.fail(std::string("'") + c + "' is already in the zone legend");
            const int set = ctx.encounters.get(where, legend_rest(line.text));
            // Zones are stored in a byte as encounter + 1, leaving 0 for none: encounter 0 becomes
            // 1 and 254 becomes 255, the most that fits.
            if (set > 254) where.fail("a map's zones reach encounters 0 to 254");
            legend[c] = static_cast<std::uint8_t>(set + 1);
        }
    }
    const auto rows = grid_rows(*zones);
    if (rows.size() != static_cast<std::size_t>(map.height)) {
        file.at(zones->line)
            .fail("[zones] has " + std::to_string(rows.size()) + " rows; the map has " +
                  std::to_string(map.height));
    }
    for (int y = 0; y < map.height; ++y) {
        const Line& row = rows[static_cast<std::size_t>(y)];
        if (row.text.size() != static_cast<std::size_t>(map.width)) {
            file.at(row.number)
                .fail("the row has " + std::to_string(row.text.size()) + " zones; the map is " +
                      std::to_string(map.width) + " wide");
        }
        for (int x = 0; x < map.width; ++x) {
            const char c = row.text[static_cast<std::size_t>(x)];
            if (c == '.') continue;
            const auto it = legend.find(c);
            if (it == legend.end()) {
                file.at(row.number)
                    .fail(std::string("unknown zone '") + c + "' (not in the zone legend)");
            }
            map.zone(x, y) = it->second;
        }
    }
}

// Takes the map's size from the grid itself: the height is the number of rows and the width the
// length of the first row. It replaces the whole Map, so it has to run before anything else is put
// into it.
void read_tiles(const TextFile& file, Map& map) {
    const Section* legend_section = find_section(file, "legend");
    const Section* tiles = find_section(file, "tiles");
    if (!tiles) file.at(0).fail("the map has no [tiles]");
    if (!legend_section) file.at(tiles->line).fail("the map has no [legend]");
    const auto legend = read_legend(file, *legend_section);
    const auto rows = grid_rows(*tiles);
    if (rows.empty()) file.at(tiles->line).fail("[tiles] has no rows");
    // grid_rows has dropped empty lines, so the first row gives a width of at least 1.
    const auto width = static_cast<int>(rows[0].text.size());
    const auto height = static_cast<int>(rows.size());
    // Checked before the map is made. 200 x 160 is 32000 tiles and passes; 201 x 160 is 32160 and
    // fails.
    if (static_cast<long>(width) * height > 32002) {
        file.at(tiles->line)
            .fail(std::to_string(width) + " x " + std::to_string(height) +
                  " tiles; a map holds at most 32002");
    }
    map = Map(width, height);
    for (int y = 0; y < height; ++y) {
        const Line& row = rows[static_cast<std::size_t>(y)];
        // Lengths count bytes, one per tile, so a character that takes several bytes in UTF-8
        // cannot stand for one tile.
        if (row.text.size() != static_cast<std::size_t>(width)) {
            file.at(row.number)
                .fail("the row has " + std::to_string(row.text.size()) +
                      " tiles; the first row has " + std::to_string(width));
        }
        for (int x = 0; x < width; ++x) {
            const char c = row.text[static_cast<std::size_t>(x)];
            const auto it = legend.find(c);
            if (it == legend.end()) {
                file.at(row.number)
                    .fail(std::string("unknown tile '") + c + "' (not in the legend)");
            }
            map.tile(x, y) = it->second.tile;
            map.pass(x, y) = it->second.pass;
        }
    }
}

// Directions are numbered clockwise from north: 0 north, 1 east, 2 south, 3 west.
std::int32_t direction(const Where& where, std::string_view text) {
    static const char* const kDirections[4] = {"north", "east", "south", "west"};
    for (int d = 0; d < 4; ++d) {
        if (text == kDirections[d]) return d;
    }
    where.fail("a direction is north, east, south or west, not \"" + std::string(text) + "\"");
}

// One of the words of a setting, by its position in the list.
std::int32_t choose(const Where& where, std::string_view text,
                    std::initializer_list<const char*> choices, std::string_view what) {
    // The position is the stored value, so the callers' lists must keep their order and new words
    // belong at the end. The index also tells whether a comma is needed in the list built for the
    // error.
    std::int32_t i = 0;
    std::string all;
    for (const char* choice : choices) {
        if (trim(text) == choice) return i;
        all += (i ? ", " : "") + std::string(choice);
        ++i;
    }
    where.fail("the " + std::string(what) + " is one of " + all + ", not \"" + trim(text) + "\"");
}

// Reads one [npc NAME] section. The index must be the place the definition will get in the map's
// npc_definitions, as one-time requests refer to it by map and index.
NpcDefinition read_npc(Context& ctx, const TextFile& file, const Section& section, int map,
                       int index) {
    Settings s(file, section.body);
    NpcDefinition npc;
    if (auto v = s.take("sprite")) {
        npc.picture = ctx.sprite(v->where, SpriteKind::walkabout, v->value);
        npc.palette = ctx.sprite_palette(SpriteKind::walkabout, npc.picture);
    }
    // Read after the sprite, so that a palette given here replaces the one the sprite set was read
    // against.
    if (auto v = s.take("palette")) npc.palette = ctx.palette(v->where, v->value);
    if (auto v = s.take("move")) {
        npc.move_type = choose(v->where, v->value,
                               {"stand", "wander", "pace", "right turns", "left turns",
                                "random turns", "chase", "avoid"},
                               "move");
    }
    if (auto v = s.take("speed")) npc.speed = parse_number(v->where, v->value, 0, 20, "speed");
    if (auto v = s.take("box")) {
        npc.text_box = ctx.box(v->where, v->value);
        // Boxes are stored without + 1, so box 0 would look the same as no box. The check follows
        // the lookup and so also catches a name that stands for box 0.
        if (npc.text_box == 0) v->where.fail("text box 0 cannot be an NPC's box (0 means none)");
    }
    if (auto v = s.take("facing")) {
        npc.facing = choose(v->where, v->value, {"turn", "turn back", "keep"}, "facing");
    }
    // Stored as number + 1: item 0 becomes 1.
    if (auto v = s.take("item")) npc.item = ctx.item(v->where, v->value) + 1;
    if (auto v = s.take("push")) {
        npc.push_type = choose(
            v->where, v->value,
            {"no", "any", "north-south", "east-west", "north", "east", "south", "west"}, "push");
    }
    if (auto v = s.take("activation")) {
        npc.activation = choose(v->where, v->value, {"use", "touch", "step on"}, "activation");
    }
    // Both tags are set together; with a single condition the second is 0.
    if (auto v = s.take("appear")) {
        std::tie(npc.appear_tag_1, npc.appear_tag_2) = ctx.conditions(v->where, v->value);
    }
    // "yes" does not pick a number here: it records the map and index in ctx.one_time_wanted and
    // leaves the field alone. A number given outright is stored at once and also added to
    // ctx.one_time_numbers. Several NPCs may give the same number.
    if (auto v = s.take("one time")) {
        if (trim(v->value) == "yes") {
            ctx.one_time_wanted.emplace_back(map, index);
        } else if (trim(v->value) != "no") {
            npc.one_time = parse_number(v->where, v->value, 1, 999, "one-time number");
            ctx.one_time_numbers.insert(npc.one_time);
        }
    }
    if (auto v = s.take("script")) npc.script = ctx.script(v->where, v->value);
    if (auto v = s.take("script arg")) {
        npc.script_arg = parse_number(v->where, v->value, -32768, 32767, "script argument");
    }
    if (auto v = s.take("vehicle")) {
        const std::string& name = v->value;
        // Vehicles are stored as number + 1 as well, so 32766 is the highest number that may be
        // given. A first character that is a digit selects the number, anything else a name.
        npc.vehicle = (!name.empty() && name[0] >= '0' && name[0] <= '9'
                           ? parse_number(v->where, name, 0, 32766, "vehicle number")
                           : ctx.vehicles.get(v->where, name)) +
                      1;
    }
    s.finish();
    return npc;
}

// "NAME at X,Y" and what follows it.
struct Placement {
    // The words after the position are kept unread, because what may follow differs between NPCs
    // and doors.
    std::string name;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::vector<std::string> rest;
};

// Splits a line such as "guard at 5,7 facing east" into the name guard, the position 5,7 and the
// rest {"facing", "east"}. The map must have its final size, as the position is checked against
// it. Whether the name exists is left to the caller.
Placement read_placement(const Where& where, const std::string& text, const Map& map) {
    const auto parts = words(text);
    // At least three words are needed here, which also makes the copy from the fourth word on
    // valid when there is none.
    if (parts.size() < 3 || parts[1] != "at")
        where.fail("expected \"NAME at X,Y\", found \"" + trim(text) + "\"");
    Placement p;
    p.name = parts[0];
    std::tie(p.x, p.y) = parse_position(where, parts[2]);
    if (p.x >= map.width || p.y >= map.height) {
        where.fail("the tile " + parts[2] + " lies outside the " + std::to_string(map.width) +
                   " x " + std::to_string(map.height) + " map");
    }
    p.rest.assign(parts.begin() + 3, parts.end());
    return p;
}

// Names are looked up among the doors of the given map, not the map being read. name_maps makes a
// table for every map before any is read, so a link can lead to a map that comes later.
std::int32_t door_number(const Context& ctx, const Where& where, int map, std::string_view door) {
    if (!door.empty() && door[0] >= '0' && door[0] <= '9') {
        return parse_number(where, door, 0, 99, "door number");
    }
    return ctx.doors.at(map).get(where, door);
}

}  // namespace

// Gives every map its number, registers the names of maps, doors and NPCs, and puts the files in
// number order. Explicit numbers are collected first, then the other files take the lowest free
// ones in turn. With three files of which only the second asks for number 0, the first gets 1 and
// the third gets 2.
void name_maps(Context& ctx, std::vector<TextFile>& files) {
    std::vector<std::optional<int>> numbers(files.size());
    std::set<int> taken;
    for (std::size_t i = 0; i < files.size(); ++i) {
        Settings s(files[i], files[i].preamble);
        if (auto v = s.take("number")) {
            numbers[i] = parse_number(v->where, v->value, 0, 32767, "map number");
            if (!taken.insert(*numbers[i]).second)
                v->where.fail("another map already has the number " + v->value);
        }
    }
    int next = 0;
    for (auto& number : numbers) {
        if (number) continue;
        while (taken.contains(next)) ++next;
        number = next;
        taken.insert(next);
    }
    std::vector<TextFile> ordered(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const int n = *numbers[i];
        // Numbers are unique, so if all lie below the file count they fill 0 up to it without a
        // gap. With two files, one numbered 5 and the other given 0, the 5 is too high and the
        // message names map 1 as missing.
        if (n >= static_cast<int>(files.size())) {
            int gap = 0;
            while (taken.contains(gap)) ++gap;
            files[i].at(0).fail("map numbers leave a gap: there is no map " + std::to_string(gap));
        }
        // A map is named by its file: maps/town.txt is "town". The "name" setting is separate
        // text, read in read_map.
        const std::string name = std::filesystem::path(files[i].name).stem().string();
        check_name(files[i].at(0), name, "map");
        ctx.maps.add(files[i].at(0), name, n);
        // Made even for a map without doors, since door_number expects a table for every map. The
        // reference stays good because adding to a std::map does not move its elements.
        NameTable& doors = ctx.doors[n] = NameTable("door of map " + name);
        if (const Section* section = find_section(files[i], "doors")) {
            int door = 0;
            for (const Line& line : section->body) {
                // Doors are numbered from 0 in file order. read_map skips the same lines when it
                // fills map.doors, so a door's number is its index there; the two filters must
                // stay alike.
                if (is_comment_or_blank(line.text)) continue;
                const auto parts = words(line.text);
                check_name(files[i].at(line.number), parts[0], "door");
                doors.add(files[i].at(line.number), parts[0], door++);
            }
        }
        // Scripts name NPCs before the maps are read.
        NameTable& npcs = ctx.npcs[n] = NameTable("NPC");
        for (const Section& section : files[i].sections) {
            if (section.kind != "npc" || section.name.empty()) continue;  // read_map tells
            const Where where = files[i].at(section.line);
            // Names cannot repeat, so the table's size is the next number. read_map adds
            // definitions in the same section order, which makes the number an index into
            // npc_definitions.
            const int definition = static_cast<int>(npcs.numbers().size());
            // Numbers run from 0 to 35, so the 37th definition is the one that fails.
            if (definition == 36) where.fail("a map has at most 36 NPC definitions");
            check_name(where, section.name, "NPC");
            npcs.add(where, section.name, definition);
        }
        // The file is moved out here, so this has to stay the last use of it in the loop. Each
        // number occurs once, so no slot is filled twice.
        ordered[static_cast<std::size_t>(n)] = std::move(files[i]);
    }
    files = std::move(ordered);
}

void read_map(Context& ctx, const TextFile& file, int number) {
    static const char* const kSections[] = {"legend", "tiles", "zone legend", "zones",
                                            "npc",    "npcs",  "doors",       "links"};
    for (const Section& section : file.sections) {
        if (std::none_of(std::begin(kSections), std::end(kSections),
                         [&](const char* kind) { return section.kind == kind; })) {
            file.at(section.line).fail("unknown section [" + section.kind + "]");
        }
        // True in the two wrong cases: [npc] without a name, and another section with one. "[npc
        // guard]" and "[tiles]" both make the sides differ and pass.
        if ((section.kind == "npc") == section.name.empty()) {
            file.at(section.line)
                .fail(section.kind == "npc" ? "expected [npc NAME]"
                                            : "[" + section.kind + "] takes no name");
        }
    }
    Map map;
    read_tiles(file, map);
    read_zones(ctx, file, map);

    Settings s(file, file.preamble);
    // name_maps has already used the number; it is taken again here so that it does not count as
    // left over at finish.
    s.take("number");
    MapProperties& p = map.properties;
    if (auto v = s.take("name")) {
        check_text(v->where, v->value, 79, "map name");
        map.name = v->value;
    }
    if (auto v = s.take("tileset")) {
        p.tileset = ctx.tilesets.get(v->where, trim(v->value));
    } else if (ctx.game.tilesets.empty()) {
        file.at(0).fail("the game has no tile set (tilesets/NAME.png) for this map");
    }
    // "none" leaves the field as if the key were absent; otherwise song 0 is stored as 1.
    if (auto v = s.take("music"); v && trim(v->value) != "none") {
        p.music = ctx.songs.get(v->where, trim(v->value)) + 1;
    }
    if (auto v = s.take("show name"))
        p.name_ticks = parse_number(v->where, v->value, 0, 32767, "ticks");
    // Only the tile form has a second word: "tile 12" sets mode 2 and edge tile 12, while crop is
    // 0 and wrap is 1.
    if (auto v = s.take("edge")) {
        const auto parts = words(v->value);
        if (parts.size() == 1 && parts[0] == "crop") {
            p.edge_mode = 0;
        } else if (parts.size() == 1 && parts[0] == "wrap") {
            p.edge_mode = 1;
        } else if (parts.size() == 2 && parts[0] == "tile") {
            p.edge_mode = 2;
            p.edge_tile = parse_number(v->where, parts[1], 0, 255, "edge tile");
        } else {
            v->where.fail("the edge is crop, wrap or \"tile N\"");
        }
    }
    if (auto v = s.take("minimap")) p.minimap_allowed = parse_yes_no(v->where, v->value) ? 1 : 0;
    if (auto v = s.take("save")) p.save_allowed = parse_yes_no(v->where, v->value) ? 1 : 0;
    if (auto v = s.take("harm damage"))
        p.harm_damage = parse_number(v->where, v->value, -32768, 32767, "damage");
    if (auto v = s.take("harm flash"))
        p.harm_flash = parse_number(v->where, v->value, 0, 255, "flash colour");
    if (auto v = s.take("foot offset"))
        p.foot_offset = parse_number(v->where, v->value, -100, 100, "offset");
    if (auto v = s.take("heroes on top")) p.draw_order = parse_yes_no(v->where, v->value) ? 1 : 0;
    const std::pair<const char*, std::int32_t*> scripts[] = {
        {"autorun script", &p.autorun_script},
        {"after battle script", &p.after_battle_script},
        {"instead of battle script", &p.instead_of_battle_script},
        {"each step script", &p.each_step_script},
        {"on key script", &p.on_key_script}};
    for (const auto& [key, field] : scripts) {
        if (auto v = s.take(key)) *field = ctx.script(v->where, v->value);
    }
    if (auto v = s.take("autorun arg"))
        p.autorun_arg = parse_number(v->where, v->value, -32768, 32767, "argument");
    p.words = s.take_word_overrides(20);
    s.finish();

    // Needs name_maps to have run, since at() throws for a map number without a table.
    const NameTable& npc_names = ctx.npcs.at(number);
    for (const Section& section : file.sections) {
        if (section.kind != "npc") continue;
        // The size before the push is the new definition's index, matching the number name_maps
        // gave its name.
        map.npc_definitions.push_back(
            read_npc(ctx, file, section, number, static_cast<int>(map.npc_definitions.size())));
    }
    if (const Section* section = find_section(file, "npcs")) {
        for (const Line& line : section->body) {
            if (is_comment_or_blank(line.text)) continue;
            const Where where = file.at(line.number);
            if (map.npcs.size() == 300) where.fail("a map has at most 300 NPCs");
            const Placement p = read_placement(where, line.text, map);
            NpcInstance npc{.x = p.x, .y = p.y, .definition = npc_names.get(where, p.name)};
            // The only thing that may follow the position is "facing" and one direction; without
            // it the NPC keeps the default direction.
            if (p.rest.size() == 2 && p.rest[0] == "facing") {
                npc.dir = direction(where, p.rest[1]);
            } else if (!p.rest.empty()) {
                where.fail("expected \"NAME at X,Y\" or \"NAME at X,Y facing DIRECTION\"");
            }
            map.npcs.push_back(npc);
        }
    }
    if (const Section* section = find_section(file, "doors")) {
        for (const Line& line : section->body) {
            if (is_comment_or_blank(line.text)) continue;
            const Where where = file.at(line.number);
            // Tested before adding, so the 100th door is accepted and the 101st fails. Door
            // numbers thus stay within the 0 to 99 that door_number takes.
            if (map.doors.size() == 100) where.fail("a map has at most 100 doors");
            const Placement p = read_placement(where, line.text, map);
            if (!p.rest.empty()) where.fail("expected \"NAME at X,Y\"");
            // Only the position is stored; the name serves just for lookups through ctx.doors.
            map.doors.push_back({.x = p.x, .y = p.y});
        }
    }
    if (const Section* section = find_section(file, "links")) {
        for (const Line& line : section->body) {
            if (is_comment_or_blank(line.text)) continue;
            const Where where = file.at(line.number);
            if (map.door_links.size() == 200) where.fail("a map has at most 200 door links");
            // The condition is split off first, so the link itself must be exactly three words.
            // "front -> town:3 if not 5" gives front, -> and town:3, leads to door 3 of town, and
            // sets the tags to -5 and 0.
            const auto [link, cond] = split_if(line.text);
            const auto parts = words(link);
            // The third word is looked at only when there are exactly three, so a short line
            // reaches the error below without reading past the end.
            const std::size_t colon = parts.size() == 3 ? parts[2].find(':') : std::string::npos;
            if (parts.size() != 3 || parts[1] != "->" || colon == std::string::npos) {
                where.fail("expected \"DOOR -> MAP:DOOR\", perhaps with \"if CONDITION\"");
            }
            DoorLink l;
            l.from_door = door_number(ctx, where, number, parts[0]);
            l.to_map = ctx.maps.get(where, parts[2].substr(0, colon));
            // The door after the colon belongs to the target map, so to_map has to be known before
            // this lookup.
            l.to_door = door_number(ctx, where, l.to_map, parts[2].substr(colon + 1));
            // Skipped for a link without "if", because conditions() fails on empty text.
            if (!trim(cond).empty()) std::tie(l.tag_1, l.tag_2) = ctx.conditions(where, cond);
            map.door_links.push_back(l);
        }
    }
    // Grows the list only when needed, so maps may be read in any order; a lower number not yet
    // read holds an empty Map until its turn.
    if (ctx.game.maps.size() <= static_cast<std::size_t>(number)) {
        ctx.game.maps.resize(static_cast<std::size_t>(number) + 1);
    }
    ctx.game.maps[static_cast<std::size_t>(number)] = std::move(map);
}

}  // namespace vellum::builder::source
