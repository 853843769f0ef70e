/*
 * Covers the steps from the player's arguments to a game file: parsing the options, choosing the
 * archive, refusing paths that cannot be played and wording the messages when nothing can start.
 * The file tests build their own folders and pass them in as ProgramPaths, so the results do not
 * depend on where the tests run.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/game_choice.h"
#include "support/temp_dir.h"

namespace vellum::app {
namespace {

TEST(CommandLine, GameOptionsAfterADashOrASlash) {
    // An empty optional means that neither display option was given, which is not the same as
    // asking for a window. Option words match in any case but only as a whole, so -keyonlyx is no
    // option. Of several game names the last counts, up to the first empty argument.
    const struct {
        std::vector<std::string> args;
        std::string game;
        std::optional<bool> fullscreen;
        bool keyboard_only;
    } cases[] = {
        {{"-f", "quest.rpg"}, "quest.rpg", true, false},
        {{"/w", "quest.rpg"}, "quest.rpg", false, false},
        {{"-windowed"}, "", false, false},
        {{"/fullscreen", "-w"}, "", false, false},  // the later one wins
        {{"-KEYONLY"}, "", std::nullopt, true},
        {{"/KeyOnly"}, "", std::nullopt, true},
        {{"-x", "-keyonlyx"}, "", std::nullopt, false},  // other options are ignored
        {{"a.rpg", "b.rpg"}, "b.rpg", std::nullopt, false},
        {{"a.rpg", "", "b.rpg"}, "a.rpg", std::nullopt, false},  // the first empty one ends it
        // Absolute paths start with a slash here; only the option words are options.
        {{"/games/quest.rpg"}, "/games/quest.rpg", std::nullopt, false},
        {{"/w"}, "", false, false},
    };
    for (const auto& c : cases) {
        const auto cl = parse_command_line(c.args);
        EXPECT_EQ(cl.game, c.game) << c.args[0];
        EXPECT_EQ(cl.fullscreen, c.fullscreen) << c.args[0];
        EXPECT_EQ(cl.keyboard_only, c.keyboard_only) << c.args[0];
        // Unknown options after a single dash are no error either.
        EXPECT_EQ(cl.error, "") << c.args[0];
    }
}

TEST(CommandLine, PlayerOptionsTakeValues) {
    // A value may follow as the next argument or after an equals sign; both forms are mixed here
    // on purpose.
    auto cl = parse_command_line(
        {"--headless", "--input", "t.txt", "--run-for=1000", "--seed", "42", "game.rpg"});
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.input_file, "t.txt");
    EXPECT_EQ(cl.run_for_ms, 1000);
    EXPECT_EQ(cl.seed, 42u);
    EXPECT_EQ(cl.game, "game.rpg");

    // A missing value, a word, a negative time and a number too large are each an error.
    // 99999999999 is more than 32 bits can hold, so it must be refused and not cut down to some
    // other seed.
    for (const auto& bad : std::vector<std::vector<std::string>>{{"--run-for"},
                                                                 {"--run-for", "soon"},
                                                                 {"--run-for", "-5"},
                                                                 {"--seed", "x"},
                                                                 {"--seed=99999999999"}}) {
        EXPECT_NE(parse_command_line(bad).error, "") << bad[0];
    }
    // An unknown long option only warns, and it does not take the next argument as its value:
    // g.rpg is still the game.
    cl = parse_command_line({"--frobnicate", "g.rpg"});
    EXPECT_EQ(cl.error, "");
    EXPECT_EQ(cl.game, "g.rpg");
    EXPECT_EQ(cl.warnings.size(), 1u);
}

TEST(GameChoice, CommandLineThenTheArchiveNamedAfterTheExecutable) {
    test::TempDir dir;
    test::write_file(dir / "mygame.rpg", "x");
    test::write_file(dir / "Quest.RPG", "x");
    test::write_file(dir / "notes.txt", "x");
    std::filesystem::create_directory(dir / "folder.rpg");
    // The working folder and the program's folder are the same here, so the name QUEST has to find
    // Quest.RPG whatever the case of its letters.
    ProgramPaths paths{dir.path(), dir.path(), "QUEST"};

    EXPECT_EQ(choose_game_file("mygame.rpg", paths), dir / "mygame.rpg");  // relative to cwd
    EXPECT_EQ(choose_game_file((dir / "mygame.rpg").string(), paths), dir / "mygame.rpg");
    // A game that is missing, not an .rpg, or a directory falls through to the executable's.
    EXPECT_EQ(choose_game_file("missing.rpg", paths), dir / "Quest.RPG");
    // notes.txt exists, so it is the extension that rules it out; folder.rpg has the extension but
    // is a directory.
    EXPECT_EQ(choose_game_file("notes.txt", paths), dir / "Quest.RPG");
    EXPECT_EQ(choose_game_file("folder.rpg", paths), dir / "Quest.RPG");

    paths.exe_name = "GAME";  // an executable called GAME never plays GAME.RPG by itself
    // The file is there, so the empty result comes from the name GAME and not from a missing
    // archive. For OTHER below there is simply no archive of that name.
    test::write_file(dir / "game.rpg", "x");
    EXPECT_EQ(choose_game_file("", paths), std::nullopt);
    paths.exe_name = "OTHER";
    EXPECT_EQ(choose_game_file("", paths), std::nullopt);
}

// What would hang the start is refused by name; a link counts as what it leads to.
TEST(GameChoice, AGamePathThatIsNoFileIsRefused) {
    test::TempDir dir;
    test::write_file(dir / "plain.rpg", "x");
    std::filesystem::create_directory(dir / "folder.rpg");
    // Opening a pipe that nobody writes to blocks, which is the hang in question. The link below
    // leads to this pipe, so nothing after this line makes sense if it could not be made.
    ASSERT_EQ(::mkfifo((dir / "pipe.rpg").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "pipe.rpg", dir / "link.rpg");
    const ProgramPaths paths{dir.path(), dir.path(), "QUEST"};
    // An empty text means no complaint: a missing file or a directory is passed over by
    // choose_game_file instead. The message for the link names the link and not the pipe behind
    // it, and an absolute path such as /dev/null is not looked up in the working folder.
    const struct {
        std::string game, said;
    } cases[] = {
        {"plain.rpg", ""},
        {"missing.rpg", ""},
        {"folder.rpg", ""},
        {"", ""},
        {"pipe.rpg", "pipe.rpg is a fifo, not a game archive"},
        {"link.rpg", "link.rpg is a fifo, not a game archive"},
        {"/dev/null", "/dev/null is a device, not a game archive"},
    };
    for (const auto& c : cases) EXPECT_EQ(unplayable_game_path(c.game, paths), c.said) << c.game;
}

// Without a game the player names every file it tried, and the demo when one is at hand.
TEST(GameChoice, NoGameSaysWhereItLooked) {
    test::TempDir dir;
    const auto bin = dir / "bin";
    std::filesystem::create_directories(dir / "share" / "vellum");
    std::filesystem::create_directory(bin);
    // The folder home is not created, as it only has to appear in the text of the path that was
    // tried.
    const ProgramPaths paths{dir / "home", bin, "VELLUM"};
    using Lines = std::vector<std::string>;
    const Lines without_demo = {
        "No game to play. Looked for:",
        "  " + (bin / "vellum.rpg").string() + " (the name in any case)",
        "Name a game archive (usage: vellum [options] GAME.rpg)",
    };
    EXPECT_EQ(no_game_lines("", paths), without_demo);

    // The demo is found in share/vellum next to the program's bin folder, and its line appears
    // only once the file exists.
    test::write_file(dir / "share" / "vellum" / "demo.rpg", "x");
    // Places are listed in the order they are tried: the named game in the working folder first,
    // then the archive named after the program.
    EXPECT_EQ(no_game_lines("quest.rpg", paths),
              (Lines{"No game archive at quest.rpg. Looked for:",
                     "  " + (dir / "home" / "quest.rpg").string() + " (a .rpg file)",
                     "  " + (bin / "vellum.rpg").string() + " (the name in any case)",
                     "Name a game archive (usage: vellum [options] GAME.rpg)",
                     "The demo game: " + (dir / "share" / "vellum" / "demo.rpg").string()}));

    // An executable called GAME looks for nothing beside itself.
    EXPECT_EQ(
        no_game_lines("", ProgramPaths{dir.path(), dir.path(), "GAME"}),
        (Lines{"No game to play.", "Name a game archive (usage: vellum [options] GAME.rpg)"}));
}

TEST(GameChoice, ExeNameAndLockError) {
    // The folder and the extension are dropped and the rest is put in capitals, the form
    // ProgramPaths expects.
    EXPECT_EQ(exe_name_of("/opt/quest/Quest.exe"), "QUEST");
    EXPECT_EQ(exe_name_of("/usr/bin/vellum"), "VELLUM");
    const auto lines = lock_error_lines("VELLUM", "/tmp/x/playing.tmp", 11);
    // The count is asserted first because the checks below index into the lines. They pick the
    // ones that carry a passed value: the program's name, the path, its file name and the error
    // code 11.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Either VELLUM.EXE is already running in the background, or it");
    EXPECT_EQ(lines[3], "files in /tmp/x/playing.tmp");
    EXPECT_EQ(lines[5], "If this problem persists, manually delete playing.tmp");
    EXPECT_EQ(lines[7], "Error code 11");
}

}  // namespace
}  // namespace vellum::app
