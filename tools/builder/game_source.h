#pragma once
// A game as plain data, for the builder to write as lumps. Tests fill in only what matters to
// them: a default GameSource is already a complete, playable game (format version 5, a
// palette, the built-in font, one title picture, one tile set, one small map, one hero).
//
// Conventions: fields named after a record's words hold the values exactly as stored, with
// the game's own encodings ("song number + 1, 0 = none", tag conditions, negative codes). The
// placement tables (NPC instances, doors) take tile coordinates and indices as they are; the
// writer adds the lumps' "row + 1" and "definition + 1" itself.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "builder/png_image.h"
#include "builder/record.h"
#include "data/formation_set_format.h"
#include "data/general_data.h"
#include "data/map_format.h"

namespace vellum::builder {

// Bits of general data word 101, under the names the player reads them by.
enum class GameOption : int {
    pause_in_spell_lists = data::kOptionPauseInSpellLists,
    followers = data::kOptionFollowers,
    no_hp_restore_on_level_up = data::kOptionNoHpRestore,
    no_mp_restore_on_level_up = data::kOptionNoMpRestore,
    inn_skips_dead_heroes = data::kOptionRestoreLivingOnly,
    always_show_team = data::kOptionAlwaysShowTeam,
    hide_ready_meters = data::kOptionHideReadyMeters,
    hide_hp_meters = data::kOptionHideHpMeters,
    no_debug_keys = data::kOptionNoDebugKeys,
    level_up_bug = data::kOptionLevelUpBug,
    scripts_may_restart = data::kOptionScriptsMayRestart,
    skip_title = data::kOptionSkipTitle,
    skip_load_menu = data::kOptionSkipLoadMenu,
    pause_in_all_hero_menus = data::kOptionPauseInAllHeroMenus,
    hide_hero_pointer = data::kOptionHideHeroPointer,
    cap_poison_at_9999 = data::kOptionCapPoisonAt9999,
};

// The ".gen" block. Words 0 (highest map), 35 (highest hero), 39 (highest text box) and 100
// (number of backdrops) are derived from the game's contents; `words` is applied last and
// overrides anything, derived words included.
struct GeneralData {
    std::int32_t title_picture = 0;     // 1: ".mxs" record
    std::int32_t title_music = 0;       // 2: song + 1
    std::int32_t victory_music = 0;     // 3: song + 1
    std::int32_t new_game_script = 0;   // 41
    std::int32_t death_script = 0;      // 42
    std::int32_t load_game_script = 0;  // 57
    std::int32_t poison_char = 0;       // 61
    std::int32_t stun_char = 0;         // 62
    std::int32_t damage_cap = 0;        // 63
    std::int32_t mute_char = 0;         // 64
    std::int32_t format_version = 5;    // 95
    std::int32_t starting_gold = 0;     // 96
    std::int32_t options = 0;           // 101: GameOption bits
    std::int32_t start_x = 0;           // 102: tiles
    std::int32_t start_y = 0;           // 103: tiles
    std::int32_t start_map = 0;         // 104
    WordOverrides words;

    void set(GameOption option, bool on = true);
};

// Row-major page pixels, 320 x 200; the writer stores them in planar order.
struct Picture {
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 200;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kWidth * kHeight, 0);

    std::uint8_t& at(int x, int y) { return pixels.at(static_cast<std::size_t>(y * kWidth + x)); }
    std::uint8_t at(int x, int y) const {
        return pixels.at(static_cast<std::size_t>(y * kWidth + x));
    }
    // Clipped to the page.
    void fill(int x, int y, int width, int height, std::uint8_t colour);
};

// One of the two tile-animation patterns of a tile set (".tap").
struct TileAnimation {
    std::int32_t start_offset = 0;
    std::int32_t disable_tag = 0;
    // 0 end, 1 up, 2 down, 3 right, 4 left, 5 wait, 6 tag
    std::array<std::int32_t, data::kTileAnimationSteps> codes{};
    std::array<std::int32_t, data::kTileAnimationSteps> operands{};
};

struct TileSet {
    Picture picture;
    std::array<TileAnimation, data::kTileAnimationPatterns> animations{};

    static constexpr int kTileSize = 20;
    static constexpr int kTiles = 160;
    // Tile t sits at x = 20 (t mod 16), y = 20 (t div 16).
    void fill_tile(int tile, std::uint8_t colour);
    std::uint8_t& at(int tile, int x, int y);
};

// Tile t filled with colour t, so that a test can tell from a pixel which tile was drawn.
TileSet numbered_tileset();

enum class SpriteKind : int {
    hero_battle = 0,  // ".pt0"
    small_enemy,      // ".pt1"
    medium_enemy,     // ".pt2"
    large_enemy,      // ".pt3"
    walkabout,        // ".pt4"
    weapon,           // ".pt5"
    attack,           // ".pt6"
};
inline constexpr int kSpriteKinds = 7;

struct SpriteShape {
    int width;
    int height;
    int frames;
    int frame_bytes() const { return width * height / 2; }
    int record_bytes() const { return frame_bytes() * frames; }
};
SpriteShape sprite_shape(SpriteKind kind);

// One record of a sprite lump, as stored: the frames one after another, each column by column,
// two pixels to a byte, the first in the high nibble. Colour number 0 is transparent.
struct SpriteSet {
    SpriteKind kind = SpriteKind::walkabout;
    std::string record;

    SpriteSet() : SpriteSet(SpriteKind::walkabout) {}
    explicit SpriteSet(SpriteKind k);  // all transparent
    void set_pixel(int frame, int x, int y, int colour);
    int pixel(int frame, int x, int y) const;
    void fill_frame(int frame, int colour);
};

// Frame f filled with colour number f + 1, so every frame is told apart by its colour.
SpriteSet numbered_sprite(SpriteKind kind);

// Master colour index of each colour number; [0] is not read (transparent).
SpritePalette identity_palette();
// The start-up colours 0..15, fifteen 16-colour ramps for rows 1 to 14, and a grey ramp in
// row 15 (colour 240 black, the text outline).
MasterColours default_master_palette();

// Map lumps. Layers are width x height bytes, row by row.
struct NpcDefinition {
    std::int32_t picture = 0;  // ".pt4" record
    std::int32_t palette = 0;
    std::int32_t move_type = 0;
    std::int32_t speed = 4;
    std::int32_t text_box = 0;  // 0 none
    std::int32_t facing = 0;
    std::int32_t item = 0;  // item + 1
    std::int32_t push_type = 0;
    std::int32_t activation = 0;
    std::int32_t appear_tag_1 = 0;
    std::int32_t appear_tag_2 = 0;
    std::int32_t one_time = 0;
    std::int32_t script = 0;
    std::int32_t script_arg = 0;
    std::int32_t vehicle = 0;  // vehicle + 1
};

struct NpcInstance {
    std::int32_t x = 0;           // tile column
    std::int32_t y = 0;           // tile row (stored + 1)
    std::int32_t definition = 0;  // the map's definition (stored + 1); -1 leaves the slot empty
    std::int32_t dir = 2;         // 0 north, 1 east, 2 south, 3 west
    std::int32_t frame = 0;
};

struct Door {
    std::int32_t x = 0;  // tile column
    std::int32_t y = 0;  // tile row (stored + 1)
    bool exists = true;
};

struct DoorLink {
    std::int32_t from_door = 0;
    std::int32_t to_door = 0;
    std::int32_t to_map = 0;
    std::int32_t tag_1 = 0;  // conditions, default true
    std::int32_t tag_2 = 0;
};

struct MapProperties {
    std::int32_t tileset = 0;
    std::int32_t music = 0;  // song + 1; 0 stops the music
    std::int32_t minimap_allowed = 1;
    std::int32_t save_allowed = 1;
    std::int32_t name_ticks = 0;
    std::int32_t edge_mode = 0;
    std::int32_t edge_tile = 0;
    std::int32_t autorun_script = 0;
    std::int32_t autorun_arg = 0;
    std::int32_t harm_damage = 0;
    std::int32_t harm_flash = 0;
    std::int32_t foot_offset = 0;
    std::int32_t after_battle_script = 0;
    std::int32_t instead_of_battle_script = 0;
    std::int32_t each_step_script = 0;
    std::int32_t on_key_script = 0;
    std::int32_t draw_order = 0;
    WordOverrides words;  // of the 20-word record
};

struct Map {
    std::int32_t width = 16;
    std::int32_t height = 10;
    std::vector<std::uint8_t> tiles;        // tile bytes
    std::vector<std::uint8_t> passability;  // wall, vehicle, harm and overhead bits
    std::vector<std::uint8_t> zones;        // foe map: formation set + 1, 0 none
    std::string name;
    MapProperties properties;
    std::vector<NpcDefinition> npc_definitions;  // at most 36
    std::vector<NpcInstance> npcs;               // at most 300
    std::vector<Door> doors;                     // at most 100; door number = index
    std::vector<DoorLink> door_links;            // at most 200

    Map() : Map(16, 10) {}
    Map(int w, int h, std::uint8_t tile = 0);
    std::uint8_t& tile(int x, int y) { return tiles.at(index(x, y)); }
    std::uint8_t& pass(int x, int y) { return passability.at(index(x, y)); }
    std::uint8_t& zone(int x, int y) { return zones.at(index(x, y)); }

  private:
    std::size_t index(int x, int y) const;
};

// Passability bits.
inline constexpr std::uint8_t kWallNorth = 1, kWallEast = 2, kWallSouth = 4, kWallWest = 8,
                              kWalls = 15, kVehicleA = 16, kVehicleB = 32, kHarm = 64,
                              kOverhead = 128;

// ".say": stored values of the record's fields.
struct TextBox {
    std::array<std::string, 8> lines;  // at most 38 characters
    std::int32_t instead_tag = 0;
    std::int32_t instead_box = 0;
    std::int32_t settag_tag = 0;
    std::int32_t settag_1 = 0;
    std::int32_t settag_2 = 0;
    std::int32_t battle_tag = 0;
    std::int32_t battle_formation = 0;
    std::int32_t shop_tag = 0;
    std::int32_t shop = 0;
    std::int32_t hero_tag = 0;
    std::int32_t hero_add = 0;
    std::int32_t next_tag = 0;
    std::int32_t next_box = 0;
    std::int32_t money_tag = 0;
    std::int32_t money = 0;
    std::int32_t door_tag = 0;
    std::int32_t door = 0;
    std::int32_t item_tag = 0;
    std::int32_t item = 0;
    std::int32_t hero_swap = 0;
    std::int32_t hero_lock = 0;
    bool has_choices = false;            // flag bit 0
    bool no_box = false;                 // bit 1
    bool solid = false;                  // bit 2
    bool restore_music = false;          // bit 3
    std::array<std::string, 2> choices;  // at most 15 characters
    std::array<std::int32_t, 2> choice_tags{};
    std::int32_t vertical_position = 0;
    std::int32_t shrink = 0;
    std::int32_t text_colour = 0;
    std::int32_t box_style = 0;
    std::int32_t backdrop = 0;  // ".mxs" record + 1
    std::int32_t music = 0;     // song + 1
};

// ".itm": 100 words.
struct Item {
    std::string name;                        // at most 8 characters
    std::string description;                 // at most 38
    std::int32_t teaches = 0;                // 50: attack + 1
    std::int32_t battle = 0;                 // 47: attack + 1 used in battle
    std::int32_t use = 0;                    // 51: attack + 1, or -text box
    std::int32_t consumption = 0;            // 73: 1 used up, 2 cannot be discarded
    std::array<std::int32_t, 4> tags{};      // 74..77
    std::int32_t equip_place = 0;            // 49: place + 1 (1 weapon, 2..5 places 1..4), 0 none
    std::array<std::int32_t, 12> bonuses{};  // 54..65: to the maxima of stats 0..11
    std::array<std::int32_t, 4> equippable_by{};  // 66..69: bit d for hero definition d
    // 70..72: the wearer's element bits: weak to 0..7, strong to 8..15, absorbs 16..23.
    std::array<std::int32_t, 3> element_bits{};
    WordOverrides words;
};

struct StatRange {
    std::int32_t level_0 = 0;
    std::int32_t level_99 = 0;
};

struct SpellEntry {
    std::int32_t attack = 0;  // attack + 1, 0 empty
    std::int32_t level = 0;   // learned at hero level >= level - 1; 0 never by level
};

struct SpellList {
    std::string name;  // at most 10; empty: no menu entry
    std::int32_t kind = 0;
    std::array<SpellEntry, 24> spells{};
};

// Hero stats by index.
enum class Stat : int {
    hp = 0,
    mp,
    attack,
    accuracy,
    defense,
    dodge,
    magic,
    will,
    speed,
    stat_9,
    focus,
    hits
};

// ".dt0": 318 words.
struct HeroDefinition {
    std::string name = "Hero";  // at most 16
    std::int32_t battle_picture = 0;
    std::int32_t battle_palette = 0;
    std::int32_t walk_picture = 0;
    std::int32_t walk_palette = 0;
    std::int32_t starting_level = 0;  // negative: the active party's average
    std::int32_t default_weapon = 0;  // item number (not + 1)
    std::array<StatRange, 12> stats = {{{20, 500},
                                        {10, 100},
                                        {10, 100},
                                        {10, 100},
                                        {10, 100},
                                        {10, 100},
                                        {10, 100},
                                        {10, 100},
                                        {10, 50},
                                        {0, 0},
                                        {0, 0},
                                        {0, 0}}};
    std::array<SpellList, 4> spell_lists{};
    std::array<std::int32_t, 3> bits{};  // words 240..242: hero bits 0..47
    std::array<std::int32_t, 4> tags{};  // 292..295: joined, alive, leader, active
    std::int32_t name_limit = 0;         // 296: 0 means 16
    WordOverrides words;

    StatRange& stat(Stat s) { return stats[static_cast<std::size_t>(s)]; }
};

// ".efs": one per foe-map zone, zone z using set z - 1.
struct FormationSet {
    std::int32_t frequency = 0;
    std::array<std::int32_t, data::kFormationSetFormations> formations{};  // formation + 1, 0 empty
};

// ".veh": one vehicle, words 8..21 as stored (see data/vehicle_format.h).
struct Vehicle {
    std::int32_t speed = 4;
    std::int32_t flags = 0;
    std::int32_t battles = 0;          // -1 none, 0 the map's zones, > 0 this set + 1
    std::int32_t use_action = 0;       // -2 nothing, -1 menu, 0 get off, > 0 script
    std::int32_t menu_action = -1;
    std::int32_t riding_tag = 0;
    std::int32_t mount_action = 0;     // < 0 script -value, > 0 text box
    std::int32_t dismount_action = 0;
    std::int32_t override_walls = 0;   // tile tests, data::TileTest
    std::int32_t blocked_by = 0;
    std::int32_t mount_from = 0;
    std::int32_t dismount_to = 0;
    std::int32_t elevation = 0;
};

// ".dt6" (words 0..39) and "attack.bin" (40..99): one attack, the values as stored. The
// enumerations' meanings are those of data/attack_format.h.
struct AttackTagAction {
    std::int32_t tag = 0;        // + set on, - set off, 0 none
    std::int32_t when = 0;       // 1 use, 2 hit, 3 miss, 4 kill
    std::int32_t condition = 0;  // + tag on, - tag off, 0 always
};

struct Attack {
    std::string name;                              // at most 10
    std::int32_t picture = 0;                      // 0: ".pt6" record
    std::int32_t palette = 0;                      // 1
    std::int32_t frame_cycle = 0;                  // 2
    std::int32_t target_class = 0;                 // 3
    std::int32_t target_setting = 0;               // 4
    std::int32_t damage_formula = 0;               // 5
    std::int32_t aim_formula = 0;                  // 6
    std::int32_t base_stat = 0;                    // 7
    std::int32_t mp_cost = 0;                      // 8
    std::int32_t hp_cost = 0;                      // 9
    std::int32_t money_cost = 0;                   // 10
    std::int32_t extra_damage = 0;                 // 11: percent
    std::int32_t chain = 0;                        // 12: attack + 1
    std::int32_t chain_chance = 0;                 // 13: percent
    std::int32_t motion = 0;                       // 14
    std::int32_t pattern = 0;                      // 15
    std::int32_t delay = 0;                        // 16: ticks
    std::int32_t hits = 0;                         // 17
    std::int32_t target_stat = 0;                  // 18
    std::array<std::int32_t, 4> bits{};            // 20..23: attack bits 0..63
    std::int32_t caption_time = -1;                // 36: < 0 none, 0 while it plays, > 0 ticks
    std::string caption;                           // 37..56: at most 38
    std::int32_t caption_delay = 0;                // 57
    std::int32_t defense_stat = 0;                 // 58: stat + 1, 0 the base stat's own
    std::array<AttackTagAction, 2> tag_actions{};  // 59..64
    std::int32_t more_bits = 0;                    // 65
    WordOverrides words;                           // of the 100 words

    void set_bit(int bit) { bits.at(static_cast<std::size_t>(bit / 16)) |= 1 << (bit % 16); }
};

// ".dt1": 160 words, the values as stored.
struct Enemy {
    std::string name;                                      // at most 16
    std::int32_t steal_availability = -1;                  // 17: 0 once, < 0 nothing, > 0 always
    std::int32_t steal_item = 0;                           // 18: item number
    std::int32_t steal_chance = 0;                         // 19
    std::int32_t rare_steal_item = 0;                      // 20
    std::int32_t rare_steal_chance = 0;                    // 21
    std::int32_t picture = 0;                              // 53: record of the size's lump
    std::int32_t palette = 0;                              // 54
    std::int32_t size = 0;                                 // 55: 0 small, 1 medium, 2 large
    std::int32_t gold = 0;                                 // 56
    std::int32_t experience = 0;                           // 57
    std::int32_t drop_item = 0;                            // 58: item number
    std::int32_t drop_chance = 0;                          // 59
    std::int32_t rare_drop_item = 0;                       // 60
    std::int32_t rare_drop_chance = 0;                     // 61
    std::array<std::int32_t, 12> stats{};                  // 62..73
    std::array<std::int32_t, 5> bits{};                    // 74..78
    std::array<std::int32_t, 12> spawns{};                 // 79..90: enemy + 1
    std::int32_t spawn_count = 0;                          // 91
    std::array<std::array<std::int32_t, 5>, 3> attacks{};  // 92..106: attack + 1
    WordOverrides words;

    void set_bit(int bit) { bits.at(static_cast<std::size_t>(bit / 16)) |= 1 << (bit % 16); }
};

// ".for": 40 words.
struct FormationSlot {
    std::int32_t enemy = 0;  // enemy + 1, 0 empty
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct Formation {
    std::array<FormationSlot, 8> slots{};
    std::int32_t backdrop = 0;  // ".mxs" record
    std::int32_t music = 0;     // song + 1, 0 keeps the music
    std::int32_t backdrop_frames = 0;
    std::int32_t frame_ticks = 0;
};

// A script already assembled: its number and its ".ksx" file. Tests may hand-craft these.
struct CompiledScript {
    std::int32_t id = 0;
    std::string file;
};

// A file in the assembler's text form.
struct ScriptSource {
    std::string name;
    std::string text;
};

struct Song {
    enum class Format { midi, bam };
    Format format = Format::midi;
    std::string bytes;
};

// A real one-note MIDI file, for tests that need a song to exist.
std::string short_midi_song();

// "browse.txt": the game browser's title and description (at most 38 characters each).
struct BrowseInfo {
    std::string title;
    std::string description;
};

// ".stf": one thing a shop offers, the values as stored.
struct ShopThing {
    std::string name;            // at most 16
    std::int32_t type = 0;       // 0 item, 1 hero
    std::int32_t number = 0;     // item or hero number
    std::int32_t stock = -1;     // starting stock, -1 unlimited
    std::int32_t offered = 0;    // tag condition
    std::int32_t buy_back = 0;   // tag condition
    std::int32_t bought_tag = 0;  // +tag set, -tag cleared
    std::int32_t sold_tag = 0;
    std::int32_t price = 0;
    std::int32_t trade = 0;       // item + 1 taken when bought
    std::int32_t sale_effect = 0;  // 0 none, 1 unlimited, 2 one more, 3 not bought back
    std::int32_t buy_back_price = 0;
    std::int32_t sale_trade = 0;  // item + 1 given when sold
};

// ".sho": a shop's name, services and inn; its things go into ".stf".
struct Shop {
    std::string name;  // at most 15
    std::int32_t services = 0;  // bit 0 buy, 1 sell, 2 hire, 3 inn, 4 equip, 5 save, 6 map, 7 team
    std::int32_t inn_price = 0;
    std::int32_t inn_script = 0;
    std::vector<ShopThing> things;  // at most 50
};

struct GameSource {
    std::string short_name = "game";  // "archinym.lmp" and every lump's prefix
    GeneralData general;
    MasterColours master_palette = default_master_palette();
    std::vector<SpritePalette> palettes = {identity_palette()};
    std::array<std::int32_t, 1024> font;  // the built-in font by default
    std::vector<Picture> pictures = {Picture{}};
    std::vector<TileSet> tilesets = {numbered_tileset()};
    // By kind: one numbered walkabout set and one numbered battle set.
    std::array<std::vector<SpriteSet>, kSpriteKinds> sprites;
    std::vector<Map> maps = {Map{}};
    std::vector<TextBox> text_boxes;
    std::vector<Item> items;
    std::vector<Attack> attacks;
    std::vector<Enemy> enemies;
    std::vector<Formation> formations;
    std::vector<Shop> shops;
    std::map<int, std::string> global_texts;  // ".stt" entry -> text
    std::map<int, std::string> tag_names;     // ".tmn" tag -> name (at most 20)
    std::vector<HeroDefinition> heroes = {HeroDefinition{}};
    std::vector<FormationSet> formation_sets;
    std::vector<Vehicle> vehicles;
    std::vector<ScriptSource> script_sources;  // assembled at build time
    std::vector<CompiledScript> scripts;       // packed as they are
    std::map<int, Song> songs;                 // song number -> song
    std::optional<BrowseInfo> browse;

    GameSource();
    std::vector<SpriteSet>& sprite_sets(SpriteKind kind) {
        return sprites[static_cast<std::size_t>(kind)];
    }
    const std::vector<SpriteSet>& sprite_sets(SpriteKind kind) const {
        return sprites[static_cast<std::size_t>(kind)];
    }
};

}  // namespace vellum::builder
