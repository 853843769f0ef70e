// The game builder's lumps, read back with the player's own readers and checked field by
// field against the record layouts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "builder/build_error.h"
#include "data/archive.h"
#include "data/records.h"
#include "display/font.h"
#include "display/palette.h"
#include "display/pictures.h"
#include "display/sprites.h"
#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "support/temp_dir.h"

namespace vellum {
namespace {

namespace fs = std::filesystem;
using builder::GameSource;
using testing::HasSubstr;

// Pairs a word index with the value expected there; the label appears only in failure messages, so
// a failing check names the field of the record as well as its position.
struct WordCase {
    const char* field;
    std::size_t word;
    std::int32_t expected;
};

// A built and unpacked game, read as the player reads it.
class Built {
  public:
    // Runs the whole round trip in order: the archive is written into the temporary directory
    // first, then unpacked into its "work" subdirectory, where the accessors below look. The game
    // is kept by value, so a test may change its own copy afterwards without changing the lump
    // names worked out here.
    explicit Built(const GameSource& game) : game_(game) {
        rpg_ = test::write_test_game(game, dir_.path());
        test::unpack_game(rpg_, dir_ / "work");
    }
    // Takes a full file name, for lumps that are not named after the game, such as "104.t",
    // "browse.txt" or "12.ksx".
    fs::path file(const std::string& name) const { return dir_ / "work" / name; }
    // Builds the name from the game's short name, so with the default game the extension "gen"
    // leads to "game.gen".
    fs::path lump(const std::string& extension) const {
        return file(builder::lump_name(game_, extension));
    }
    // Gives the raw file contents, for checks made by byte offset or on total size; block() and
    // record() give words instead.
    std::string bytes(const std::string& extension) const {
        return test::read_file(lump(extension));
    }
    std::set<std::string> names() const { return test::names_in(dir_ / "work"); }
    const fs::path& rpg() const { return rpg_; }

    // The buffer starts out filled with -999, so a word the file did not supply still holds that
    // mark after loading. Tests use this to prove where a lump ends, which works only if the
    // buffer is at least one word longer than the data. A message from the reader counts as a test
    // failure.
    data::WordBuffer block(const fs::path& file, std::size_t words = 16385) const {
        data::WordBuffer buffer(words, -999);
        data::load_block_file(file, buffer, "missing",
                              [](std::string_view message) { ADD_FAILURE() << message; });
        return buffer;
    }
    // The size is in bytes and is rounded up to whole words: 50 bytes give 25 words and 636 give
    // 318. It must match the lump's record size, since the reader uses it to find record n,
    // counted from zero.
    data::WordBuffer record(const std::string& extension, int size, int n) const {
        data::WordBuffer buffer(static_cast<std::size_t>((size + 1) / 2), -999);
        data::RecordTarget target;
        // The target has to be tied to the buffer and the record size before the load, because
        // load_record is given only the target and no buffer of its own.
        data::set_record_target(target, buffer, size);
        data::load_record(target, lump(extension), n);
        return buffer;
    }

  private:
    GameSource game_;
    test::TempDir dir_;
    fs::path rpg_;
};

// The bounds check comes before the indexing, so a wrong index is reported rather than read.
// ASSERT_LT leaves only this function: the remaining cases are skipped, but the calling test
// carries on. It also needs a function that returns void.
void expect_words(const data::WordBuffer& words, std::initializer_list<WordCase> cases) {
    for (const auto& c : cases) {
        ASSERT_LT(c.word, words.size()) << c.field;
        EXPECT_EQ(words[c.word], c.expected) << c.field << " (word " << c.word << ")";
    }
}

// Byte k of a record read into words: the low byte of element k / 2 for even k.
int byte_of(const data::WordBuffer& words, std::size_t k) {
    // The mask removes the sign bits that the shift brings down from a negative word. A word
    // holding 0x8F00 as a signed value is -28928; shifted right by 8 it is -113, and the mask
    // turns that into 0x8F.
    return (words[k / 2] >> (k % 2 == 0 ? 0 : 8)) & 0xFF;
}

// Reads text stored as a count word followed by one word per character, so with count_word 9 the
// characters start at word 10. A count of zero or less, including the -999 mark, gives an empty
// string. The count is not checked against the buffer size.
std::string word_text(const data::WordBuffer& words, std::size_t count_word) {
    std::string text;
    for (int i = 0; i < words[count_word]; ++i) {
        text += static_cast<char>(words[count_word + 1 + static_cast<std::size_t>(i)]);
    }
    return text;
}

TEST(Builder, DefaultGameHasEveryEssentialLumpAndItsArchiveName) {
    Built built{GameSource{}};
    // The comparison is with the exact set, so an extra lump fails as surely as a missing one.
    // Lumps such as .say and .itm are absent here because a default game has no text boxes or
    // items.
    EXPECT_EQ(built.names(), (std::set<std::string>{
                                 "archinym.lmp", "game.gen", "game.mas", "game.pal", "game.fnt",
                                 "game.mxs",     "game.til", "game.tap", "game.pt0", "game.pt4",
                                 "game.t00",     "game.p00", "game.e00", "game.l00", "game.n00",
                                 "game.d00",     "game.map", "game.mn",  "game.dox", "game.dt0"}));
    // An empty name makes file() return the work directory itself, with a trailing separator.
    EXPECT_EQ(data::resolve_short_name(built.file(""), built.rpg()), "game");
    const auto gen = built.block(built.lump("gen"));
    // Words 0, 35 and 39 hold the highest index, not a count: one map gives 0 and no text boxes
    // give -1. Word 100 is a count, so one backdrop gives 1.
    expect_words(gen, {{"highest map", 0, 0},
                       {"highest hero", 35, 0},
                       {"highest text box", 39, -1},
                       {"format version", 95, 5},
                       {"backdrops", 100, 1},
                       {"not written beyond word 104", 105, -999}});
    const auto font = built.block(built.lump("fnt"), 1024);
    EXPECT_TRUE(std::equal(font.begin(), font.end(), display::builtin_font().begin()));
}

TEST(Builder, GeneralDataFieldsAndOverrides) {
    GameSource game;
    auto& g = game.general;
    g.title_picture = 2;
    g.title_music = 4;
    g.victory_music = 5;
    g.new_game_script = 7;
    g.death_script = 8;
    g.load_game_script = 9;
    g.poison_char = 61;
    g.stun_char = 62;
    g.damage_cap = 9999;
    g.mute_char = 64;
    g.format_version = 4;
    g.starting_gold = 1234;
    // Options share word 101 as bits. The two set here must give (1 << 1) | (1 << 12), which is
    // 4098, so setting the second must not clear the first.
    g.set(builder::GameOption::followers);
    g.set(builder::GameOption::skip_load_menu);
    g.start_x = 3;
    g.start_y = 6;
    g.start_map = 1;
    // These raw words win over the values the builder works out. The game has no text boxes, yet
    // word 39 must read 42 instead of -1. Word 120 lies past the usual last word, 104, so the lump
    // has to grow to hold it.
    g.words = {{60, 1}, {39, 42}, {120, -5}};
    // Three maps, two heroes and four pictures must come back as 2, 1 and 4, because the first two
    // are stored as highest indexes and the last as a count.
    game.maps.resize(3);
    game.heroes.resize(2);
    game.pictures.resize(4);
    Built built(game);
    expect_words(built.block(built.lump("gen")),
                 {{"highest map", 0, 2},       {"title picture", 1, 2},
                  {"title music", 2, 4},       {"victory music", 3, 5},
                  {"highest hero", 35, 1},     {"text boxes: overridden", 39, 42},
                  {"new game script", 41, 7},  {"death script", 42, 8},
                  {"load game script", 57, 9}, {"override", 60, 1},
                  {"poison", 61, 61},          {"stun", 62, 62},
                  {"damage cap", 63, 9999},    {"mute", 64, 64},
                  {"version", 95, 4},          {"gold", 96, 1234},
                  {"backdrops", 100, 4},       {"options", 101, (1 << 1) | (1 << 12)},
                  {"start x", 102, 3},         {"start y", 103, 6},
                  {"start map", 104, 1},       {"override past 104", 120, -5}});
}

TEST(Builder, PalettesInBlockAndRecordLayouts) {
    GameSource game;
    // Each colour takes three consecutive components in the order red, green, blue, so the green
    // of colour 200 is entry 3 * 200 + 1 = 601.
    game.master_palette[3 * 200 + 1] = 33;
    game.palettes.push_back(builder::identity_palette());
    game.palettes[1][15] = 250;
    game.palettes[1][1] = 17;
    Built built(game);
    // 256 colours of three components make 768 words, one word for each component.
    const auto master = built.block(built.lump("mas"), 768);
    EXPECT_TRUE(std::equal(master.begin(), master.end(), game.master_palette.begin()));
    expect_words(master, {{"colour 200 green", 601, 33},
                          {"colour 240 red (outline)", 720, 0},
                          {"colour 15 blue", 47, 48}});
    // Record 0 is a header holding the layout mark and the highest palette number, so palette p is
    // found in record p + 1. A palette record is 16 bytes, one for each colour.
    const auto header = built.record("pal", 16, 0);
    expect_words(header, {{"record layout mark", 0, 4444}, {"highest palette", 1, 1}});
    const auto palette = built.record("pal", 16, 2);  // palette 1
    EXPECT_EQ(byte_of(palette, 1), 17);
    EXPECT_EQ(byte_of(palette, 15), 250);
    // An entry left alone keeps the identity value, which shows that the two edits did not disturb
    // their neighbours.
    EXPECT_EQ(byte_of(palette, 7), 7);
}

TEST(Builder, PicturesAndTileSetsArePlanar) {
    GameSource game;
    // Pixel n = y * 320 + x is stored in plane n % 4 at byte n / 4, and each plane is 16000 bytes
    // long. Pixel (1, 0) therefore lands at 16000, and (319, 199), which is n = 63999, in the last
    // byte of plane 3.
    game.pictures[0].at(0, 0) = 7;
    game.pictures[0].at(1, 0) = 9;
    game.pictures[0].at(3, 1) = 5;  // pixel 323: plane 3, byte 80 of it
    game.pictures[0].at(319, 199) = 66;
    game.pictures.push_back(builder::Picture{});
    game.pictures[1].at(4, 0) = 12;
    Built built(game);
    const std::string mxs = built.bytes("mxs");
    ASSERT_EQ(mxs.size(), 128000u);
    EXPECT_EQ(mxs[0], 7);
    EXPECT_EQ(mxs[16000], 9);
    EXPECT_EQ(mxs[48000 + 80], 5);
    EXPECT_EQ(mxs[63999], 66);
    // Picture 1 starts at byte 64000. Its pixel (4, 0) is in plane 0 again, one byte further on,
    // hence 64001.
    EXPECT_EQ(mxs[64000 + 1], 12);
    // Tile t of the numbered tile set is filled with colour t, tile 17 at (20, 20).
    const std::string til = built.bytes("til");
    ASSERT_EQ(til.size(), 64000u);
    // Pixel (21, 20) gives n = 6421, so plane 1 and byte 1605, which is offset 17605. Tiles are 20
    // pixels square and sixteen to a row, so tile 17 is the second tile of the second row.
    const int n = 20 * 320 + 21;  // inside tile 17
    EXPECT_EQ(til[static_cast<std::size_t>((n % 4) * 16000 + n / 4)], 17);
}

// A record is 80 bytes, or 40 words, split into two patterns of 20 words: start offset, disable
// tag, nine codes and nine operands. Pattern 1 thus begins at word 20, its codes at 22 and its
// operands at 31. The last operand fills word 39, the end of the record.
TEST(Builder, TileAnimationRecordPerTileSet) {
    GameSource game;
    game.tilesets.resize(2);
    auto& pattern = game.tilesets[1].animations[1];
    pattern.start_offset = 48;
    pattern.disable_tag = -12;
    pattern.codes = {3, 5, 4, 5, 6, 0, 0, 0, 0};
    pattern.operands = {1, 4, 1, 4, 13, 0, 0, 0, 0};
    Built built(game);
    expect_words(built.record("tap", 80, 1), {{"pattern 0 start", 0, 0},
                                              {"pattern 1 start", 20, 48},
                                              {"pattern 1 disable tag", 21, -12},
                                              {"pattern 1 first code", 22, 3},
                                              {"pattern 1 fifth code", 26, 6},
                                              {"pattern 1 first operand", 31, 1},
                                              {"pattern 1 fifth operand", 35, 13},
                                              {"last operand", 39, 0}});
}

TEST(Builder, SpriteSetsOfEveryKindPackColumnByColumn) {
    GameSource game;
    for (int k = 0; k < builder::kSpriteKinds; ++k) {
        const auto kind = static_cast<builder::SpriteKind>(k);
        // The numbered set comes first and a blank one second, so the lump holds two sets and the
        // start of the second can be checked as well.
        game.sprite_sets(kind) = {builder::numbered_sprite(kind), builder::SpriteSet(kind)};
    }
    auto& walk = game.sprite_sets(builder::SpriteKind::walkabout)[1];
    // Two pixels share a byte with the first in the high nibble, so colours 1 and 2 at the top of
    // column 0 must give 0x12. The arguments are frame, x, y and colour.
    walk.set_pixel(0, 0, 0, 1);
    walk.set_pixel(0, 0, 1, 2);
    walk.set_pixel(0, 1, 0, 15);  // column 1 starts at pixel 20: byte 10, high nibble
    walk.set_pixel(3, 0, 19, 4);  // frame 3, pixel 19: byte 600 + 9, low nibble
    Built built(game);
    // Bytes in one set of each kind, in the order of the kind numbers. A walkabout set is 1600:
    // eight frames of 20 by 20 pixels at two pixels a byte, so 200 bytes a frame.
    const int sizes[] = {5120, 578, 1250, 3200, 1600, 576, 3750};
    for (int k = 0; k < builder::kSpriteKinds; ++k) {
        const std::string lump = built.bytes("pt" + std::to_string(k));
        const auto size = static_cast<std::size_t>(sizes[k]);
        ASSERT_EQ(lump.size(), 2 * size) << ".pt" << k;
        const auto frames = static_cast<std::size_t>(
            builder::sprite_shape(static_cast<builder::SpriteKind>(k)).frames);
        for (std::size_t f = 0; f < frames; ++f) {
            // A numbered frame f is filled with colour f + 1, and multiplying by 0x11 puts that
            // colour in both nibbles: frame 2 reads 0x33. The cast matters because a plain char
            // may be signed, and bytes from 0x80 up would then compare as negative.
            EXPECT_EQ(static_cast<std::uint8_t>(lump[f * size / frames]), (f + 1) * 0x11)
                << ".pt" << k << " frame " << f;
        }
    }
    const std::string pt4 = built.bytes("pt4");
    // The offsets start at 1600 because the edited walkabout set is the second in the lump. Byte
    // 609 is frame 3 at 600 plus pixel 19 / 2 = 9, in the low nibble because 19 is odd.
    EXPECT_EQ(static_cast<std::uint8_t>(pt4[1600 + 0]), 0x12);
    EXPECT_EQ(static_cast<std::uint8_t>(pt4[1600 + 10]), 0xF0);
    EXPECT_EQ(static_cast<std::uint8_t>(pt4[1600 + 609]), 0x04);
}

// The same graphics lumps as the player's display code sees them: a picture on a page, a
// palette in a slot, and a walkabout frame drawn through that palette.
TEST(Builder, GraphicsReadBackThroughThePlayersDisplay) {
    GameSource game;
    game.pictures[0].at(0, 0) = 7;
    game.pictures[0].at(1, 0) = 9;
    game.pictures[0].at(319, 199) = 66;
    game.palettes.push_back(builder::identity_palette());
    game.palettes[1][2] = 130;
    game.palettes[1][15] = 250;
    auto& walk = game.sprite_sets(builder::SpriteKind::walkabout);
    walk.push_back(builder::SpriteSet(builder::SpriteKind::walkabout));
    walk[1].set_pixel(5, 3, 4, 2);
    walk[1].set_pixel(5, 19, 19, 15);
    Built built(game);

    display::Video video;
    // The pages are given their full size, filled with zero, before the display functions draw on
    // them or read from them.
    for (auto& page : video.pages) page.assign(display::kPageBytes, 0);
    display::load_picture(video, built.lump("mxs"), 0, 0);
    EXPECT_EQ(display::get_pixel(video, 0, 0, 0), 7);
    EXPECT_EQ(display::get_pixel(video, 1, 0, 0), 9);
    EXPECT_EQ(display::get_pixel(video, 319, 199, 0), 66);

    data::WordBuffer table(display::kSpritePaletteTableSize, 0);
    const auto prefix = built.file(game.short_name).string();
    // Palette 1 goes into slot 4 of the table. Slots are 16 entries long, so colour 2 of that
    // palette is read back at 16 * 4 + 2 = 66. The prefix is the path of the game's lumps without
    // an extension.
    display::load_sprite_palette(table, 4, 1, prefix,
                                 [](std::string_view message) { ADD_FAILURE() << message; });
    EXPECT_EQ(display::palette_table_byte(table, 16 * 4 + 2), 130);
    EXPECT_EQ(display::palette_table_byte(table, 16 * 4 + 15), 250);

    const auto& kind = display::kSpriteKinds[4];
    data::WordBuffer cache(800, 0);
    data::RecordTarget target;
    // The cache of 800 words holds the 1600 bytes of one walkabout set. The 2 given here and the
    // 20 given to load_record are repeated in the grab_sprite_frame call and must agree with it;
    // the final 5 there is the frame the pixels were set in.
    display::set_record_target(video, target, cache, 1600, 2);
    data::load_record(target, built.lump("pt4"), 1, 20);
    data::WordBuffer block(2 + 200, 0);
    display::grab_sprite_frame(video, block, 0, kind, 2, 20, 5);
    display::clear_page(video, 1);
    // The frame is drawn with its corner at (100, 50), so its pixel (3, 4) appears at (103, 54)
    // and (19, 19) at (119, 69). What shows there is the palette's value, 130 or 250, and not the
    // sprite's own colour 2 or 15.
    display::draw_sprite(video, block, 0, table, 16 * 4, 100, 50, 1);
    EXPECT_EQ(display::get_pixel(video, 103, 54, 1), 130);
    EXPECT_EQ(display::get_pixel(video, 119, 69, 1), 250);
    EXPECT_EQ(display::get_pixel(video, 100, 50, 1), 0);  // transparent
}

TEST(Builder, MapLayersNpcsAndDoorLinks) {
    GameSource game;
    // The third argument fills the tile layer, which is why the untouched tile 0 reads back as 1.
    builder::Map map(3, 3, 1);
    map.tile(1, 0) = 2;
    map.tile(2, 2) = 170;
    map.pass(0, 1) = builder::kWalls | builder::kOverhead;
    map.zone(2, 0) = 4;
    map.npc_definitions.resize(2);
    auto& def = map.npc_definitions[1];
    def = {.picture = 3,
           .palette = 4,
           .move_type = 2,
           .speed = 3,
           .text_box = 5,
           .facing = 1,
           .item = 7,
           .push_type = 2,
           .activation = 1,
           .appear_tag_1 = 20,
           .appear_tag_2 = -21,
           .one_time = 3,
           .script = 9,
           .script_arg = -4,
           .vehicle = 2};
    // The second NPC has definition -1, which marks an empty slot. Ids are stored plus one, so it
    // must come back as 0, the same value an unused slot has.
    map.npcs = {{.x = 2, .y = 5, .definition = 1, .dir = 3, .frame = 2},
                {.x = 1, .y = 0, .definition = -1}};
    map.door_links = {{.from_door = 1, .to_door = 2, .to_map = 3, .tag_1 = 4, .tag_2 = -5}};
    game.maps = {builder::Map{}, map};
    Built built(game);

    // After width and height, tile t is in word 2 + t / 2, in the low byte when t is even. Nine
    // tiles leave the high byte of word 6 empty, and word 7 keeps the -999 mark because the layer
    // ends there.
    expect_words(built.block(built.lump("t01")), {{"width", 0, 3},
                                                  {"height", 1, 3},
                                                  {"tiles 0 and 1", 2, 1 | 2 << 8},
                                                  {"tiles 8 (and none)", 6, 170},
                                                  {"only the layer", 7, -999}});
    // Tile 3 falls in the high byte of word 3. The cast is needed because words are read as
    // signed: 0x8F00 comes back as -28928, not 36608.
    expect_words(built.block(built.lump("p01")),
                 {{"tile 3 (0,1): a high byte", 3, static_cast<std::int16_t>(0x8F00)}});
    // The foe map is read by byte: zone of (x, y) at byte 11 + y * width + x.
    EXPECT_EQ(built.bytes("e01")[11 + 2], 4);

    // The lump is a set of 300-word tables, one per field, so the first NPC's values stand 300
    // words apart. They fill 2100 words; the one extra word in the buffer shows that nothing
    // follows. Rows are stored plus one, so y = 5 reads as 6.
    const auto npcs = built.block(built.lump("l01"), 2101);
    expect_words(npcs, {{"x", 0, 2},
                        {"y + 1", 300, 6},
                        {"id + 1", 600, 2},
                        {"dir", 900, 3},
                        {"frame", 1200, 2},
                        {"xgo", 1500, 0},
                        {"empty slot id", 601, 0},
                        {"unused slot", 2, 0},
                        {"no more than the table", 2100, -999}});
    // Definitions lie one after another, 15 words each, so definition 1 covers words 15 to 29. The
    // lump has room for 36 whatever the map uses, and 36 * 15 = 540 is the first word not written.
    expect_words(built.block(built.lump("n01"), 1501), {{"picture", 15, 3},
                                                        {"palette", 16, 4},
                                                        {"move type", 17, 2},
                                                        {"speed", 18, 3},
                                                        {"text box", 19, 5},
                                                        {"facing", 20, 1},
                                                        {"item", 21, 7},
                                                        {"push type", 22, 2},
                                                        {"activation", 23, 1},
                                                        {"appear tag 1", 24, 20},
                                                        {"appear tag 2", 25, -21},
                                                        {"one time", 26, 3},
                                                        {"script", 27, 9},
                                                        {"script arg", 28, -4},
                                                        {"vehicle", 29, 2},
                                                        {"definition 0 speed", 3, 4},
                                                        {"36 definitions", 540, -999}});
    // Five tables of 200 words, one per field, so link 0 is the first entry of each and the lump
    // ends at word 1000.
    expect_words(built.block(built.lump("d01")), {{"source door", 0, 1},
                                                  {"destination door", 200, 2},
                                                  {"map", 400, 3},
                                                  {"tag 1", 600, 4},
                                                  {"tag 2", 800, -5},
                                                  {"size", 1000, -999}});
}

TEST(Builder, MapRecordsPropertiesNamesAndDoors) {
    GameSource game;
    game.maps.resize(2);
    auto& map = game.maps[1];
    map.name = "Fernvale";
    auto& p = map.properties;
    // The values are read back from the record's words in this same order. The raw override goes
    // to word 19, the last of the 20 words in a 40-byte record.
    p = {.tileset = 1,
         .music = 3,
         .minimap_allowed = 0,
         .save_allowed = 0,
         .name_ticks = 40,
         .edge_mode = 2,
         .edge_tile = 12,
         .autorun_script = 5,
         .autorun_arg = 6,
         .harm_damage = 7,
         .harm_flash = 8,
         .foot_offset = -2,
         .after_battle_script = 9,
         .instead_of_battle_script = 10,
         .each_step_script = 11,
         .on_key_script = 12,
         .draw_order = 1,
         .words = {{19, 77}}};
    // The middle door does not exist but still takes up its number, so the door after it stays
    // door 2. Door links refer to doors by number and would point to the wrong place if gaps were
    // closed up.
    map.doors = {{.x = 3, .y = 7}, {.x = 1, .y = 1, .exists = false}, {.x = 9, .y = 0}};
    Built built(game);
    expect_words(built.record("map", 40, 1), {{"tileset", 0, 1},
                                              {"music", 1, 3},
                                              {"minimap", 2, 0},
                                              {"save", 3, 0},
                                              {"name ticks", 4, 40},
                                              {"edge mode", 5, 2},
                                              {"edge tile", 6, 12},
                                              {"autorun", 7, 5},
                                              {"autorun arg", 8, 6},
                                              {"harm damage", 9, 7},
                                              {"harm flash", 10, 8},
                                              {"foot offset", 11, -2},
                                              {"after battle", 12, 9},
                                              {"instead of battle", 13, 10},
                                              {"each step", 14, 11},
                                              {"on key", 15, 12},
                                              {"draw order", 16, 1},
                                              {"override", 19, 77}});
    // Map 0 keeps its defaults of 1, so the zeros read from map 1 above come from its own settings
    // and not from blank fields.
    expect_words(built.record("map", 40, 0), {{"default minimap", 2, 1}, {"default save", 3, 1}});
    // The name is stored as bytes: the length in byte 0, then the characters.
    const auto name = built.record("mn", 80, 1);
    EXPECT_EQ(byte_of(name, 0), 8);
    std::string text;
    for (std::size_t i = 1; i <= 8; ++i) text += static_cast<char>(byte_of(name, i));
    EXPECT_EQ(text, "Fernvale");
    // Three tables of 100 words hold x, the row plus one and the exists flag. A door in row 0 is
    // therefore stored with 1, as door 2 shows.
    expect_words(built.record("dox", 600, 1), {{"door 0 x", 0, 3},
                                               {"door 0 row + 1", 100, 8},
                                               {"door 0 exists", 200, 1},
                                               {"door 1 absent", 201, 0},
                                               {"door 2 row + 1", 102, 1},
                                               {"door 2 exists", 202, 1},
                                               {"door 3 absent", 203, 0}});
    // Two records of 600 bytes: map 0 has no doors but still gets a full record, which keeps map 1
    // at its place.
    EXPECT_EQ(test::read_file(built.lump("dox")).size(), 1200u);
}

TEST(Builder, MapLumpNamesFromMap100OnAreBareNumbers) {
    GameSource game;
    // Map widths serve as marks here: 2 for map 5 and 4 for map 104, against 1 elsewhere. Reading
    // word 0 of a tile lump then tells which map was written under that name.
    game.maps.assign(105, builder::Map(1, 1));
    game.maps[5] = builder::Map(2, 1);
    game.maps[104] = builder::Map(4, 1);
    Built built(game);
    // Below 100 the number is padded to two digits and joined to the game's name; map 104 is
    // looked up as "104.t" with no game name at all.
    EXPECT_EQ(builder::map_lump_name(game, 7, 't'), "game.t07");
    EXPECT_EQ(built.block(built.lump("t05"))[0], 2);
    EXPECT_EQ(built.block(built.file("104.t"))[0], 4);
    for (char kind : {'p', 'e', 'l', 'n', 'd'}) {
        EXPECT_TRUE(fs::exists(built.file(std::string("104.") + kind))) << kind;
    }
    EXPECT_EQ(built.block(built.lump("gen"))[0], 104);
}

TEST(Builder, TextBoxRecordBytes) {
    GameSource game;
    game.text_boxes.resize(2);
    builder::TextBox& box = game.text_boxes[1];
    box.lines[0] = "Hello, ${H0}!";
    box.lines[7] = std::string(38, 'z');
    // No two values are alike, so a swapped pair of fields cannot pass. The negative ones test the
    // sign, and -500 needs both bytes of its word.
    const std::int32_t conditions[21] = {-1, 2,   3,  4,    -5, 6,  7,  8,   -9, 10, 11,
                                         12, -13, 14, -500, 16, 17, 18, -19, 20, -21};
    // The order of these pointers is the order of the words in the record: entry c is compared
    // with the word at byte 305 + 2 * c. Moving an entry changes what the test expects.
    std::int32_t* fields[21] = {&box.instead_tag,
                                &box.instead_box,
                                &box.settag_tag,
                                &box.settag_1,
                                &box.settag_2,
                                &box.battle_tag,
                                &box.battle_formation,
                                &box.shop_tag,
                                &box.shop,
                                &box.hero_tag,
                                &box.hero_add,
                                &box.next_tag,
                                &box.next_box,
                                &box.money_tag,
                                &box.money,
                                &box.door_tag,
                                &box.door,
                                &box.item_tag,
                                &box.item,
                                &box.hero_swap,
                                &box.hero_lock};
    for (int c = 0; c < 21; ++c) *fields[c] = conditions[c];
    box.has_choices = true;
    box.solid = true;
    box.restore_music = true;
    box.choices = {"Yes", "No thanks"};
    box.choice_tags = {30, -31};
    box.vertical_position = 2;
    box.shrink = 1;
    box.text_colour = 14;
    box.box_style = 3;
    box.backdrop = 2;
    box.music = 5;
    Built built(game);
    EXPECT_EQ(built.block(built.lump("gen"))[39], 1);
    const auto r = built.record("say", 400, 1);
    auto chars = [&](std::size_t offset, std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(byte_of(r, offset + i));
        return s;
    };
    EXPECT_EQ(chars(0, 38), "Hello, ${H0}!" + std::string(25, ' '));
    EXPECT_EQ(chars(38, 38), std::string(38, ' '));
    EXPECT_EQ(chars(266, 38), std::string(38, 'z'));
    for (std::size_t c = 0; c < 21; ++c) {
        // These words start at odd bytes and so straddle the words of the buffer; they have to be
        // put together from two bytes. For c = 4 the bytes at 313 and 314 are 0xFB and 0xFF, and
        // the cast turns 0xFFFB into -5.
        const auto word =
            static_cast<std::int16_t>(byte_of(r, 305 + 2 * c) | byte_of(r, 306 + 2 * c) << 8);
        EXPECT_EQ(word, conditions[c]) << "conditional word " << c;
    }
    // The three flags set above share one byte, which must come to 13.
    EXPECT_EQ(byte_of(r, 348), 1 | 4 | 8);
    // Choice texts are padded with zero bytes, unlike the lines, which get spaces. Each has 15
    // bytes followed by its tag, and the choices are 18 bytes apart: the texts start at 349 and
    // 367, the tags at 364 and 382, which are words 182 and 191.
    EXPECT_EQ(chars(349, 15), std::string("Yes") + std::string(12, '\0'));
    EXPECT_EQ(chars(367, 9), "No thanks");
    expect_words(r, {{"choice 0 tag", 182, 30},
                     {"choice 1 tag", 191, -31},
                     {"vertical position", 193, 2},
                     {"shrink", 194, 1},
                     {"text colour", 195, 14},
                     {"box style", 196, 3},
                     {"backdrop", 197, 2},
                     {"music", 198, 5},
                     {"unused", 199, 0}});
    EXPECT_EQ(byte_of(built.record("say", 400, 0), 348), 0);
}

TEST(Builder, ItemRecords) {
    GameSource game;
    game.items.resize(2);
    builder::Item& item = game.items[1];
    item.name = "Potion";
    item.description = "Heals 20 HP";
    item.teaches = 4;
    item.use = -7;
    item.consumption = 1;
    item.tags = {10, 11, 12, 13};
    // Raw words reach parts of the record with no named field here; 99 is the last word of a
    // 200-byte record.
    item.words = {{54, 5}, {99, -1}};
    Built built(game);
    const auto r = built.record("itm", 200, 1);
    // The name has its count in word 0 and the description in word 9, each followed by one word
    // per character.
    EXPECT_EQ(word_text(r, 0), "Potion");
    EXPECT_EQ(word_text(r, 9), "Heals 20 HP");
    expect_words(r, {{"teaches", 50, 4},
                     {"use", 51, -7},
                     {"consumption", 73, 1},
                     {"tag have", 74, 10},
                     {"tag inventory", 75, 11},
                     {"tag equipped", 76, 12},
                     {"tag active", 77, 13},
                     {"bonus", 54, 5},
                     {"last word", 99, -1},
                     {"unused", 48, 0}});
    // The blank item 0 still takes its 200 bytes, so the file holds two full records.
    EXPECT_EQ(test::read_file(built.lump("itm")).size(), 400u);
}

TEST(Builder, HeroRecords) {
    GameSource game;
    builder::HeroDefinition& hero = game.heroes[0];
    hero.name = "Mara";
    hero.battle_picture = 1;
    hero.battle_palette = 2;
    hero.walk_picture = 3;
    hero.walk_palette = 4;
    hero.starting_level = -1;
    hero.default_weapon = 6;
    // Each stat has a pair of values, for level 0 and level 99, stored side by side from word 23.
    // The hits pair is at 45 and 46, so it is the twelfth pair.
    hero.stat(builder::Stat::hp) = {30, 450};
    hero.stat(builder::Stat::hits) = {1, 3};
    hero.spell_lists[2].name = "Magic";
    hero.spell_lists[2].kind = 1;
    hero.spell_lists[2].spells[5] = {.attack = 8, .level = 3};
    hero.bits = {1, 0, 3};
    hero.tags = {40, 41, 42, 43};
    hero.name_limit = 8;
    Built built(game);
    const auto r = built.record("dt0", 636, 0);
    EXPECT_EQ(word_text(r, 0), "Mara");
    // List names take 11 words each, a count and up to ten characters, starting at word 243; list
    // 2 is 22 words on.
    EXPECT_EQ(word_text(r, 243 + 22), "Magic");
    // Spells start at word 47, two words each for attack and level. A list of 24 takes 48 words,
    // so spell 5 of list 2 is at 47 + 96 + 10 = 153, with its level in the next word.
    expect_words(
        r, {{"battle picture", 17, 1}, {"battle palette", 18, 2},  {"walk picture", 19, 3},
            {"walk palette", 20, 4},   {"level", 21, -1},          {"weapon", 22, 6},
            {"hp at 0", 23, 30},       {"hp at 99", 24, 450},      {"hits at 0", 45, 1},
            {"hits at 99", 46, 3},     {"spell", 47 + 96 + 10, 8}, {"spell level", 48 + 96 + 10, 3},
            {"bits 0", 240, 1},        {"bits 32", 242, 3},        {"list 0 name length", 243, 0},
            {"list 2 kind", 290, 1},   {"tag joined", 292, 40},    {"tag active", 295, 43},
            {"name limit", 296, 8},    {"unused", 317, 0}});
}

TEST(Builder, GlobalTextsRunOnAndDefaultsFillTheGaps) {
    GameSource game;
    // Entries are 11 bytes apart. The caption for entry 2 has 19 characters, so with its length
    // byte it covers bytes 22 to 41 and runs over the slot of entry 3, which begins at 33.
    game.global_texts = {{2, "A very long caption"}, {40, "Leave"}, {104, "Who?"}};
    Built built(game);
    const std::string stt = built.bytes("stt");
    // The highest entry given is 104, so the file has 105 slots.
    EXPECT_EQ(stt.size(), 105u * 11);
    // The literal is split after the length byte because a hex escape takes in as many hex digits
    // as follow, and the A of the text would become part of it.
    EXPECT_EQ(stt.substr(22, 20),
              "\x13"
              "A very long caption");
    EXPECT_EQ(stt.substr(440, 6), "\x05Leave");
    EXPECT_EQ(stt.substr(385, 5),
              "\x04"
              "DONE");        // a default in a gap
    EXPECT_EQ(stt[33], 'g');  // entry 3 lies inside entry 2's long text: no default there
    EXPECT_EQ(stt.substr(0, 3), "\x02HP");
    EXPECT_EQ(stt.substr(104 * 11, 5), "\x04Who?");

    // Now entry 3 has a text of its own. A default may give way to a long neighbour, but a text
    // that was asked for may not, so the build must fail.
    game.global_texts = {{2, "A very long caption"}, {3, "x"}};
    EXPECT_THAT([&] { builder::build_lumps(game); },
                testing::ThrowsMessage<builder::BuildError>(
                    HasSubstr("global text 2 is too long: it runs into entry 3")));
}

TEST(Builder, TagNamesFormationSetsAndBrowserTitle) {
    GameSource game;
    game.tag_names = {{2, "well_quest"}, {5, "done"}};
    game.formation_sets.resize(2);
    game.formation_sets[1].frequency = 20;
    game.formation_sets[1].formations[0] = 3;
    game.formation_sets[1].formations[19] = 1;
    game.browse = builder::BrowseInfo{"The Dry Well", "A short visit"};
    Built built(game);
    // A tag's record number is its own number. Tag 3 was given no name and has an empty record,
    // which keeps tag 5 at its place; the highest tag decides the size, six records of 42 bytes.
    EXPECT_EQ(word_text(built.record("tmn", 42, 2), 0), "well_quest");
    EXPECT_EQ(word_text(built.record("tmn", 42, 3), 0), "");
    EXPECT_EQ(test::read_file(built.lump("tmn")).size(), 6u * 42);
    expect_words(built.record("efs", 50, 1),
                 {{"frequency", 0, 20}, {"slot 0", 1, 3}, {"slot 19", 20, 1}, {"unused", 21, 0}});
    const std::string browse = test::read_file(built.file("browse.txt"));
    // The file is two fields of 40 bytes, each a two-byte length with the low byte first and then
    // the text. The expected strings need an explicit length, because the zero byte would
    // otherwise end them.
    ASSERT_EQ(browse.size(), 80u);
    EXPECT_EQ(browse.substr(0, 14), std::string("\x0C\0The Dry Well", 14));
    EXPECT_EQ(browse.substr(40, 15), std::string("\x0D\0A short visit", 15));
}

TEST(Builder, FormationSetFrequenciesReadBackByThePlayer) {
    // The player reads only each record's first word, stepping over the rest, so a stride that
    // drifts from the record size shows in every set after the first.
    GameSource game;
    const std::int32_t frequencies[] = {7, 0, 30, 255};
    for (const auto frequency : frequencies) {
        builder::FormationSet set;
        set.frequency = frequency;
        // The filler 9 is none of the frequencies, so a read that lands on a formation slot gives
        // a value the check below rejects.
        set.formations.fill(9);
        game.formation_sets.push_back(set);
    }
    test::TempDir dir;
    const auto loaded = test::load_game(test::write_test_game(game, dir.path()));
    const auto& read = loaded->game.battle_data.formation_set_frequencies;
    // The loop covers the player's whole table: sets past the four written must read as 0.
    for (std::size_t s = 0; s < read.size(); ++s) {
        EXPECT_EQ(read[s], s < std::size(frequencies) ? frequencies[s] : 0) << "set " << s;
    }
}

TEST(Builder, ScriptsAndSongs) {
    GameSource game;
    // A source is assembled, and the number in its script line names the result, "3.ksx". The
    // ready-made script below is stored under its id byte for byte.
    game.script_sources = {{"intro.vsa", "script 3 intro { }\n"}};
    game.scripts = {{.id = 12, .file = std::string("\x04\x00\x00\x00\x01\x00", 6)}};
    // The song's index and format make up the file name: song 0 in MIDI format becomes
    // "song0.mid", and "MThd" is the mark a MIDI file starts with.
    game.songs[0] = {builder::Song::Format::midi, builder::short_midi_song()};
    game.songs[4] = {builder::Song::Format::bam, std::string("CBMF\0", 5)};
    Built built(game);
    EXPECT_TRUE(built.names().contains("game.ksp"));
    EXPECT_EQ(test::read_file(built.file("12.ksx")), game.scripts[0].file);
    const std::string intro = test::read_file(built.file("3.ksx"));
    ASSERT_GE(intro.size(), 4u);
    EXPECT_EQ(intro[0], 6);  // the assembler's header length
    EXPECT_EQ(test::read_file(built.file("song0.mid")).substr(0, 4), "MThd");
    EXPECT_EQ(test::read_file(built.file("song4.bam")), std::string("CBMF\0", 5));
}

TEST(Builder, DataThatDoesNotFitItsLayoutIsRefused) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // each one spoils a single thing in the game it is handed.
        void (*change)(GameSource&);
        const char* message;
    };
    // Several cases go just one past a limit: 37 definitions against 36, 301 NPCs, a 17-character
    // name against 16, a 39-character line against 38. The message text is matched in part, so it
    // need only contain the words given here.
    const Case cases[] = {
        {"NPC definitions", [](GameSource& g) { g.maps[0].npc_definitions.resize(37); },
         "map 0: 37 NPC definitions; a map holds 36"},
        {"NPCs", [](GameSource& g) { g.maps[0].npcs.resize(301); }, "301 NPCs"},
        {"doors", [](GameSource& g) { g.maps[0].doors.resize(101); }, "101 doors"},
        {"links", [](GameSource& g) { g.maps[0].door_links.resize(201); }, "201 door links"},
        {"map size", [](GameSource& g) { g.maps[0] = builder::Map(200, 161); },
         "a map holds at most 32002"},
        {"layer size", [](GameSource& g) { g.maps[0].zones.pop_back(); },
         "map 0 zones: the layer has 159 tiles"},
        {"word range", [](GameSource& g) { g.items.resize(1), g.items[0].use = 70000; },
         "item 0: 70000 at byte 102 does not fit a 16-bit word"},
        {"override place", [](GameSource& g) { g.maps[0].properties.words[20] = 1; },
         "map 0 properties: word 20 lies outside the 20-word record"},
        {"hero name", [](GameSource& g) { g.heroes[0].name = std::string(17, 'a'); },
         "hero 0: the text \"aaaaaaaaaaaaaaaaa\" is longer than 16"},
        {"box line",
         [](GameSource& g) {
             g.text_boxes.resize(1), g.text_boxes[0].lines[2] = std::string(39, 'x');
         },
         "text box 0: the text"},
        {"short name", [](GameSource& g) { g.short_name = "MyGame"; }, "short name \"MyGame\""},
        {"sprite kind",
         [](GameSource& g) {
             g.sprite_sets(builder::SpriteKind::walkabout)[0].kind = builder::SpriteKind::weapon;
         },
         ".pt4 sprite set 0: the set is of another kind"},
        {"master colour", [](GameSource& g) { g.master_palette[5] = 64; },
         "master palette: colour 1 has the component 64"},
    };
    for (const auto& c : cases) {
        // A fresh default game for each case keeps one change from causing the error expected of
        // the next.
        GameSource game;
        c.change(game);
        EXPECT_THAT([&] { builder::build_lumps(game); },
                    testing::ThrowsMessage<builder::BuildError>(HasSubstr(c.message)))
            << c.what;
    }
}

TEST(Builder, LumpEditsForTestsOfBadData) {
    GameSource game;
    auto lumps = builder::build_lumps(game);
    // The lump is stored as "game.fnt", so this shows that names are matched without regard to
    // case. Removing it again must throw, whereas find_lump reports a missing name with a null
    // pointer.
    builder::remove_lump(lumps, "GAME.FNT");
    EXPECT_EQ(builder::find_lump(lumps, "game.fnt"), nullptr);
    EXPECT_THROW(builder::remove_lump(lumps, "game.fnt"), builder::BuildError);
    builder::replace_lump(lumps, "game.gen", "\xFD");
    // No lump has this name, so replace_lump adds one at the end of the list instead of failing.
    builder::replace_lump(lumps, "extra.bin", "x");
    EXPECT_EQ(builder::find_lump(lumps, "game.gen")->data, "\xFD");
    EXPECT_EQ(lumps.back().name, "extra.bin");
    builder::keep_only_lumps(lumps, {"archinym.lmp", "game.gen"});
    ASSERT_EQ(lumps.size(), 2u);
    EXPECT_EQ(lumps[0].name, "archinym.lmp");
    // Asking to keep a lump that is no longer there is an error. The list must survive it
    // unchanged, since the archive written next is expected to hold the same two lumps.
    EXPECT_THROW(builder::keep_only_lumps(lumps, {"game.mas"}), builder::BuildError);

    test::TempDir dir;
    builder::write_archive(dir / "g.rpg", lumps);
    test::unpack_game(dir / "g.rpg", dir / "work");
    EXPECT_EQ(test::names_in(dir / "work"), (std::set<std::string>{"archinym.lmp", "game.gen"}));
}

}  // namespace
}  // namespace vellum
