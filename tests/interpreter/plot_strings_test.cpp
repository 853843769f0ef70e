// Plot strings: the commands that edit, compare and place them, the ones that fill them from game
// data, and their drawing over the map.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "display/pages.h"
#include "game/game.h"
#include "game/script_globals.h"
#include "interpreter/commands.h"
#include "party/party.h"
#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "support/quiet_platform.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"
#include "walkabout/drawing.h"

namespace vellum::interpreter {

using namespace script;

namespace {

// Differs from the results that the tables expect of commands, so finding it afterwards means that
// the command gave none.
constexpr std::int32_t kUntouched = 777;

// A game with nothing loaded, which is enough for commands that work on the strings themselves.
// The ones that read game data are tested on NamedGame further down.
struct Strings {
    test::QuietPlatform platform;
    game::Game game{platform};

    PlotString& string(int n) { return game.globals.plot_strings[static_cast<std::size_t>(n)]; }
    // Runs the command with a0.. as given; the result is script_value, kUntouched if unset.
    std::int32_t run(std::int32_t number, std::vector<std::int32_t> args) {
        // Arguments past the given ones keep their former values; in a fresh Strings nothing has
        // run before.
        for (std::size_t i = 0; i < args.size(); ++i) game.script.args[i] = args[i];
        game.script.script_value = kUntouched;
        EXPECT_TRUE(run_plot_string_command(game, number)) << number;
        return game.script.script_value;
    }
};

TEST(PlotStringCommands, EditAppendAndCompare) {
    // The lengths stand on either side of the limit of 40: one character still fits after 39 and
    // none after 40.
    const std::string s39(39, 'x');
    const std::string s40(40, 'x');
    const std::string s30(30, 'y');
    // Strings 3 and 7 are the ones the commands work on. The second is checked as well, because a
    // command may read it but must not change it.
    struct Case {
        const char* what;
        std::string n_text;  // string 3 before
        std::string m_text;  // string 7 before
        std::int32_t number;
        std::vector<std::int32_t> args;
        std::string n_after;
        std::int32_t result;  // kUntouched: the command gives none
    };
    // Appending gives the number of characters lost: 38 characters plus "12345" keep "12" and
    // report 3. Copying has no such limit, and its source here is 41 characters long. Positions
    // count from 1, so 0 and length + 1 are ignored. Comparing gives -1 for equal, and 0 for
    // different or for a string number out of range. Code 200 has to be read as unsigned, since a
    // signed char would give -56.
    const std::vector<Case> cases = {
        {"append a character", "abc", "", 212, {3, 65}, "abcA", 0},
        {"append up to 40 loses nothing", s39, "", 212, {3, 65}, s39 + "A", 0},
        {"append past 40 loses the character", s40, "", 212, {3, 65}, s40, 1},
        {"append a code outside 0..255", "abc", "", 212, {3, 256}, "abc", 0},
        {"append a negative number", "x", "", 213, {3, -25}, "x-25", 0},
        {"append a number, cut",
         std::string(38, 'x'),
         "",
         213,
         {3, 12345},
         std::string(38, 'x') + "12",
         3},
        {"append another string", "abc", "def", 215, {3, 7}, "abcdef", 0},
        {"append another string, cut", s30, s30, 215, {3, 7}, s30 + std::string(10, 'y'), 20},
        {"append a string to itself", "ab", "", 215, {3, 3}, "abab", 0},
        {"append string 32", "abc", "", 215, {3, 32}, "abc", 0},
        {"copy",
         "abc",
         "longer than forty characters, kept whole!",
         214,
         {3, 7},
         "longer than forty characters, kept whole!",
         kUntouched},
        {"copy from string -1", "abc", "", 214, {3, -1}, "abc", kUntouched},
        {"clear", "abc", "", 211, {3}, "", kUntouched},
        {"length", "hello", "", 216, {3}, "hello", 5},
        {"delete the first", "abc", "", 217, {3, 1}, "bc", kUntouched},
        {"delete the last", "abc", "", 217, {3, 3}, "ab", kUntouched},
        {"delete position 0", "abc", "", 217, {3, 0}, "abc", kUntouched},
        {"delete past the end", "abc", "", 217, {3, 4}, "abc", kUntouched},
        {"replace", "abc", "", 218, {3, 2, 90}, "aZc", kUntouched},
        {"replace past the end", "abc", "", 218, {3, 4, 90}, "abc", kUntouched},
        {"replace with code 300", "abc", "", 218, {3, 2, 300}, "abc", kUntouched},
        {"character code", "abc", "", 219, {3, 2}, "abc", 98},
        {"character code above 127", "a\xC8", "", 219, {3, 2}, "a\xC8", 200},
        {"character at position 0", "abc", "", 219, {3, 0}, "abc", kUntouched},
        {"equal strings", "abc", "abc", 229, {3, 7}, "abc", -1},
        {"different strings", "abc", "abd", 229, {3, 7}, "abc", 0},
        {"empty strings are equal", "", "", 229, {3, 7}, "", -1},
        {"compare with string 32", "", "", 229, {3, 32}, "", 0},
    };
    for (const auto& c : cases) {
        // A fresh game for each case, so no text or result carries over.
        Strings s;
        s.string(3).text = c.n_text;
        s.string(7).text = c.m_text;
        EXPECT_EQ(s.run(c.number, c.args), c.result) << c.what;
        EXPECT_EQ(s.string(3).text, c.n_after) << c.what;
        EXPECT_EQ(s.string(7).text, c.m_text) << c.what;
    }
}

TEST(PlotStringCommands, StringOutsideTheThirtyTwoIsIgnored) {
    struct Case {
        std::int32_t number;
        std::int32_t n;
        std::int32_t result;
    };
    // Commands that normally give a result give 0 for a string that does not exist; the others
    // leave script_value alone.
    const std::vector<Case> cases = {
        {216, 32, 0},          {212, -1, 0},          {213, 32, 0},          {229, 40, 0},
        {224, 32, 0},          {222, -5, 0},          {204, 32, 0},          {209, -1, 0},
        {217, 32, kUntouched}, {220, 32, kUntouched}, {211, -1, kUntouched}, {210, 32, kUntouched},
    };
    for (const auto& c : cases) {
        Strings s;
        // All strings get a text, so a command that wrapped or clamped the number and changed a
        // text would be noticed whichever string it hit.
        for (auto& p : s.game.globals.plot_strings) p.text = "keep";
        // The further arguments 1 and 2 are usable values, which leaves the string number as the
        // only thing to refuse.
        EXPECT_EQ(s.run(c.number, {c.n, 1, 2}), c.result) << c.number;
        for (const auto& p : s.game.globals.plot_strings) EXPECT_EQ(p.text, "keep") << c.number;
        // Guards against the placing command, 220, whose effect would not show in the texts.
        for (const auto& p : s.game.globals.plot_strings) EXPECT_EQ(p.x, 0) << c.number;
        // Likewise for command 210, which shows a string by copying it to the debug text.
        EXPECT_TRUE(s.game.walkabout.debug_text.empty()) << c.number;
    }
}

TEST(PlotStringCommands, PlaceColourAndStyle) {
    Strings s;
    // Positions may be negative, which lets a string start off the screen.
    s.run(220, {5, -12, 187});
    EXPECT_EQ(s.run(224, {5}), -12);
    EXPECT_EQ(s.run(225, {5}), 187);

    // Colours are held to 0..255, so -4 becomes 0 and 300 becomes 255.
    s.run(223, {5, -4, 300});
    EXPECT_EQ(s.string(5).foreground, 0);
    EXPECT_EQ(s.string(5).background, 255);
    s.run(223, {5, 14, 3});
    EXPECT_EQ(s.string(5).foreground, 14);
    EXPECT_EQ(s.string(5).background, 3);

    // Any value other than 0 sets the bit, here 7 and -1. Bits 0 and 15 together make 0x8001.
    s.run(221, {5, 0, 7});
    s.run(221, {5, 15, -1});
    EXPECT_EQ(s.string(5).style, 0x8001);
    EXPECT_EQ(s.run(222, {5, 15}), 1);
    EXPECT_EQ(s.run(222, {5, 1}), 0);
    // Clearing bit 0 must leave bit 15 alone.
    s.run(221, {5, 0, 0});
    EXPECT_EQ(s.string(5).style, 0x8000);
    // Bits beyond the 16 are neither set nor read.
    s.run(221, {5, 16, 1});
    s.run(221, {5, -1, 1});
    EXPECT_EQ(s.string(5).style, 0x8000);
    EXPECT_EQ(s.run(222, {5, 16}), 0);
    EXPECT_EQ(s.run(222, {5, -1}), 0);
}

TEST(PlotStringCommands, NumbersOfOtherGroupsAreNotTaken) {
    Strings s;
    // 203 and 230 lie just outside the main run of numbers, and 231 and 233 on either side of 232,
    // which does belong to the group. The function must return false so that the number can be
    // offered elsewhere.
    for (const std::int32_t number : {0, 77, 203, 230, 231, 233, -210}) {
        EXPECT_FALSE(run_plot_string_command(s.game, number)) << number;
    }
}

// A game with names of every kind the fill commands read.
struct NamedGame : test::StartedGame {
    // The source comes from a static function because the base class is built first, before this
    // object's own members exist.
    NamedGame() : StartedGame(source()) {}

    static builder::GameSource source() {
        builder::GameSource g;
        g.heroes.resize(2);
        g.heroes[0].name = "Ren";
        g.heroes[1].name = "Mara";
        builder::Item potion;
        potion.name = "Potion";
        builder::Item ether;
        ether.name = "Ether";
        g.items = {potion, ether};
        g.maps.resize(2);
        g.maps[0].name = "Meadow";
        g.maps[1].name = "Old Mill";
        g.global_texts[4] = "Gold";
        // Text 80 is the highest that command 209 accepts; 81 is refused below.
        g.global_texts[80] = "Last";
        return g;
    }

    // Attack records of 80 bytes: the name's length at word 24, its characters from word 26.
    void write_attacks(const std::vector<std::vector<std::int32_t>>& names) {
        std::string bytes;
        for (const auto& name : names) {
            std::array<std::int32_t, 40> words{};
            words[24] = static_cast<std::int32_t>(name.size());
            // A record has 40 words, which leaves room for 14 characters from word 26. The second
            // condition stops a longer name from running past the end of the array, while word 24
            // still gives its full length.
            for (std::size_t i = 0; i < name.size() && 26 + i < words.size(); ++i) {
                words[26 + i] = name[i];
            }
            for (const std::int32_t w : words) {
                // Each word is written low byte first, two bytes to a word.
                bytes += static_cast<char>(w & 0xFF);
                bytes += static_cast<char>((w >> 8) & 0xFF);
            }
        }
        test::write_file(game.game_prefix + ".dt6", bytes);
    }

    // Fills string 2 with the command; the result, and the string afterwards.
    std::pair<std::int32_t, std::string> fill(std::int32_t number, std::int32_t which) {
        auto& p = game.globals.plot_strings[2];
        // Known text put there beforehand tells a string filled with an empty name from one that
        // was not touched.
        p.text = "before";
        game.script.args[0] = 2;
        game.script.args[1] = which;
        game.script.script_value = kUntouched;
        EXPECT_TRUE(run_plot_string_command(game, number));
        return {game.script.script_value, p.text};
    }
};

std::vector<std::int32_t> codes(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(PlotStringCommands, FillFromGameData) {
    NamedGame g;
    party::add_hero(g.game, 2, 39);
    // Makes attacks 0 and 1 valid and attack 2 the first that is refused.
    g.game.general_data[34] = 1;  // the last attack
    // Attack 1 has a name longer than its 10 and a code that is no character.
    auto long_name = codes("Fireball Big");
    // Word 24 says 12, but only ten characters are read: F, 700, r, e, b, a, l, l, a space and B.
    // The code 700 is then dropped, which leaves the nine characters "Freball B". Were the bad
    // code dropped before the cut, the name would end in "Bi".
    long_name[1] = 700;
    g.write_attacks({codes("Cut"), long_name});

    using R = std::pair<std::int32_t, std::string>;
    EXPECT_EQ(g.fill(204, 0), (R{1, "Ren"}));
    // Id 2 was added in slot 39, the last slot that the command accepts.
    EXPECT_EQ(g.fill(204, 39), (R{1, "Mara"}));
    EXPECT_EQ(g.fill(204, 1), (R{1, ""}));  // an empty slot has an empty name
    EXPECT_EQ(g.fill(204, 40), (R{0, "before"}));
    EXPECT_EQ(g.fill(206, 1), (R{1, "Ether"}));
    EXPECT_EQ(g.fill(206, 200), (R{1, ""}));  // an item the game lacks
    EXPECT_EQ(g.fill(206, 256), (R{0, "before"}));
    EXPECT_EQ(g.fill(207, 1), (R{1, "Old Mill"}));
    EXPECT_EQ(g.fill(207, 2), (R{0, "before"}));  // beyond general-data word 0
    EXPECT_EQ(g.fill(208, 0), (R{1, "Cut"}));
    EXPECT_EQ(g.fill(208, 1), (R{1, "Freball B"}));
    EXPECT_EQ(g.fill(208, 2), (R{0, "before"}));  // beyond word 34
    EXPECT_EQ(g.fill(208, -1), (R{0, "before"}));
    EXPECT_EQ(g.fill(209, 4), (R{1, "Gold"}));
    EXPECT_EQ(g.fill(209, 80), (R{1, "Last"}));
    EXPECT_EQ(g.fill(209, 81), (R{0, "before"}));

    // And back: a string becomes a hero's name.
    g.game.globals.plot_strings[6].text = "Tobin the Long Named";
    // Clears what the fill calls left behind, so only the string number and the slot are given.
    g.game.script.args = {};
    g.game.script.args[0] = 6;
    g.game.script.args[1] = 0;
    ASSERT_TRUE(run_plot_string_command(g.game, 205));
    EXPECT_EQ(g.game.script.script_value, 1);
    // All 20 characters arrive; the name is not shortened on this path.
    EXPECT_EQ(g.game.party.hero_names[0], "Tobin the Long Named");
    g.game.script.args[1] = 40;
    ASSERT_TRUE(run_plot_string_command(g.game, 205));
    EXPECT_EQ(g.game.script.script_value, 0);
}

TEST(PlotStringCommands, NamesFromMissingOrShortFilesAreEmpty) {
    NamedGame g;
    // Raises the last valid attack to 5, so the request for attack 5 passes the range check and
    // reaches the file.
    g.game.general_data[34] = 5;
    // Takes away the file that command 207 reads map names from. The map number itself is still
    // valid, so the command reports success with an empty name.
    std::filesystem::remove(g.game.game_prefix + ".mn");
    // Half of a record: the name's length is there, its characters are not.
    test::write_file(g.game.game_prefix + ".dt6",
                     std::string("\0\0", 2) + std::string(46, '\0') + std::string("\x0A\x00", 2));
    using R = std::pair<std::int32_t, std::string>;
    EXPECT_EQ(g.fill(207, 0), (R{1, ""}));
    // The file has 50 bytes, words 0 to 24, and word 24 says 10. The characters would begin at
    // word 26, past the end, so they are read as ten zero codes, and zero counts as a character.
    EXPECT_EQ(g.fill(208, 0), (R{1, std::string(10, '\0')}));
    // At 80 bytes a record, attack 5 would begin at byte 400. Not even its length is there, so the
    // name is empty.
    EXPECT_EQ(g.fill(208, 5), (R{1, ""}));
}

TEST(PlotStringCommands, ShowAndTrace) {
    NamedGame g;
    g.game.globals.plot_strings[9].text = "Chapter 2";
    // Showing and tracing treat the string number differently: 210 ignores one that is out of
    // range, while 232 takes the nearest string there is.
    g.game.script.args[0] = 9;
    ASSERT_TRUE(run_plot_string_command(g.game, 210));
    EXPECT_EQ(g.s.debug_text, "Chapter 2");

    g.game.globals.plot_strings[31].text = "last one";
    g.game.script.args[0] = 99;  // taken as string 31
    ASSERT_TRUE(run_plot_string_command(g.game, 232));
    g.game.script.args[0] = -3;  // taken as string 0, empty
    ASSERT_TRUE(run_plot_string_command(g.game, 232));
    // Both traces are in the same log. The second has nothing after the prefix because string 0 is
    // empty, and it still gets its line.
    const std::string log = test::read_file("g_debug.txt");
    EXPECT_NE(log.find("TRACE: last one\n"), std::string::npos) << log;
    EXPECT_NE(log.find("TRACE: \n"), std::string::npos) << log;
}

// Starts from a cleared page, so every pixel that is not 0 after drawing was put there by the
// strings.
struct Drawn : test::StartedGame {
    Drawn() : StartedGame(builder::GameSource{}) { display::clear_page(game.display.video, kPage); }
    static constexpr int kPage = 1;
    std::span<const std::uint8_t> pixels() {
        return display::page_pixels(game.display.video, kPage);
    }
    PlotString& string(int n) { return game.globals.plot_strings[static_cast<std::size_t>(n)]; }
    // Counts over the whole page, so a colour drawn in an unexpected place shows up too.
    int count(int colour) {
        int n = 0;
        for (const auto p : pixels()) n += p == colour ? 1 : 0;
        return n;
    }
};

TEST(PlotStringDrawing, OnlyShownStringsAreDrawn) {
    Drawn d;
    // Everything but bit 0, text and colours included.
    for (int n = 0; n < kPlotStringCount; ++n) {
        // The values are text, x, y, foreground, background and style. 0xFFFE sets the other 15
        // style bits, so a drawing that tested the whole word instead of bit 0 would show these
        // strings.
        d.string(n) = {"Hidden", 8 * n, 6 * n, 14, 3, 0xFFFE};
    }
    walkabout::draw_plot_strings(d.game, Drawn::kPage);
    EXPECT_EQ(d.count(0), display::kPageBytes);
}

TEST(PlotStringDrawing, FlatOnItsBackgroundOrOutlined) {
    Drawn d;
    // Style 3 sets bit 0, shown, and bit 1, flat on a background. The other string has bit 0 alone
    // and is drawn with an outline. Both name background 5, but only the flat one may use it.
    d.string(4) = {"Flat", 10, 20, 14, 5, 3};
    d.string(20) = {"Ring", 100, 60, 12, 5, 1};
    walkabout::draw_plot_strings(d.game, Drawn::kPage);

    EXPECT_TRUE(test::shows_text(d.pixels(), "Flat", 10, 20, 14));
    // The flat string fills its cells: every pixel there is the text or the background.
    int background = 0;
    // Characters are cells of 8 by 8 pixels, so the four letters cover 32 by 8 from (10, 20).
    for (int y = 20; y < 28; ++y) {
        for (int x = 10; x < 10 + 32; ++x) {
            const int p = display::get_pixel(d.game.display.video, x, y, Drawn::kPage);
            EXPECT_TRUE(p == 14 || p == 5) << x << "," << y;
            background += p == 5 ? 1 : 0;
        }
    }
    EXPECT_GT(background, 0);

    // The outlined string stands one pixel right of and below its place, on no background.
    EXPECT_TRUE(test::shows_text(d.pixels(), "Ring", 101, 61, 12));
    // Colour 240 belongs to neither string, so it can only come from the outline.
    EXPECT_GT(d.count(240), 0);
    // The whole page holds just as much of colour 5 as the cells of the flat string, so the
    // outlined one has drawn none of its background.
    EXPECT_EQ(d.count(5), background);
}

TEST(PlotStringDrawing, StringsDrawInOrderSoTheLaterWins) {
    Drawn d;
    // Both strings are flat and cover the same cells, so the second has to paint over the first
    // completely, letters and background alike.
    d.string(0) = {"AAAA", 40, 40, 9, 1, 3};
    d.string(1) = {"BBBB", 40, 40, 11, 2, 3};
    walkabout::draw_plot_strings(d.game, Drawn::kPage);
    EXPECT_TRUE(test::shows_text(d.pixels(), "BBBB", 40, 40, 11));
    // Colours 9 and 1 belong to string 0 alone, so a total of 0 means that none of it shows.
    EXPECT_EQ(d.count(9) + d.count(1), 0);
}

}  // namespace
}  // namespace vellum::interpreter
