#pragma once
// What the parts of the source reader share: the game being filled in and the names of
// everything defined so far, with the lookups that turn names into stored numbers.

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/assembler.h"
#include "builder/game_source.h"
#include "builder/source_text.h"

namespace vellum::builder::source {

class NameTable {
  public:
    explicit NameTable(std::string what = "") : what_(std::move(what)) {}
    void add(const Where& where, const std::string& name, int number);
    int get(const Where& where, std::string_view name) const;
    std::optional<int> find(std::string_view name) const;
    const std::string& what() const { return what_; }
    const std::map<std::string, int, std::less<>>& numbers() const { return numbers_; }

  private:
    std::string what_;
    std::map<std::string, int, std::less<>> numbers_;
    std::map<std::string, Where, std::less<>> defined_;
};

// Where the files of one kind live, and the folder name of each sprite kind.
const char* sprite_folder(SpriteKind kind);

struct Context {
    explicit Context(std::filesystem::path source_dir);

    std::filesystem::path dir;
    // The path as shown in errors: under the source directory as the user gave it.
    std::string shown(const std::filesystem::path& relative) const;
    // The regular files of a folder in name order, leaving out hidden and backup files; an
    // absent folder has none.
    std::vector<std::filesystem::path> files_in(const std::filesystem::path& relative) const;
    std::optional<TextFile> optional_text_file(const std::filesystem::path& relative) const;

    GameSource game;
    NameTable tags{"tag"};
    NameTable songs{"song"};
    NameTable pictures{"picture"};
    NameTable tilesets{"tile set"};
    NameTable palettes{"palette"};
    NameTable scripts{"script"};
    NameTable maps{"map"};
    NameTable boxes{"text box"};
    NameTable items{"item"};
    NameTable heroes{"hero"};
    NameTable encounters{"encounter"};
    NameTable attacks{"attack"};
    NameTable enemies{"enemy"};
    NameTable formations{"formation"};
    NameTable vehicles{"vehicle"};
    std::array<NameTable, kSpriteKinds> sprites;
    std::array<std::vector<int>, kSpriteKinds> sprite_palettes;  // palette of each set
    std::map<int, NameTable> doors;                              // by map number
    std::map<int, NameTable> npcs;   // NPC definitions by map number, numbered from 0
    std::set<int> one_time_numbers;  // given by number
    std::vector<std::pair<int, int>> one_time_wanted;  // (map, NPC definition) given "yes"

    // A tag by name or number (2 to 2047).
    std::int32_t tag(const Where& where, std::string_view text) const;
    // always, never, TAG, not TAG.
    std::int32_t condition(const Where& where, std::string_view text) const;
    // Up to two conditions joined by "and"; absent ones are 0.
    std::pair<std::int32_t, std::int32_t> conditions(const Where& where,
                                                     std::string_view text) const;
    // The condition of an "if" clause; an empty clause is always.
    std::int32_t if_condition(const Where& where, std::string_view text) const;
    // set TAG (+TAG) or clear TAG (-TAG).
    std::int32_t change(const Where& where, std::string_view text) const;
    // A sprite set by name, and the palette it was read against.
    int sprite(const Where& where, SpriteKind kind, std::string_view name) const;
    int sprite_palette(SpriteKind kind, int set) const;
    // A palette by name or number.
    int palette(const Where& where, std::string_view text) const;
    // A script, text box or item by name or number.
    std::int32_t script(const Where& where, std::string_view text) const;
    std::int32_t box(const Where& where, std::string_view text) const;
    std::int32_t item(const Where& where, std::string_view text) const;
    // An attack by name or number: the plain number, not + 1.
    std::int32_t attack(const Where& where, std::string_view text) const;
    // An enemy or a formation by name or number.
    std::int32_t enemy(const Where& where, std::string_view text) const;
    std::int32_t formation(const Where& where, std::string_view text) const;
};

// The parts of the reader, in the order read_source_tree runs them.
void read_master_palette(Context& ctx);
void read_font(Context& ctx);
void read_tags(Context& ctx);
void read_songs(Context& ctx);
void read_pictures_and_tilesets(Context& ctx);
void read_palettes_and_sprites(Context& ctx);

// Content files refer to each other, so each is first parsed and its records named and
// numbered, and only then read.
struct ContentFiles {
    std::optional<TextFile> items;
    std::optional<TextFile> heroes;
    std::optional<TextFile> encounters;
    std::optional<TextFile> attacks;
    std::optional<TextFile> enemies;
    std::optional<TextFile> formations;
    std::optional<TextFile> shops;
    std::optional<TextFile> vehicles;
    std::vector<TextFile> boxes;
    std::vector<TextFile> maps;  // in map number order after name_maps
};
void name_table_records(const TextFile& file, std::string_view kind, NameTable& table);
void name_boxes(Context& ctx, std::vector<TextFile>& files);
void name_maps(Context& ctx, std::vector<TextFile>& files);

// Scripts come once everything is named, so that they may use every name, and before the
// content files are read, which name the scripts.
assembler::Symbols script_symbols(const Context& ctx);
void read_scripts(Context& ctx);

void read_items(Context& ctx, const TextFile& file);
void read_heroes(Context& ctx, const TextFile& file);
void read_encounters(Context& ctx, const TextFile& file);
void read_attacks(Context& ctx, const TextFile& file);
void read_enemies(Context& ctx, const TextFile& file);
void read_formations(Context& ctx, const TextFile& file);
void read_shops(Context& ctx, const TextFile& file);
void read_vehicles(Context& ctx, const TextFile& file);
void read_texts(Context& ctx);
void read_boxes(Context& ctx, const std::vector<TextFile>& files);
void read_map(Context& ctx, const TextFile& file, int number);
void read_game_settings(Context& ctx, const TextFile& file);

}  // namespace vellum::builder::source
