// The game source tree read into a game (names resolved to the numbers the game stores), its
// errors with file and line, and vellum-build run as a user runs it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "builder/build_error.h"
#include "builder/source_reader.h"
#include "data/archive.h"
#include "data/records.h"
#include "support/game_fixture.h"
#include "support/process.h"
#include "support/source_tree.h"
#include "support/temp_dir.h"

namespace vellum {
namespace {

namespace fs = std::filesystem;
using builder::GameSource;
using testing::HasSubstr;

// The start, music and script are given by name and resolved against the other files of the tree,
// while "word 60" sets a numbered word directly.
const char* const kGame = R"(# the game's settings
name: Test Quest
description: A small test
short name: quest
title screen: title
title music: theme
start: town 2,1
gold: 50
new game script: intro
options: followers, skip load menu
word 60: 1
)";

// "number: 0" makes this map 0 although house.txt comes first by name. In the legend a leading #
// is the character being defined, and only the later one on that line starts a comment. The guard
// claims one-time number 3, while the elder's "yes" leaves the choice to the reader.
const char* const kTown = R"(name: Town
number: 0
tileset: town
music: theme
edge: tile 3
show name: 20
autorun script: intro

[legend]
.  0
#  1 wall          # the edge of town
~  anim0 2 south
^  5 overhead

[tiles]
#####
#.~^#
#...#
#####

[zone legend]
m meadow

[zones]
.....
.mm..
.....
.....

[npc elder]
sprite: elder
move: wander
speed: 2
box: hello
facing: turn back
one time: yes
appear: not talked and well_quest
script: intro

[npc guard]
sprite: hero
palette: red
push: east-west
activation: step on
item: potion
one time: 3

[npcs]
elder at 1,1
guard at 3,2 facing west

[doors]
gate at 2,2

[links]
gate -> house:front if well_quest
gate -> house:1
)";

// With no number of its own, this map gets the free number 1. Its doors count from 0 in the order
// listed, so the town's links "house:front" and "house:1" lead to two different doors, 0 and 1.
const char* const kHouse = R"(name: House
[legend]
. 0
# 1 wall
[tiles]
###
#.#
###
[doors]
front at 1,1
back at 1,0
[links]
front -> town:gate
)";

// In a box the text runs up to the --- line and the settings follow it. "[sighs]" checks that a
// bracketed line within the text doesn't start a section. "thanks" asks for number 5, which leaves
// empty boxes between the ones numbered automatically and itself.
const char* const kBoxes = R"([box hello]
Welcome, ${H0}!

Will you help?
[sighs]
---
choice: Yes | set well_quest
choice: No | clear well_quest
next: thanks if well_quest
item: give potion if well_quest
door: house:back if talked
music: theme

[box thanks]
Thank you.
---
number: 5

[box potion_used]
Ahh.
---
next: script intro
box: solid
)";

// The hit points have a value for level 0 and another for level 99, but speed has one value that
// must serve for both. The second spell has no level, which is stored differently from a spell
// learned at a level.
const char* const kHeroes = R"([hero mara]
name: Mara
walkabout: hero
level: average
weapon: stick
hp: 30 450
speed: 12
spell list 1: Magic, level mp
spell 1: 3 at level 2
spell 1: 7
tag joined: well_quest
rename on join: yes
weak to: 1 3
)";

// The potion has no name key and so falls back on its heading. Its "use" refers to a text box,
// where an attack could be named instead.
const char* const kItems = R"([item stick]
name: Stick

[item potion]
description: Heals a little
use: box potion_used
consumed: yes
tag have: talked
word 54: 5
)";

// A complete small source tree; tests of errors change one file of it.
void write_tree(const fs::path& dir) {
    // The files refer to one another by name: town.txt needs the potion, the tags, the sprites and
    // the boxes, for instance. Replacing a file can therefore break references elsewhere, and a
    // test that expects an error in the replaced file relies on that error being reported first.
    test::write_files(
        dir,
        {
            {"game.txt", kGame},
            {"tags.txt", "# quest tags\nwell_quest: 10\ntalked: 11\n"},
            {"texts.txt", "35: Done\n"},
            {"items.txt", kItems},
            {"heroes.txt", kHeroes},
            {"encounters.txt", "[encounter meadow]\nfrequency: 20\nformations: 0 0 1\n"},
            {"palettes.txt", "[palette red]\ncolours: 32 33 34 35 0 0 0 0 0 0 0 0 0 0 0\n"},
            {"boxes/town.txt", kBoxes},
            {"maps/town.txt", kTown},
            {"maps/house.txt", kHouse},
            {"scripts/main.vsa", "script 1 intro { }\nscript 2 other { }\n"},
            {"songs/theme.score", "track lead 1\nlead: c4:4 d e f\n"},
            {"tilesets/town.txt", "[animation 0]\nstart: 112\nsteps: right 1, wait 4, if talked\n"},
        });
    // The images are drawn in colours taken from the master palette, so that each pixel can be
    // turned back into a colour number that the tests know.
    const auto master = builder::default_master_palette();
    const auto colour = [&](int i) { return test::master_colour(master, i); };
    test::write_png(dir / "pictures/title.png", 320, 200, [&](int, int) { return colour(18); });
    // Each 20 x 20 tile is filled with the colour whose number is the tile's own, 16 tiles to a
    // row. Pixel 45,25 lies in column 2 of row 1, so it has colour 16 + 2 = 18.
    test::write_png(dir / "tilesets/town.png", 320, 200,
                    [&](int x, int y) { return colour((y / 20) * 16 + x / 20); });
    // The strip holds eight frames, each 20 pixels wide. The colour changes at x = 80, where frame
    // 4 begins, so reading frames 0 and 4 shows whether the strip was cut in the right places.
    test::write_png(dir / "sprites/walkabout/hero.png", 160, 20,
                    [&](int x, int) { return colour(x < 80 ? 20 : 21); });
    // A chequerboard of one colour and transparent pixels: where x + y is odd the pixel is
    // transparent, which must come out as 0.
    test::write_png(dir / "sprites/walkabout/elder.png", 160, 20,
                    [&](int x, int y) { return (x + y) % 2 ? test::kTransparent : colour(40); });
}

TEST(SourceTree, NamesBecomeTheNumbersTheGameStores) {
    test::TempDir dir;
    write_tree(dir.path());
    const GameSource game = builder::read_source_tree(dir.path());

    EXPECT_EQ(game.short_name, "quest");
    ASSERT_TRUE(game.browse);
    EXPECT_EQ(game.browse->title, "Test Quest");
    const auto& g = game.general;
    // Music is stored as the song's number plus 1. The theme is song 0 here, so the value is 1.
    EXPECT_EQ(g.title_music, 1);
    EXPECT_EQ(g.start_map, 0);
    EXPECT_EQ(g.start_x, 2);
    EXPECT_EQ(g.start_y, 1);
    EXPECT_EQ(g.starting_gold, 50);
    EXPECT_EQ(g.new_game_script, 1);
    // Each of the two options in game.txt sets one bit of a single word.
    EXPECT_EQ(g.options, (1 << 1) | (1 << 12));
    EXPECT_EQ(g.words, (builder::WordOverrides{{60, 1}}));
    EXPECT_EQ(game.tag_names, (std::map<int, std::string>{{10, "well_quest"}, {11, "talked"}}));
    EXPECT_EQ(game.global_texts, (std::map<int, std::string>{{35, "Done"}}));

    // Palettes: the named one first, then each sprite's own (sprites in name order).
    ASSERT_EQ(game.palettes.size(), 3u);
    EXPECT_EQ(game.palettes[0][1], 32);
    EXPECT_EQ(game.palettes[1][1], 40);  // elder
    EXPECT_EQ(game.palettes[2][1], 20);  // hero
    const auto& walk = game.sprite_sets(builder::SpriteKind::walkabout);
    ASSERT_EQ(walk.size(), 2u);
    // Pixels hold positions in the sprite's own palette and not master colours: the hero's colours
    // 20 and 21 become 1 and 2, with 0 kept for transparent.
    EXPECT_EQ(walk[1].pixel(0, 0, 0), 1);
    EXPECT_EQ(walk[1].pixel(4, 0, 0), 2);
    EXPECT_EQ(walk[0].pixel(0, 1, 0), 0);  // transparent
    ASSERT_EQ(game.pictures.size(), 1u);
    EXPECT_EQ(game.pictures[0].at(5, 5), 18);
    ASSERT_EQ(game.tilesets.size(), 1u);
    EXPECT_EQ(game.tilesets[0].picture.at(45, 25), 18);
    const auto& anim = game.tilesets[0].animations[0];
    EXPECT_EQ(anim.start_offset, 112);
    // The three steps become codes with operands at the same positions: "right 1" is 3 with 1,
    // "wait 4" is 5 with 4, and "if talked" is 6 with the tag number 11. The array entries not
    // listed are zero, so the six unused steps are checked as well.
    EXPECT_EQ(anim.codes, (std::array<std::int32_t, 9>{3, 5, 6}));
    EXPECT_EQ(anim.operands, (std::array<std::int32_t, 9>{1, 4, 11}));
    ASSERT_EQ(game.songs.size(), 1u);
    // A score is turned into a standard MIDI file, which begins with these four characters.
    EXPECT_EQ(game.songs.at(0).bytes.substr(0, 4), "MThd");
    ASSERT_EQ(game.scripts.size(), 2u);
    EXPECT_EQ(game.scripts[1].id, 2);

    ASSERT_EQ(game.items.size(), 2u);
    const builder::Item& potion = game.items[1];
    EXPECT_EQ(potion.name, "potion");
    EXPECT_EQ(potion.description, "Heals a little");
    // A text box is stored as its negated number, so box 2 gives -2. That keeps it apart from an
    // attack, which is stored as a positive number.
    EXPECT_EQ(potion.use, -2);
    EXPECT_EQ(potion.consumption, 1);
    EXPECT_EQ(potion.tags[0], 11);
    EXPECT_EQ(potion.words, (builder::WordOverrides{{54, 5}}));

    ASSERT_EQ(game.heroes.size(), 1u);
    const builder::HeroDefinition& mara = game.heroes[0];
    // Sprites are numbered in name order, elder 0 and hero 1. The hero named no palette and gets
    // the sprite's own, which is 2 because "red" is 0 and the elder's is 1.
    EXPECT_EQ(mara.walk_picture, 1);
    EXPECT_EQ(mara.walk_palette, 2);
    // The word "average" is stored as -1, a value that can't be mistaken for a level.
    EXPECT_EQ(mara.starting_level, -1);
    // The weapon is the item's index counted from 0, unlike the item of a text box or an NPC,
    // which is one higher.
    EXPECT_EQ(mara.default_weapon, 0);
    EXPECT_EQ(mara.stats[0].level_0, 30);
    EXPECT_EQ(mara.stats[0].level_99, 450);
    EXPECT_EQ(mara.stats[8].level_0, 12);
    EXPECT_EQ(mara.stats[8].level_99, 12);
    EXPECT_EQ(mara.stats[1].level_99, 0);  // not given
    EXPECT_EQ(mara.spell_lists[0].name, "Magic");
    EXPECT_EQ(mara.spell_lists[0].kind, 1);
    // Attack and level are both stored one higher than written: attack 3 at level 2 becomes 4 and
    // 3. That leaves level 0 to mark a spell for which no level was given.
    EXPECT_EQ(mara.spell_lists[0].spells[0].attack, 4);
    EXPECT_EQ(mara.spell_lists[0].spells[0].level, 3);
    EXPECT_EQ(mara.spell_lists[0].spells[1].level, 0);
    EXPECT_EQ(mara.tags[0], 10);
    // "weak to: 1 3" sets bits 1 and 3 of the first word, and "rename on join" sets bit 8 of the
    // second.
    EXPECT_EQ(mara.bits, (std::array<std::int32_t, 3>{(1 << 1) | (1 << 3), 1 << 8, 0}));

    ASSERT_EQ(game.formation_sets.size(), 1u);
    EXPECT_EQ(game.formation_sets[0].frequency, 20);
    // Formations are stored one higher than written as well, so the third entry, 1, becomes 2.
    EXPECT_EQ(game.formation_sets[0].formations[2], 2);

    // Boxes: hello 1 (0 stays empty), potion_used 2, thanks 5 as asked.
    ASSERT_EQ(game.text_boxes.size(), 6u);
    const builder::TextBox& hello = game.text_boxes[1];
    EXPECT_EQ(hello.lines[0], "Welcome, ${H0}!");
    EXPECT_EQ(hello.lines[1], "");
    EXPECT_EQ(hello.lines[2], "Will you help?");
    EXPECT_EQ(hello.lines[3], "[sighs]");  // not a section
    EXPECT_TRUE(hello.has_choices);
    EXPECT_EQ(hello.choices[1], "No");
    // Setting a tag is stored as its number and clearing it as the negative: "set well_quest" is
    // 10 and "clear well_quest" is -10.
    EXPECT_EQ(hello.choice_tags, (std::array<std::int32_t, 2>{10, -10}));
    EXPECT_EQ(hello.next_tag, 10);
    EXPECT_EQ(hello.next_box, 5);
    EXPECT_EQ(hello.item_tag, 10);
    // The potion is item 1, stored as 2. The door two lines further down is stored without an
    // offset, as door 1 of the house.
    EXPECT_EQ(hello.item, 2);
    EXPECT_EQ(hello.door_tag, 11);
    EXPECT_EQ(hello.door, 1);
    EXPECT_EQ(hello.music, 1);
    // Following a box with a script stores the script's negated number, so script 1 gives -1. The
    // -1 in the tag is the form that "next" takes when it has no condition.
    EXPECT_EQ(game.text_boxes[2].next_box, -1);
    EXPECT_EQ(game.text_boxes[2].next_tag, -1);
    EXPECT_TRUE(game.text_boxes[2].solid);
    EXPECT_EQ(game.text_boxes[5].lines[0], "Thank you.");

    ASSERT_EQ(game.maps.size(), 2u);
    builder::Map town = game.maps[0];
    EXPECT_EQ(town.name, "Town");
    EXPECT_EQ(town.width, 5);
    EXPECT_EQ(town.height, 4);
    // Animated tiles are numbered behind the 160 tiles of the picture, so "anim0 2" becomes 160 +
    // 2 = 162.
    EXPECT_EQ(town.tile(2, 1), 162);
    EXPECT_EQ(town.pass(2, 1), builder::kWallSouth);
    EXPECT_EQ(town.pass(3, 1), builder::kOverhead);
    // The word "wall" alone closes all the sides, whereas "south" at 2,1 closes only one.
    EXPECT_EQ(town.pass(0, 0), builder::kWalls);
    // Zones are numbered from 1 in legend order. A dot leaves the tile in zone 0, outside any
    // zone.
    EXPECT_EQ(town.zone(1, 1), 1);
    EXPECT_EQ(town.zone(3, 1), 0);
    const auto& p = town.properties;
    EXPECT_EQ(p.music, 1);
    EXPECT_EQ(p.edge_mode, 2);
    EXPECT_EQ(p.edge_tile, 3);
    EXPECT_EQ(p.name_ticks, 20);
    EXPECT_EQ(p.autorun_script, 1);
    ASSERT_EQ(town.npc_definitions.size(), 2u);
    const auto& elder = town.npc_definitions[0];
    EXPECT_EQ(elder.picture, 0);
    // The elder names no palette and so gets the one made for the sprite. The guard asks for "red"
    // and must get 0 even though the hero sprite has a palette of its own.
    EXPECT_EQ(elder.palette, 1);
    EXPECT_EQ(elder.move_type, 1);
    EXPECT_EQ(elder.speed, 2);
    EXPECT_EQ(elder.text_box, 1);
    EXPECT_EQ(elder.facing, 1);
    EXPECT_EQ(elder.one_time, 1);  // 3 is taken by the guard
    // The two conditions joined by "and" fill two words in the order written. "not talked" is the
    // negated tag, -11.
    EXPECT_EQ(elder.appear_tag_1, -11);
    EXPECT_EQ(elder.appear_tag_2, 10);
    EXPECT_EQ(elder.script, 1);
    const auto& guard = town.npc_definitions[1];
    EXPECT_EQ(guard.picture, 1);
    EXPECT_EQ(guard.palette, 0);
    EXPECT_EQ(guard.push_type, 3);
    EXPECT_EQ(guard.activation, 2);
    EXPECT_EQ(guard.item, 2);
    EXPECT_EQ(guard.one_time, 3);
    ASSERT_EQ(town.npcs.size(), 2u);
    EXPECT_EQ(town.npcs[1].x, 3);
    EXPECT_EQ(town.npcs[1].y, 2);
    EXPECT_EQ(town.npcs[1].definition, 1);
    EXPECT_EQ(town.npcs[1].dir, 3);
    // The elder's placement gives no direction, which comes out as 2; the guard's "facing west" is
    // 3.
    EXPECT_EQ(town.npcs[0].dir, 2);
    ASSERT_EQ(town.doors.size(), 1u);
    EXPECT_EQ(town.doors[0].x, 2);
    ASSERT_EQ(town.door_links.size(), 2u);
    EXPECT_EQ(town.door_links[0].to_map, 1);
    EXPECT_EQ(town.door_links[0].to_door, 0);
    EXPECT_EQ(town.door_links[0].tag_1, 10);
    // This link names its door by number, "house:1", and gets the same index that the name "back"
    // would give. With no condition its tag is 0, not the -1 used for the next box.
    EXPECT_EQ(town.door_links[1].to_door, 1);
    EXPECT_EQ(town.door_links[1].tag_1, 0);
    EXPECT_EQ(game.maps[1].door_links[0].to_map, 0);

    // A game that reads correctly must also be accepted by the step that turns it into lumps, so a
    // value out of range for storage would show up here.
    EXPECT_NO_THROW(builder::build_lumps(game));
}

// Each symbol against the field that stores the same thing, so that a symbol is the number
// commands take even where the game stores another (a map's music and an NPC's item are + 1).
TEST(SourceTree, ScriptsNameEverythingByTheNumberCommandsTake) {
    test::TempDir dir;
    write_tree(dir.path());
    // The order matters: the script is written in this order, and statement i of the compiled file
    // is later compared with names[i].
    const std::vector<std::string> names = {
        "tag.talked",   "song.theme",     "picture.title",
        "tileset.town", "palette.red",    "sprite.walkabout.hero",
        "item.potion",  "hero.mara",      "box.thanks",
        "map.house",    "npc.town.guard", "door.house.back"};
    // Each name stands alone as a statement, so the compiled script holds the plain value of each
    // symbol with no command around it.
    std::string script = "script 3 names {\n";
    for (const auto& name : names) script += "    " + name + "\n";
    // The extra song sorts before "theme" and moves it from 0 to 1. The stored music is then 2 and
    // the symbol 1, so mixing up the two numberings can't go unnoticed.
    test::write_files(dir.path(), {{"scripts/names.vsa", script + "}\n"},
                                   {"songs/a_intro.score", "track lead 1\nlead: c4:4\n"}});
    const GameSource game = builder::read_source_tree(dir.path());

    const builder::Map& town = game.maps.at(0);
    const auto& guard = town.npc_definitions.at(1);
    const builder::TextBox& hello = game.text_boxes.at(1);
    // The expected values are read from the game instead of being written out, which ties each
    // symbol to the field that refers to the same thing. Fields that store one more than the
    // number have 1 taken off.
    const std::map<std::string, std::int32_t> stored = {
        {"tag.talked", game.items.at(1).tags[0]},
        {"song.theme", town.properties.music - 1},
        {"picture.title", game.general.title_picture},
        {"tileset.town", town.properties.tileset},
        {"palette.red", guard.palette},
        {"sprite.walkabout.hero", guard.picture},
        {"item.potion", guard.item - 1},
        {"hero.mara", 0},  // the first of heroes.txt
        {"box.thanks", hello.next_box},
        {"map.house", town.door_links.at(0).to_map},
        {"npc.town.guard", town.npcs.at(1).definition},
        {"door.house.back", hello.door},
    };
    // Together with the lookup by name at the end, which throws for a missing key, equal sizes
    // ensure that no entry is left over on either side.
    ASSERT_EQ(stored.size(), names.size());
    ASSERT_EQ(game.scripts.size(), 3u);
    const std::string& file = game.scripts[2].file;
    // Behind the header and the root block's list, one number statement (1, value, 0) a name.
    const std::size_t first = 12 + 2 * names.size();
    ASSERT_EQ(file.size(), first + 6 * names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The 2 skips the statement's first word, so this is where the value starts: byte 38 for
        // the first name, 44 for the second.
        const std::size_t at = first + 6 * i + 2;
        // The value is stored low byte first. The bytes go through unsigned char because a plain
        // char may be signed, and one of 128 or more would then fill the upper bits with ones.
        const auto value = static_cast<std::int16_t>(
            static_cast<unsigned char>(file[at]) | (static_cast<unsigned char>(file[at + 1]) << 8));
        EXPECT_EQ(value, stored.at(names[i])) << names[i];
    }
    EXPECT_EQ(town.properties.music, 2) << "theme is song 1 behind a_intro";
}

TEST(SourceTree, ErrorsNameTheFileAndLine) {
    // "file" is a path within the source tree, and "message" only has to occur somewhere in the
    // error, so the folder in front of the path doesn't matter.
    struct Case {
        const char* file;
        std::string text;
        const char* message;
    };
    // A case either adds a file to the complete tree or replaces one of its files. Some errors
    // have no single line to blame and are checked by their text alone: map 3 beside maps 0 and 1
    // leaves 2 missing, and a second box "hello" clashes with one in another file.
    const Case cases[] = {
        {"maps/zz.txt", "[legend]\n. 0\n[tiles]\n...\n.Q.\n",
         "maps/zz.txt:5: unknown tile 'Q' (not in the legend)"},
        {"maps/zz.txt", "[legend]\n. 0\n[tiles]\n...\n....\n",
         "maps/zz.txt:5: the row has 4 tiles; the first row has 3"},
        {"maps/zz.txt", "colour: 3\n[legend]\n. 0\n[tiles]\n.\n",
         "maps/zz.txt:1: unknown setting \"colour\""},
        {"maps/zz.txt", "[legend]\n. 0 wal\n[tiles]\n.\n",
         "maps/zz.txt:2: unknown passability \"wal\""},
        {"maps/zz.txt", "[legend]\n. 0\n[tiles]\n.\n[npc a]\nbox: nobody\n",
         "maps/zz.txt:6: unknown text box \"nobody\""},
        {"maps/zz.txt", "[legend]\n. 0\n[tiles]\n.\n[npc a]\n[npcs]\na at 1,0\n",
         "maps/zz.txt:7: the tile 1,0 lies outside the 1 x 1 map"},
        {"maps/zz.txt", "[legend]\n. 0\n[tiles]\n.\n[doors]\nd at 0,0\n[links]\nd -> town:cellar\n",
         "maps/zz.txt:8: unknown door of map town \"cellar\""},
        {"maps/zz.txt", "number: 3\n[legend]\n. 0\n[tiles]\n.\n",
         "map numbers leave a gap: there is no map 2"},
        {"maps/zz.txt", "[legend]\n. 0\n[tiles]\n.\n[zones]\nx\n",
         "maps/zz.txt:6: unknown zone 'x'"},
        {"boxes/more.txt", "[box long]\n" + std::string(39, 'a') + "\n",
         "boxes/more.txt:2: the line"},
        {"boxes/more.txt", "[box three]\nHi\n---\nchoice: a\nchoice: b\nchoice: c\n",
         "boxes/more.txt:6: a text box has two choices or none"},
        {"boxes/more.txt", "[box odd]\n---\nnext: hello if missing\n",
         "boxes/more.txt:3: unknown tag \"missing\""},
        {"boxes/more.txt", "[box hello]\n", "there is already a text box named \"hello\""},
        {"boxes/more.txt", "[box x]\n---\nadd hero: mara if talked\nlock hero: mara\n",
         "boxes/more.txt:4: the party changes of one text box share one condition"},
        {"heroes.txt", "[hero mara]\nwalkabout: ghost\n",
         "heroes.txt:2: unknown walkabout sprite \"ghost\""},
        {"items.txt", "[item x]\nconsumed: yes\npermanent: yes\n",
         "items.txt:3: an item is consumed or permanent, not both"},
        {"items.txt", "[item x]\nname: Very long name\n", "items.txt:1: the item name"},
        {"game.txt", "start: house 7,0\n", "game.txt:1: the start 7,0 lies outside"},
        {"game.txt", "options: fast\n", "game.txt:1: unknown option \"fast\""},
        {"tags.txt", "a: 10\nb: 10\n", "tags.txt:2: tag 10 is already named \"a\""},
        {"scripts/bad.vsa", "script 9 { \n", "scripts/bad.vsa:"},
        {"scripts/bad.vsa", "script 9 {\n show_text_box(box.helo) }\n",
         "scripts/bad.vsa:2: unknown name 'box.helo' (did you mean 'box.hello'?)"},
        {"scripts/bad.vsa", "script 9 { walk_npc(npc.house.guard, 0, 1) }\n",
         "scripts/bad.vsa:1: unknown name 'npc.house.guard' (did you mean 'npc.town.guard'?)"},
        {"pictures/notes.txt", "", "pictures/notes.txt: not a .png file"},
        {"tilesets/town.txt", "[animation 2]\n", "tilesets/town.txt:1: expected [animation 0]"},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps a file added by one case, such as maps/zz.txt, from
        // causing errors in the next.
        test::TempDir dir;
        write_tree(dir.path());
        // This must come after write_tree, which would otherwise put the original text back over a
        // replaced file.
        test::write_files(dir.path(), {{c.file, c.text}});
        // The matcher needs something to call, hence the lambda. It fails if nothing is thrown or
        // if the exception is of another type, and the loop goes on to the next case either way.
        EXPECT_THAT([&] { builder::read_source_tree(dir.path()); },
                    testing::ThrowsMessage<builder::BuildError>(HasSubstr(c.message)))
            << c.file << ": " << c.text;
    }
}

TEST(SourceTree, ImagesThatDoNotFitTheirFormatNameTheirFile) {
    test::TempDir dir;
    write_tree(dir.path());
    // The size is the same as that of the title picture in the normal tree, so the colour is the
    // only thing left to reject.
    test::write_png(dir / "pictures/title.png", 320, 200, [](int, int) {
        return test::Rgba{252, 4, 252, 255};
    });  // not in the palette
    EXPECT_THAT([&] { builder::read_source_tree(dir.path()); },
                testing::ThrowsMessage<builder::BuildError>(HasSubstr("pictures/title.png")));
}

// Runs the real program in a process of its own, so the tests see its exit status and its error
// output as a user would.
test::ProcessResult build(const std::vector<std::string>& args) {
    return test::run_process(test::vellum_build_binary(), args);
}

TEST(BuildTool, BuildsTheTreeIntoAnArchiveThePlayerUnpacks) {
    test::TempDir dir;
    // The source goes into a subfolder so that the archive and the unpacked files are kept out of
    // the tree being read.
    write_tree(dir / "src");
    const fs::path rpg = dir / "quest.rpg";
    const auto result = build({(dir / "src").string(), rpg.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    test::unpack_game(rpg, dir / "work");
    const auto names = test::names_in(dir / "work");
    // The lump names show where the numbers and the short name end up: "quest" comes from
    // game.txt, t00 and t01 are the two maps, 1.ksx and 2.ksx are the scripts by id, and song0.mid
    // is the theme.
    for (const char* name :
         {"archinym.lmp", "quest.gen", "quest.t00", "quest.t01", "quest.say", "quest.ksp", "1.ksx",
          "2.ksx", "song0.mid", "browse.txt", "quest.tmn"}) {
        EXPECT_TRUE(names.contains(name)) << name;
    }
    // Word 104 is the highest one checked, so the buffer needs at least 105 words.
    data::WordBuffer gen(105, 0);
    data::load_block_file(dir / "work/quest.gen", gen, "missing");
    EXPECT_EQ(gen[104], 0);
    EXPECT_EQ(gen[102], 2);
    EXPECT_EQ(gen[39], 5);
}

TEST(BuildTool, FontPngBecomesTheFontLump) {
    test::TempDir dir;
    write_tree(dir / "src");
    // Character c's column 0 draws the bits of c and column 1 those of 255 - c, so each cell
    // lands in word 4c as c | (255 - c) << 8; the other columns are black, background.
    test::write_png(dir / "src/font.png", 128, 128, [](int x, int y) {
        // The image is 16 x 16 cells of 8 x 8 pixels. Pixel 9,10 falls in row 1, column 1 of the
        // cells, which is character 17, and within it at column 1, row 2.
        const int c = (y / 8) * 16 + x / 8;
        const int column = x % 8, row = y % 8;
        const int bits = column == 0 ? c : column == 1 ? 255 - c : 0;
        // Row 0 is the lowest bit. For character 17, column 1 draws 255 - 17 = 238, whose bit 2 is
        // set, so the pixel at row 2 is white.
        return (bits >> row & 1) ? test::Rgba{255, 255, 255, 255} : test::Rgba{0, 0, 0, 255};
    });
    const fs::path rpg = dir / "quest.rpg";
    const auto result = build({(dir / "src").string(), rpg.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    test::unpack_game(rpg, dir / "work");
    // The filler 12345 matches none of the zeros expected below, so a word that the lump didn't
    // supply can't pass for an empty column.
    data::WordBuffer font(1024, 12345);
    data::load_block_file(dir / "work/quest.fnt", font, "missing");
    for (int c = 0; c < 256; ++c) {
        // Words are signed, and for characters below 128 the upper byte has its top bit set, so
        // the expected value must wrap in the same way: character 65 gives 65 + 190 * 256 = 48705,
        // which is stored as -16831.
        EXPECT_EQ(font[4 * c], static_cast<std::int16_t>(c | (255 - c) << 8)) << c;
        // Each word covers two columns, so these three hold the six columns that were left black.
        for (int i = 1; i < 4; ++i) EXPECT_EQ(font[4 * c + i], 0) << c << " " << i;
    }
}

TEST(BuildTool, ReportsErrorsAndWritesNothing) {
    test::TempDir dir;
    write_tree(dir / "src");
    test::write_files(dir / "src", {{"maps/zz.txt", "[legend]\n. 0\n[tiles]\n.Q\n"}});
    const fs::path rpg = dir / "quest.rpg";
    auto result = build({(dir / "src").string(), rpg.string()});
    EXPECT_EQ(result.status, 1);
    // The whole output is compared, not just a part: the program's name, the source folder as it
    // was given, file, line and message, then a single newline with nothing after it.
    EXPECT_EQ(result.err, "vellum-build: " + (dir / "src").string() +
                              "/maps/zz.txt:4: unknown tile 'Q' (not in the legend)\n");
    // A failed build must not leave an archive behind, not even a partial one.
    EXPECT_FALSE(fs::exists(rpg));

    // A missing source folder ends with status 1, like a mistake in the source. Status 2 is what a
    // call without arguments returns, along with the usage text.
    result = build({(dir / "nowhere").string(), rpg.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr("no such source folder"));
    result = build({});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr("usage: vellum-build SOURCE_DIR OUT.rpg"));
}

}  // namespace
}  // namespace vellum
