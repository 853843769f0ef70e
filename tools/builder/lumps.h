#pragma once
// A GameSource written as the lumps the player reads. Each lump kind has its own encoder, so a
// test can also build one lump alone; build_lumps runs them all in the order of kLumpWriters.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "builder/archive_writer.h"
#include "builder/game_source.h"

namespace vellum::builder {

// short name + "." + extension: lump_name(game, "gen") is "game.gen".
std::string lump_name(const GameSource& game, std::string_view extension);
// The per-map lump of kind t, p, e, l, n or d: "game.t05" below map 100, "104.t" from 100 on.
std::string map_lump_name(const GameSource& game, int map, char kind);
// "song3.mid" or "song3.bam".
std::string song_lump_name(int song, Song::Format format);

// Every lump of the game. Throws BuildError (naming the record and field) for data that does
// not fit its layout.
std::vector<Lump> build_lumps(const GameSource& game);

// One step of build_lumps: appends the lumps of one kind. A new lump kind is a new writer in
// kLumpWriters.
using LumpWriter = void (*)(const GameSource& game, std::vector<Lump>& out);
struct LumpWriterEntry {
    const char* what;
    LumpWriter write;
};
std::span<const LumpWriterEntry> lump_writers();

// The encoders. Record lumps are the records one after another.
std::string encode_archinym(const GameSource& game);
std::vector<std::int32_t> general_data_words(const GameSource& game);
std::string encode_master_palette(const MasterColours& colours);
std::string encode_palettes(std::span<const SpritePalette> palettes);
std::string encode_font(const std::array<std::int32_t, 1024>& font);
// One 64000-byte page in planar order: pixels 0, 4, 8, ... then 1, 5, 9, ... and so on.
std::string planar_page(const Picture& picture);
std::string encode_pictures(std::span<const Picture> pictures);
std::string encode_tilesets(std::span<const TileSet> tilesets);
std::string encode_tile_animations(std::span<const TileSet> tilesets);
std::string encode_sprite_sets(SpriteKind kind, std::span<const SpriteSet> sets);

// A tile, passability or foe layer: width, height, then one byte a tile, two to a word.
std::string encode_map_layer(const Map& map, const std::vector<std::uint8_t>& layer,
                             const std::string& what);
std::string encode_npc_locations(const Map& map, const std::string& what);
std::string encode_npc_definitions(const Map& map, const std::string& what);
std::string encode_door_links(const Map& map, const std::string& what);
std::string encode_map_properties(std::span<const Map> maps);
std::string encode_map_names(std::span<const Map> maps);
std::string encode_door_tables(std::span<const Map> maps);

std::string encode_text_boxes(std::span<const TextBox> boxes);
std::string encode_items(std::span<const Item> items);
std::string encode_global_texts(const std::map<int, std::string>& texts);
std::string encode_tag_names(const std::map<int, std::string>& names);
std::string encode_heroes(std::span<const HeroDefinition> heroes);
// The attacks' three lumps: ".dt6" (words 0..39), "attack.bin" (words 40..99) and the
// extension sizes "binsize.bin" that give attack.bin's record size.
std::string encode_attack_records(std::span<const Attack> attacks);
std::string encode_attack_extensions(std::span<const Attack> attacks);
std::string encode_extension_sizes();
std::string encode_enemies(std::span<const Enemy> enemies);
std::string encode_formations(std::span<const Formation> formations);
std::string encode_formation_sets(std::span<const FormationSet> sets);
std::string encode_vehicles(std::span<const Vehicle> vehicles);
std::string encode_browse(const BrowseInfo& browse);
// The shops' two lumps: ".sho" (one record a shop) and ".stf" (its list of things).
std::string encode_shop_records(std::span<const Shop> shops);
std::string encode_shop_stuff(std::span<const Shop> shops);
void write_shops(const GameSource& game, std::vector<Lump>& out);
// The ".ksp" lump: the assembled sources and the compiled scripts, one "<id>.ksx" each.
std::string encode_scripts(const GameSource& game);

// The captions the player falls back on, used for the entries a game leaves out below its
// highest one (an entry inside the file is read even when empty).
const std::map<int, std::string>& default_global_texts();

}  // namespace vellum::builder
