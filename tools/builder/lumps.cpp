/*
 * Turns a GameSource into the full list of lumps. build_lumps checks the short name, then hands
 * the game and one growing vector to each writer in kLumpWriters. The writers here get their bytes
 * from the encoders, or straight from the game for songs, and append them under a fixed name or
 * one from lump_name, map_lump_name or song_lump_name. Those for optional parts of a game append
 * nothing when that part is empty. At the end the names are checked for duplicates.
 */
#include "builder/lumps.h"

#include <cstdio>
#include <set>

#include "builder/build_error.h"
#include "data/attack_format.h"
#include "data/general_data.h"
#include "data/text.h"

namespace vellum::builder {
namespace {

// The flag only ever goes from true to false, so one bad character rejects the whole name.
// "town_1" passes, "Town" fails on its capital, and an empty name is refused too.
void check_short_name(const std::string& name) {
    bool plain = !name.empty() && name.size() <= 8;
    for (char c : name) {
        plain = plain && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-');
    }
    if (!plain) {
        throw BuildError("short name \"" + name +
                         "\": 1 to 8 characters of a-z, 0-9, _ and - (it names the lumps)");
    }
}

void add(std::vector<Lump>& out, std::string name, std::string data) {
    out.push_back({std::move(name), std::move(data)});
}

void write_archinym(const GameSource& game, std::vector<Lump>& out) {
    add(out, "archinym.lmp", encode_archinym(game));
}

void write_general_data(const GameSource& game, std::vector<Lump>& out) {
    const auto words = general_data_words(game);
    add(out, lump_name(game, "gen"), encode_block_file(words));
}

void write_palettes(const GameSource& game, std::vector<Lump>& out) {
    add(out, lump_name(game, "mas"), encode_master_palette(game.master_palette));
    add(out, lump_name(game, "pal"), encode_palettes(game.palettes));
}

void write_font(const GameSource& game, std::vector<Lump>& out) {
    add(out, lump_name(game, "fnt"), encode_font(game.font));
}

void write_pictures(const GameSource& game, std::vector<Lump>& out) {
    if (!game.pictures.empty()) add(out, lump_name(game, "mxs"), encode_pictures(game.pictures));
    if (!game.tilesets.empty()) {
        add(out, lump_name(game, "til"), encode_tilesets(game.tilesets));
        add(out, lump_name(game, "tap"), encode_tile_animations(game.tilesets));
    }
}

void write_sprites(const GameSource& game, std::vector<Lump>& out) {
    // The number k is both the SpriteKind and the digit in the extension, from "pt0" up. A kind
    // without sets is skipped without renumbering the ones after it.
    for (int k = 0; k < kSpriteKinds; ++k) {
        const auto kind = static_cast<SpriteKind>(k);
        const auto& sets = game.sprite_sets(kind);
        if (sets.empty()) continue;
        add(out, lump_name(game, "pt" + std::to_string(k)), encode_sprite_sets(kind, sets));
    }
}

void write_maps(const GameSource& game, std::vector<Lump>& out) {
    if (game.maps.empty()) return;
    // The position in game.maps is the map number: it goes into the names of the six lumps each
    // map gets here, and it is the record index in the lumps shared by all maps after the loop.
    // Reordering the maps therefore changes what a stored map number points to.
    for (std::size_t m = 0; m < game.maps.size(); ++m) {
        const Map& map = game.maps[m];
        const int n = static_cast<int>(m);
        const std::string what = "map " + std::to_string(m);
        add(out, map_lump_name(game, n, 't'), encode_map_layer(map, map.tiles, what + " tiles"));
        add(out, map_lump_name(game, n, 'p'),
            encode_map_layer(map, map.passability, what + " passability"));
        add(out, map_lump_name(game, n, 'e'), encode_map_layer(map, map.zones, what + " zones"));
        add(out, map_lump_name(game, n, 'l'), encode_npc_locations(map, what));
        add(out, map_lump_name(game, n, 'n'), encode_npc_definitions(map, what));
        add(out, map_lump_name(game, n, 'd'), encode_door_links(map, what));
    }
    add(out, lump_name(game, "map"), encode_map_properties(game.maps));
    add(out, lump_name(game, "mn"), encode_map_names(game.maps));
    add(out, lump_name(game, "dox"), encode_door_tables(game.maps));
}

void write_text_boxes(const GameSource& game, std::vector<Lump>& out) {
    if (!game.text_boxes.empty())
        add(out, lump_name(game, "say"), encode_text_boxes(game.text_boxes));
}

void write_items(const GameSource& game, std::vector<Lump>& out) {
    if (!game.items.empty()) add(out, lump_name(game, "itm"), encode_items(game.items));
}

void write_texts(const GameSource& game, std::vector<Lump>& out) {
    if (!game.global_texts.empty()) {
        add(out, lump_name(game, "stt"), encode_global_texts(game.global_texts));
    }
    if (!game.tag_names.empty()) add(out, lump_name(game, "tmn"), encode_tag_names(game.tag_names));
}

void write_heroes(const GameSource& game, std::vector<Lump>& out) {
    if (!game.heroes.empty()) add(out, lump_name(game, "dt0"), encode_heroes(game.heroes));
}

void write_attacks(const GameSource& game, std::vector<Lump>& out) {
    // The three lumps appear together or not at all, since the sizes lump gives the record size of
    // the extension lump.
    if (game.attacks.empty()) return;
    add(out, lump_name(game, "dt6"), encode_attack_records(game.attacks));
    add(out, data::kAttackExtensionLump, encode_attack_extensions(game.attacks));
    add(out, data::kExtensionSizesLump, encode_extension_sizes());
}

void write_enemies_and_formations(const GameSource& game, std::vector<Lump>& out) {
    if (!game.enemies.empty()) add(out, lump_name(game, "dt1"), encode_enemies(game.enemies));
    if (!game.formations.empty()) {
        add(out, lump_name(game, "for"), encode_formations(game.formations));
    }
}

void write_formation_sets(const GameSource& game, std::vector<Lump>& out) {
    if (!game.formation_sets.empty()) {
        add(out, lump_name(game, "efs"), encode_formation_sets(game.formation_sets));
    }
}

void write_vehicles(const GameSource& game, std::vector<Lump>& out) {
    if (!game.vehicles.empty()) add(out, lump_name(game, "veh"), encode_vehicles(game.vehicles));
}

void write_scripts(const GameSource& game, std::vector<Lump>& out) {
    if (game.scripts.empty() && game.script_sources.empty()) return;
    add(out, lump_name(game, "ksp"), encode_scripts(game));
}

void write_songs(const GameSource& game, std::vector<Lump>& out) {
    // Song bytes go into the lump unencoded. The key becomes part of the lump name, so a negative
    // one is refused before a name like "song-1.mid" is formed.
    for (const auto& [number, song] : game.songs) {
        if (number < 0) throw BuildError("song " + std::to_string(number) + ": no such song");
        add(out, song_lump_name(number, song.format), song.bytes);
    }
}

void write_browse(const GameSource& game, std::vector<Lump>& out) {
    if (game.browse) add(out, "browse.txt", encode_browse(*game.browse));
}

// The row order is the order of the lumps in the result, and build_lumps runs no writer that has
// no row here.
constexpr LumpWriterEntry kLumpWriters[] = {
    {"archive name", write_archinym},
    {"general data", write_general_data},
    {"palettes", write_palettes},
    {"font", write_font},
    {"pictures and tile sets", write_pictures},
    {"sprites", write_sprites},
    {"maps", write_maps},
    {"text boxes", write_text_boxes},
    {"items", write_items},
    {"texts", write_texts},
    {"heroes", write_heroes},
    {"attacks", write_attacks},
    {"enemies and formations", write_enemies_and_formations},
    {"formation sets", write_formation_sets},
    {"shops", write_shops},
    {"vehicles", write_vehicles},
    {"scripts", write_scripts},
    {"songs", write_songs},
    {"browser title", write_browse},
};

// Turns a count into the last valid index: 3 maps give 2, and an empty list gives -1.
std::int32_t highest(std::size_t count) {
    return static_cast<std::int32_t>(count) - 1;
}

}  // namespace

std::string lump_name(const GameSource& game, std::string_view extension) {
    return game.short_name + "." + std::string(extension);
}

std::string map_lump_name(const GameSource& game, int map, char kind) {
    if (map < 0) throw BuildError("no map " + std::to_string(map));
    // From 100 on the number moves in front and the short name is dropped. Returning here also
    // keeps the number below at two digits, which fill the buffer exactly with the terminating
    // null: map 7 of kind 'd' becomes "07", then ".d07" after the short name.
    if (map >= 100) return std::to_string(map) + "." + kind;
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02d", map);
    return lump_name(game, std::string(1, kind) + digits);
}

std::string song_lump_name(int song, Song::Format format) {
    return "song" + std::to_string(song) + (format == Song::Format::midi ? ".mid" : ".bam");
}

std::string encode_archinym(const GameSource& game) {
    check_short_name(game.short_name);
    return game.short_name + "\n";
}

std::vector<std::int32_t> general_data_words(const GameSource& game) {
    // The player reads these words by the same names.
    using namespace data;
    const GeneralData& g = game.general;
    auto size = kGeneralDataSize;
    // The table grows to fit the highest override, so the writes at the end stay in bounds: word
    // 16383, the largest allowed, gives at least 16384 words. The range is checked before the
    // cast, since a negative number would turn into a huge size_t.
    for (const auto& [word, value] : g.words) {
        if (word < 0 || word > 16383) {
            throw BuildError("general data: no word " + std::to_string(word));
        }
        size = std::max(size, static_cast<std::size_t>(word) + 1);
    }
    std::vector<std::int32_t> words(size, 0);
    // The highest-index words are worked out from the sizes of the lists, not read from
    // game.general. kGenBackdropCount holds the count itself, so 3 pictures give 3 where 3 maps
    // give 2. A word with neither a row here nor an override stays 0.
    const std::pair<GeneralWord, std::int32_t> fields[] = {
        {kGenHighestMap, highest(game.maps.size())},
        {kGenTitlePicture, g.title_picture},
        {kGenTitleSong, g.title_music},
        {kGenVictorySong, g.victory_music},
        {kGenHighestAttack, highest(game.attacks.size())},
        {kGenHighestHero, highest(game.heroes.size())},
        {kGenHighestEnemy, highest(game.enemies.size())},
        {kGenHighestFormation, highest(game.formations.size())},
        {kGenHighestTextBox, highest(game.text_boxes.size())},
        {kGenNewGameScript, g.new_game_script},
        {kGenDeathScript, g.death_script},
        {kGenLoadGameScript, g.load_game_script},
        {kGenPoisonChar, g.poison_char},
        {kGenStunChar, g.stun_char},
        {kGenDamageCap, g.damage_cap},
        {kGenMuteChar, g.mute_char},
        {kGenFormatVersion, g.format_version},
        {kGenStartingGold, g.starting_gold},
        {kGenBackdropCount, static_cast<std::int32_t>(game.pictures.size())},
        {kGenOptionBits, g.options},
        {kGenStartX, g.start_x},
        {kGenStartY, g.start_y},
        {kGenStartMap, g.start_map}};
    for (const auto& [word, value] : fields) words[static_cast<std::size_t>(word)] = value;
    // Overrides come after the named fields so that they win: an entry for kGenHighestMap replaces
    // the value worked out from game.maps.
    for (const auto& [word, value] : g.words) words[static_cast<std::size_t>(word)] = value;
    return words;
}

std::span<const LumpWriterEntry> lump_writers() {
    return kLumpWriters;
}

std::vector<Lump> build_lumps(const GameSource& game) {
    // Checked before the writers run because the name goes into the lump names. encode_archinym
    // repeats the check since it can be called alone.
    check_short_name(game.short_name);
    std::vector<Lump> lumps;
    for (const auto& writer : kLumpWriters) writer.write(game, lumps);
    std::set<std::string> names;
    // Names are compared in lower case, as in find_lump. Of two lumps differing only in case,
    // find_lump would reach just the first.
    for (const auto& lump : lumps) {
        if (!names.insert(data::lower_ascii(lump.name)).second) {
            throw BuildError(lump.name + ": two lumps of this name");
        }
    }
    return lumps;
}

}  // namespace vellum::builder
