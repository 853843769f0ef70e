/*
 * Checks the joystick code without a device or real waiting: the settings file, the mapping of
 * readings to controls, and the calibration screen. A scripted platform supplies the keys, the
 * joystick and the clock and keeps the last page shown; its count of key polls moves both scripts
 * forward. The settings tests work on plain text or on files in a temporary folder. The mapping
 * tests pass the same controls to tick after tick, because a result depends on the ticks before
 * it. The calibration tests play a whole session and then compare the polls, the frames, the
 * settings and the file.
 */
#include "input/joystick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/pages.h"
#include "game/game.h"
#include "game/joystick_setup.h"
#include "support/quiet_platform.h"
#include "support/temp_dir.h"

namespace vellum::input {
namespace {

using namespace std::string_literals;

// One joystick (number 0, or 1 when asked) whose reading follows a script indexed by key
// polls, or stays at `reading` without a script; keys follow a script of snapshots per poll.
class ScriptedPlatform : public test::QuietPlatform {
  public:
    void present(platform::PageView page, const platform::Palette6&) override {
        // The page is copied because the view belongs to the caller; the tests look at its pixels
        // after the screen has closed.
        last_page.assign(page.begin(), page.end());
        ++presents;
    }
    void poll_keys(platform::KeySnapshot& down) override {
        down = {};
        // Polls past the end of the script see no key down, so a test lists snapshots only up to
        // the last key it needs.
        if (polls < keys.size()) down = keys[polls];
        ++polls;
    }
    double now_seconds() override { return ms / 1000.0; }
    // Sleeping only moves the clock that now_seconds reads, so waits cost no real time and can be
    // checked exactly through ms.
    void sleep_ms(int step) override { ms += step; }

    bool probe_joystick(int n) override { return attached && n == number; }
    bool read_joystick(int n, platform::JoystickReading& r) override {
        if (!attached || n != number) return false;
        if (script.empty()) {
            r = reading;
        } else {
            // poll_keys has already raised the count, so the reading that goes with the latest
            // poll is at polls - 1: after the third poll that is script[2]. Before the first poll
            // entry 0 is used, and past the end the last entry repeats.
            r = script[std::min<std::size_t>(polls == 0 ? 0 : polls - 1, script.size() - 1)];
        }
        return true;
    }

    bool attached = true;
    int number = 0;
    platform::JoystickReading reading;
    std::vector<platform::JoystickReading> script;
    std::vector<platform::KeySnapshot> keys;
    std::size_t polls = 0;
    int presents = 0;
    std::vector<std::uint8_t> last_page;
    std::int64_t ms = 0;
};

platform::JoystickReading stick(int x, int y, bool b0 = false, bool b1 = false) {
    platform::JoystickReading r;
    r.x = x;
    r.y = y;
    r.button[0] = b0;
    r.button[1] = b1;
    return r;
}

Joysticks defaults() {
    Joysticks j;
    reset_joystick_settings(j);
    return j;
}

std::vector<int> settings_of(const Joysticks& j) {
    return {j.state.begin() + kJoyUpThreshold, j.state.end()};
}

// A game whose display is open with the built-in font, as the player has it.
struct GameFixture {
    explicit GameFixture(ScriptedPlatform& platform) : game(platform) {
        display::open_display(game.display.video, platform);
        const auto& font = display::builtin_font();
        // The text state is given the game's own font buffer, so the built-in font has to be
        // copied there before set_font is called.
        std::copy(font.begin(), font.end(), game.display.text.font_buffer.begin());
        display::set_font(game.display.text, game.display.text.font_buffer);
        reset_joystick_settings(game.joysticks);
        // The first member lists the folders searched for settings, in order, and the second is
        // the one written to; here both are the temporary folder.
        game.settings_folders = {{dir.path()}, dir.path()};
    }
    // Declared before the game, so the folder is destroyed after it.
    test::TempDir dir;
    game::Game game;
};

TEST(Joyset, ReadsTheSixKeysAndSkipsWhatItCannotUse) {
    const struct {
        std::string text;
        std::vector<int> expected;  // elements 9 to 14
    } cases[] = {
        {"USEBUTTON=5\n", {150, 650, 150, 650, 3, 3}},
        {"MENUBUTTON=-7\n", {150, 650, 150, 650, 2, 2}},
        {"UPTHRESH=1\r\nDOWNTHRESH=+2\nLEFTTHRESH=-3\nRIGHTTHRESH=4", {1, 2, -3, 4, 2, 3}},
        {"# UPTHRESH=1\n#DOWNTHRESH=2\n\n  LEFTTHRESH = 7 \n", {150, 650, 7, 650, 2, 3}},
        {"UPTHRESH=abc\nDOWNTHRESH=\nLEFTTHRESH=12x\nRIGHTTHRESH=99999\nFOO=3\n=5\nnoequals\n"
         "USEBUTTON=99999999999999999999\nMENUBUTTON=9223372036854775807\n",
         {150, 650, 150, 650, 2, 3}},
        {"UP\0THRESH=1\n\xff\xfe=\x80\n===\nUSEBUTTON==1\n"s, {150, 650, 150, 650, 2, 3}},
    };
    // The file's button numbers 0 and 1 are stored as 2 and 3. A button out of range is brought to
    // the nearer end, so 5 becomes 1 and is stored as 3, and -7 becomes 0 and is stored as 2. A
    // threshold such as 99999 is dropped instead and leaves the default 650, as does text that is
    // not wholly a number, such as 12x.
    for (const auto& c : cases) {
        Joysticks j = defaults();
        parse_joyset(j, c.text);
        EXPECT_EQ(settings_of(j), c.expected) << c.text;
    }
}

TEST(Joyset, OnlyTheFirstHundredLinesCount) {
    std::string ninety_nine;
    for (int i = 0; i < 99; ++i) ninety_nine += "# comment\n";
    Joysticks j = defaults();
    parse_joyset(j, ninety_nine + "UPTHRESH=1\n");
    EXPECT_EQ(j.state[kJoyUpThreshold], 1);
    j = defaults();
    parse_joyset(j, ninety_nine + "\nUPTHRESH=1\n");
    EXPECT_EQ(j.state[kJoyUpThreshold], 150);
}

TEST(Joyset, WritesTheSettingsAndReadsThemBack) {
    EXPECT_EQ(joyset_text(defaults()),
              "#Joystick/gamepad configuration\nUPTHRESH=150\nDOWNTHRESH=650\nLEFTTHRESH=150\n"
              "RIGHTTHRESH=650\nUSEBUTTON=0\nMENUBUTTON=1\n");

    ScriptedPlatform platform;
    GameFixture f(platform);
    auto& s = f.game.joysticks.state;
    // The values differ from the defaults and include a negative number, zero and 32767, so a
    // setting lost on the way through the file would show.
    s[kJoyUpThreshold] = -12;
    s[kJoyDownThreshold] = 700;
    s[kJoyLeftThreshold] = 0;
    s[kJoyRightThreshold] = 32767;
    s[kJoyUseButton] = 3;
    s[kJoyMenuButton] = 2;
    ASSERT_TRUE(save_joystick_settings(f.game));
    EXPECT_EQ(test::names_in(f.dir.path()), std::set<std::string>{"joyset.ini"});

    // A second game that shares only the folders proves that the values come from the file.
    game::Game other(platform);
    reset_joystick_settings(other.joysticks);
    other.settings_folders = f.game.settings_folders;
    load_joystick_settings(other);
    EXPECT_EQ(settings_of(other.joysticks), settings_of(f.game.joysticks));
    EXPECT_EQ(platform.ms, 55) << "one tick is waited after reading";
    EXPECT_EQ(platform.presents, 0) << "no calibration with a file";

    // A directory that cannot take the file costs the settings, not the game.
    f.game.settings_folders.write = f.dir / "a-file";
    // A plain file now has the name of the folder to write to, so nothing can be created inside
    // it.
    test::write_file(f.dir / "a-file", "");
    EXPECT_FALSE(save_joystick_settings(f.game));
}

TEST(Joyset, AnInstalledPlayerKeepsItInTheUsersFolder) {
    ScriptedPlatform platform;
    GameFixture f(platform);
    const auto exe = f.dir / "bin";
    const auto config = f.dir / "config" / "vellum";
    std::filesystem::create_directory(exe);
    // The user's folder is searched before the player's and is the only one written to. It does
    // not exist yet, nor does its parent, so saving has to create both.
    f.game.settings_folders = {{config, exe}, config};
    test::write_file(exe / "joyset.ini", "UPTHRESH=7\n");
    f.game.joysticks.state[kJoyUpThreshold] = 42;
    ASSERT_TRUE(save_joystick_settings(f.game));
    EXPECT_EQ(test::names_in(config), std::set<std::string>{"joyset.ini"});
    EXPECT_EQ(test::read_file(exe / "joyset.ini"), "UPTHRESH=7\n");

    game::Game other(platform);
    reset_joystick_settings(other.joysticks);
    other.settings_folders = f.game.settings_folders;
    load_joystick_settings(other);
    EXPECT_EQ(other.joysticks.state[kJoyUpThreshold], 42) << "the user's file comes first";
    std::filesystem::remove(config / "joyset.ini");
    // Loading again into the same game replaces the 42 from the first load.
    load_joystick_settings(other);
    EXPECT_EQ(other.joysticks.state[kJoyUpThreshold], 7) << "then the one beside the player";
}

// Runs the mapping for one tick the way read_controls does: controls 0 to 7 cleared first.
Controls tick(Joysticks& j, Controls& controls, ScriptedPlatform& platform,
              platform::JoystickReading r) {
    // This value is used only while the platform's script is empty, as it is in the mapping tests.
    platform.reading = r;
    // Elements from 8 on are kept, so what one tick leaves there is seen by the next.
    std::fill(controls.begin(), controls.begin() + 8, 0);
    map_joystick_controls(j, controls, platform);
    return controls;
}

TEST(JoystickControls, AHeldDirectionReadsThreeThenAlternatesOneAndTwo) {
    const struct {
        platform::JoystickReading pushed;
        int element;
    } cases[] = {
        {stick(400, 100), 0}, {stick(400, 700), 1}, {stick(100, 400), 2}, {stick(700, 400), 3}};
    // With the default thresholds of 150 and 650, a coordinate of 100 is past the low one, 700 is
    // past the high one and 400 is between them, so each case pushes one direction only.
    for (const auto& c : cases) {
        ScriptedPlatform platform;
        Joysticks j = defaults();
        probe_joysticks(j, platform);
        Controls controls{};
        std::vector<int> seen;
        for (int t = 0; t < 4; ++t) {
            seen.push_back(tick(j, controls, platform, c.pushed)[c.element]);
        }
        seen.push_back(tick(j, controls, platform, stick(400, 400))[c.element]);
        EXPECT_EQ(seen, (std::vector<int>{3, 1, 2, 1, 0})) << "element " << c.element;
        EXPECT_EQ(controls[kControlPreviousUp + c.element], 0);
        for (int e = 0; e < 4; ++e) {
            if (e != c.element) {
                EXPECT_EQ(controls[e], 0);
            }
        }
    }
}

TEST(JoystickControls, EachButtonPressGivesTwoThenOneOnRelease) {
    // Use on button 1 and menu on button 0, to see that the settings choose the buttons.
    ScriptedPlatform platform;
    Joysticks j = defaults();
    j.state[kJoyUseButton] = 3;
    j.state[kJoyMenuButton] = 2;
    probe_joysticks(j, platform);
    Controls controls{};
    std::vector<int> use, menu, run;
    const bool use_down[] = {false, true, true, true, false, false, false, true, false, false};
    const bool menu_down[] = {false, false, false, false, false, true, true, false, false, false};
    for (int t = 0; t < 10; ++t) {
        tick(j, controls, platform, stick(400, 400, menu_down[t], use_down[t]));
        use.push_back(controls[kControlUse]);
        menu.push_back(controls[kControlMenu]);
        run.push_back(controls[kControlRun]);
    }
    // Holding gives nothing; the release does. Button 1 is down on ticks 1 to 3, so use reads 2 on
    // tick 4 and 1 on tick 5. Button 0 is down on ticks 5 and 6, so menu reads 2 on tick 7 and 1
    // on tick 8, while run reads 2 on the two ticks it is held.
    EXPECT_EQ(use, (std::vector<int>{0, 0, 0, 0, 2, 1, 0, 0, 2, 1}));
    EXPECT_EQ(menu, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 2, 1, 0}));
    EXPECT_EQ(run, (std::vector<int>{0, 0, 0, 0, 0, 2, 2, 0, 0, 0}));
}

TEST(JoystickControls, WithoutAJoystickTheControlsAreLeftAlone) {
    ScriptedPlatform platform;
    platform.attached = false;
    Joysticks j = defaults();
    probe_joysticks(j, platform);
    EXPECT_EQ(j.present, (std::array<bool, 2>{false, false}));
    Controls controls{};
    // Values other than zero are needed here, since wrongly clearing the controls would not show
    // on empty ones.
    for (int i = 0; i < 21; ++i) controls[i] = i % 3;
    const Controls before = controls;
    platform.reading = stick(0, 0, true, true);
    map_joystick_controls(j, controls, platform);
    EXPECT_EQ(controls, before);

    // Joystick 1 serves when it is the only one; once it is gone it is marked absent.
    platform.attached = true;
    platform.number = 1;
    probe_joysticks(j, platform);
    EXPECT_EQ(j.present, (std::array<bool, 2>{false, true}));
    controls = {};
    map_joystick_controls(j, controls, platform);
    EXPECT_EQ(controls[kControlUp], 3);
    platform.attached = false;
    const Controls held = controls;
    // The joystick is still marked present at this call; the failed reading is what clears the
    // mark, and the controls keep their values.
    map_joystick_controls(j, controls, platform);
    EXPECT_EQ(controls, held);
    EXPECT_FALSE(j.present[1]);
}

TEST(Calibration, WalksThroughTheSixPromptsAndWritesTheSettings) {
    ScriptedPlatform platform;
    // One entry per key poll. An answer needs a button that was up at the poll before, and either
    // button will do: up is answered with the second one.
    platform.script = {
        stick(395, 405, true),         // held on entry: not an answer
        stick(395, 405),               //
        stick(395, 405, true),         // centre
        stick(395, 405, true),         // still held: one answer only
        stick(400, 100),               //
        stick(400, 100, false, true),  // up
        stick(400, 700),               //
        stick(400, 700, true),         // down
        stick(80, 400),                //
        stick(80, 400, true),          // left
        stick(760, 400),               //
        stick(760, 400, true),         // right
        stick(400, 400),               //
        stick(400, 400, false, true),  // the use button is the second one
    };
    GameFixture f(platform);
    probe_joysticks(f.game.joysticks, platform);
    calibrate_joystick(f.game);

    EXPECT_EQ(platform.polls, platform.script.size());
    // Each round polls before it draws, and the last answer leaves before another frame, so there
    // is one frame fewer than polls.
    EXPECT_EQ(platform.presents, static_cast<int>(platform.script.size()) - 1);
    // Half way from the centre (395, 405) towards each pushed position.
    const std::string expected =
        "#Joystick/gamepad configuration\nUPTHRESH=253\nDOWNTHRESH=552\nLEFTTHRESH=238\n"
        "RIGHTTHRESH=577\nUSEBUTTON=1\nMENUBUTTON=0\n";
    EXPECT_EQ(test::read_file(f.dir / "joyset.ini"), expected);
    EXPECT_EQ(joyset_text(f.game.joysticks), expected);
}

TEST(Calibration, EscLeavesAtOnceAndKeepsTheOldSettings) {
    // Half way through: the centre and up answered, then Esc.
    ScriptedPlatform platform;
    platform.script = {stick(400, 400), stick(400, 400, true), stick(400, 100),
                       stick(400, 100, true)};
    // Key 1 is Esc, down at the fifth poll. The readings end at four, so that poll sees the last
    // one again with its button still held, which is no new answer.
    platform.keys.resize(5);
    platform.keys[4][1] = true;
    GameFixture f(platform);
    probe_joysticks(f.game.joysticks, platform);
    calibrate_joystick(f.game);
    EXPECT_EQ(platform.polls, 5u);
    // Up had been answered by then, so this shows that answers do not reach the settings until the
    // session is complete.
    EXPECT_EQ(settings_of(f.game.joysticks), settings_of(defaults()));
    EXPECT_TRUE(test::names_in(f.dir.path()).empty());
}

TEST(Calibration, WithoutAJoystickAMissingFileShowsTheScreenUntilEsc) {
    ScriptedPlatform platform;
    platform.attached = false;
    platform.keys.resize(3);
    platform.keys[2][1] = true;
    GameFixture f(platform);
    probe_joysticks(f.game.joysticks, platform);
    // The folder holds no joyset.ini, so loading opens the calibration screen by itself.
    load_joystick_settings(f.game);

    EXPECT_EQ(platform.polls, 3u);
    EXPECT_EQ(platform.presents, 2);
    EXPECT_TRUE(test::names_in(f.dir.path()).empty());
    // This is the second frame, because Esc at the third poll leaves before a third is drawn.
    const auto& page = platform.last_page;
    ASSERT_EQ(page.size(), static_cast<std::size_t>(platform::kPageBytes));
    const auto at = [&](int x, int y) { return page[static_cast<std::size_t>(y * 320 + x)]; };
    EXPECT_EQ(at(120, 70), 18) << "the style-1 box";
    EXPECT_EQ(at(155, 95), 50) << "the style-3 box";
    // Looks for a colour anywhere in rows y0 up to but not including y1, so the checks do not
    // depend on where a text starts in its row.
    const auto row_has = [&](int y0, int y1, int colour) {
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < 320; ++x) {
                if (at(x, y) == colour) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(row_has(8, 18, 15)) << "the title";
    EXPECT_TRUE(row_has(8, 18, 240)) << "its outline";
    EXPECT_TRUE(row_has(174, 182, 15)) << "the prompt, bright on the second tick";
    EXPECT_TRUE(row_has(184, 192, 15)) << "the position";
}

}  // namespace
}  // namespace vellum::input
