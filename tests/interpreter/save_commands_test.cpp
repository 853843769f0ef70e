// The commands that save and load games and reach into a slot's saved globals, run as a
// script's statement would run them.

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>

#include "data/save_format.h"
#include "display/pages.h"
#include "game/game.h"
#include "interpreter/commands.h"
#include "save/save_file.h"
#include "support/menu_fixture.h"
#include "support/screen_text.h"

namespace vellum::interpreter {
namespace {

using namespace test;

// Drives script commands by number against a started game and checks both what they hand back and
// what reaches the save file on disk. Commands puts the arguments where a script's statement
// would, runs the command and returns its script value, while file_version reads the slot's
// version from the file itself. Scripts number slots from 1 and the file from 0, so a save into
// slot 2 is looked for at file_version(1). Runs within one test share the game, its globals and
// its save file, so their order matters.
struct Commands {
    StartedGame g;
    explicit Commands(const std::vector<int>& keys = {}) : g(menu_game(), taps(keys)) {}
    std::int32_t run(int number, std::initializer_list<std::int32_t> args = {}) {
        std::size_t i = 0;
        for (auto a : args) g.game.script.args[i++] = a;
        // -99 marks a command that sets no result, so an expected 0 or 1 must really have been
        // returned, not left over from the run before.
        g.game.script.script_value = -99;
        run_command(g.game, number);
        return g.game.script.script_value;
    }
    std::int32_t& global(int n) { return g.game.globals.values[static_cast<std::size_t>(n)]; }
    std::int32_t file_version(int slot) {
        return save::read_slot_version(save::save_file_path(g.game.game_file), slot);
    }
};

TEST(SaveCommands, SlotsOneToThirtyTwoAreTheFilesZeroToThirtyOne) {
    Commands c;
    EXPECT_EQ(c.run(171, {1}), 0);
    c.run(166, {1});
    c.run(166, {32});
    c.run(166, {33});  // not a script's slot
    c.run(166, {0});
    EXPECT_EQ(c.file_version(0), 3);
    EXPECT_EQ(c.file_version(31), 3);
    EXPECT_EQ(c.file_version(32), 0);
    EXPECT_EQ(c.run(171, {1}), 1);
    EXPECT_EQ(c.run(171, {32}), 1);
    EXPECT_EQ(c.run(171, {2}), 0);
    EXPECT_EQ(c.run(171, {33}), 0);

    c.run(175, {1});
    EXPECT_EQ(c.file_version(0), 0);
    EXPECT_EQ(c.run(171, {1}), 0);
    EXPECT_EQ(c.file_version(31), 3) << "deleting one slot keeps the others";
}

TEST(SaveCommands, SavedGlobalsAreReadAndWrittenInRangeOnly) {
    Commands c;
    c.global(0) = 11;
    c.global(5) = 55;
    c.global(1024) = 99;
    c.run(166, {2});
    // The live globals are cleared so that 11, 55 and 99 can afterwards come from the slot alone.
    c.global(0) = c.global(5) = c.global(1024) = 0;

    EXPECT_EQ(c.run(172, {2, 5, -1}), 55);  // one saved global
    EXPECT_EQ(c.global(5), 0);
    EXPECT_EQ(c.run(172, {2, 1025, -1}), 0);  // outside 0..1024: nothing read
    c.run(172, {2, 4, 5});
    EXPECT_EQ(c.global(5), 55);
    EXPECT_EQ(c.global(0), 0);
    c.run(172, {2, -1, 0});  // every global
    EXPECT_EQ(c.global(0), 11);
    EXPECT_EQ(c.global(1024), 99);
    c.global(1) = 7;
    c.run(172, {2, 9, 3});   // last before first: nothing
    c.run(172, {3, -1, 0});  // an empty slot gives nothing
    EXPECT_EQ(c.global(1), 7);

    c.global(5) = 66;
    c.global(6) = 67;
    c.run(173, {2, 5, 5});
    // Global 6 is 67 in the running game, yet the slot still gives 0 for it below: a range that
    // runs past 1024 is refused whole, not cut to fit.
    c.run(173, {2, 6, 1025});  // out of range: the slot is left alone
    c.global(5) = 0;
    EXPECT_EQ(c.run(172, {2, 5, -1}), 66);
    EXPECT_EQ(c.run(172, {2, 6, -1}), 0);
    EXPECT_EQ(c.run(172, {2, 1024, -1}), 99) << "the rest of the slot is unchanged";
    EXPECT_EQ(c.file_version(1), 3);
}

TEST(SaveCommands, TheSaveMenuReturnsThePickedSlotAndSavesOnlyWhenAsked) {
    // Two Downs and Enter pick slot 2, and Escape gives 0. Command 155 saves although its argument
    // is 0; command 170 saves here when its argument is 1.
    const struct {
        int command;
        std::int32_t save;
        std::vector<int> keys;
        std::int32_t result;
        bool saved;
    } cases[] = {
        {155, 0, {kDown, kDown, kEnter}, 2, true},
        {155, 0, {kEsc}, 0, false},
        {170, 0, {kDown, kDown, kEnter}, 2, false},
        {170, 1, {kDown, kDown, kEnter}, 2, true},
    };
    for (const auto& k : cases) {
        Commands c(k.keys);
        EXPECT_EQ(c.run(k.command, {k.save}), k.result) << k.command;
        EXPECT_EQ(c.file_version(1) == 3, k.saved) << k.command;
        if (k.result > 0) {
            EXPECT_EQ(c.run(167), k.result) << "the slot used last";
        }
    }
}

TEST(SaveCommands, ASaveThatFailsSaysSoAndCountsAsNone) {
    // The save file's folder does not exist: nothing can be written there.
    Commands c({kDown, kEnter, kEnter});
    // The save path is derived from game_file, so changing that is enough to make the write fail.
    // The log is looked for in a different folder, the loaded game's.
    c.g.game.game_file = c.g.dir.path() / "gone" / "game.rpg";
    EXPECT_EQ(c.run(155), 0);
    auto& video = c.g.game.display.video;
    EXPECT_TRUE(test::shows_text(display::page_pixels(video, video.show_page),
                                 "The game was not saved:", 69, 85, 15));
    std::ifstream log(c.g.loaded->dir.path() / "g_debug.txt");
    const std::string lines((std::istreambuf_iterator<char>(log)),
                            std::istreambuf_iterator<char>());
    EXPECT_NE(lines.find("Could not save into slot 0"), std::string::npos) << lines;
    EXPECT_FALSE(std::filesystem::exists(c.g.dir.path() / "gone"));
}

TEST(SaveCommands, LoadingASlotWaitsForTheTicksLoadStep) {
    Commands c;
    c.run(174, {1});  // nothing there: ignored
    EXPECT_EQ(c.g.game.walkabout.load_request, 0);
    c.run(166, {1});
    // The command leaves the slot's number in load_request and does not load by itself.
    c.run(174, {1});
    EXPECT_EQ(c.g.game.walkabout.load_request, 1);
}

}  // namespace
}  // namespace vellum::interpreter
