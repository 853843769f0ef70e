// The commands for the song, its volume, the palette and its fades, and the number at the bottom
// of the map screen, run from compiled scripts. The fades are watched as a player would see them
// through the walkabout's ticks: every page shown and the colours it was shown in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/player.h"
#include "audio/music.h"
#include "builder/game_source.h"
#include "display/pages.h"
#include "display/palette.h"
#include "display/text.h"
#include "game/game.h"
#include "game/script_machine.h"
#include "interpreter/interpreter.h"
#include "play/walkabout_loop.h"
#include "script/memory.h"
#include "script/triggers.h"
#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "support/quiet_platform.h"
#include "support/screen_text.h"
#include "support/script_game.h"
#include "support/temp_dir.h"
#include "walkabout/drawing.h"

namespace vellum::interpreter {

using namespace script;

namespace {

using test::ScriptGame;

// Runs small compiled scripts that play songs, set the volume, edit the palette, fade the screen
// and show a number, then checks the game's state and what reached the platform. Plain cases use
// ScriptGame and look at the state once the script has run. Song and fade tests use WatchedGame,
// whose platform logs mixer calls and copies the pages shown with their palettes. For a new scene,
// enter_scene leaves the screen dark with a fade-in pending, and a Screen made after it runs ticks
// and returns what they showed. A colour is three master words, red first, at 3 * colour.
std::int32_t& colour_word(game::Game& game, int colour, int c) {
    return game.display.palettes.master[static_cast<std::size_t>(3 * colour + c)];
}

void set_colour(game::Game& game, int colour, int r, int g, int b) {
    colour_word(game, colour, 0) = r;
    colour_word(game, colour, 1) = g;
    colour_word(game, colour, 2) = b;
}

std::vector<int> colour_of(game::Game& game, int colour) {
    return {colour_word(game, colour, 0), colour_word(game, colour, 1),
            colour_word(game, colour, 2)};
}

platform::Palette6 master_as_palette6(game::Game& game) {
    platform::Palette6 out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The mask keeps the low six bits: 0..63 stays as it is, but 64 would become 0. Compare
        // against this only while the master colours are in range.
        out[i] = static_cast<std::uint8_t>(game.display.palettes.master[i] & 63);
    }
    return out;
}

// Runs the script on a fresh game whose palette has been given these colours first.
struct PaletteCase {
    const char* what;
    std::string code;
    std::vector<std::vector<int>> before;  // colour, r, g, b
    std::vector<std::vector<int>> after;   // colour, r, g, b
    std::int32_t global1 = 0;
};

TEST(ScreenCommands, PaletteCommandsChangeTheColoursInMemoryOnly) {
    // Sums are held to 0..63: adding (5, -10, 100) to (60, 5, 0) gives 65, -5 and 100, stored as
    // 63, 0 and 63. Grey takes the mean to the nearest whole: 10, 20 and 31 sum to 61 and give 20,
    // while 10, 20 and 32 sum to 62 and give 21. Colour numbers are clamped, so 300 and 400 both
    // mean 255. Neighbours such as colours 1 and 4 are listed to show that the range stops where
    // it should.
    const std::vector<PaletteCase> cases = {
        {"add, each result held to 0..63",
         "add_to_palette(5, -10, 100, 2, 3)",
         {{1, 9, 9, 9}, {2, 60, 5, 0}, {3, 0, 30, 63}, {4, 9, 9, 9}},
         {{1, 9, 9, 9}, {2, 63, 0, 63}, {3, 5, 20, 63}, {4, 9, 9, 9}}},
        {"add over a range clamped to 0..255",
         "add_to_palette(1, 1, 1, -7, 300)",
         {{0, 0, 0, 0}, {255, 62, 62, 62}},
         {{0, 1, 1, 1}, {255, 63, 63, 63}}},
        {"add with first above last changes nothing",
         "add_to_palette(1, 1, 1, 9, 8)",
         {{8, 5, 5, 5}, {9, 5, 5, 5}},
         {{8, 5, 5, 5}, {9, 5, 5, 5}}},
        {"add the most negative argument",
         "add_to_palette(-32768, 0, 0, 7, 7)",
         {{7, 63, 1, 2}},
         {{7, 0, 1, 2}}},
        {"read a component",
         "assign(global 1, palette_component(12, 1))",
         {{12, 4, 5, 6}},
         {{12, 4, 5, 6}},
         5},
        {"read with colour and component clamped",
         "assign(global 1, palette_component(999, 7))",
         {{255, 4, 5, 6}},
         {{255, 4, 5, 6}},
         6},
        {"read below both ranges",
         "assign(global 1, palette_component(-3, -1))",
         {{0, 11, 5, 6}},
         {{0, 11, 5, 6}},
         11},
        {"set a component", "set_palette_component(20, 2, 33)", {{20, 1, 2, 3}}, {{20, 1, 2, 33}}},
        {"set a component above 63",
         "set_palette_component(20, 0, 99)",
         {{20, 1, 2, 3}},
         {{20, 63, 2, 3}}},
        {"set a component below 0, clamped colour and component",
         "set_palette_component(400, 5, -4)",
         {{255, 1, 2, 3}},
         {{255, 1, 2, 0}}},
        {"grey rounds the mean to the nearest",
         "grey_palette(30, 32)",
         {{30, 10, 20, 31}, {31, 10, 20, 32}, {32, 63, 63, 63}, {33, 1, 2, 3}},
         {{30, 20, 20, 20}, {31, 21, 21, 21}, {32, 63, 63, 63}, {33, 1, 2, 3}}},
        {"grey over a clamped range",
         "grey_palette(254, 1000)",
         {{254, 0, 0, 1}, {255, 0, 1, 1}},
         {{254, 0, 0, 0}, {255, 1, 1, 1}}},
        {"grey holds a wild colour from the file to 0..63",
         "grey_palette(40, 40)",
         {{40, 200, 200, 200}},
         {{40, 63, 63, 63}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptGame t("script 2 { " + c.code + " }");
        for (const auto& b : c.before) set_colour(t.game, b[0], b[1], b[2], b[3]);
        // Taken after the colours are set but before the script runs, so a command that touched
        // the screen by itself would show up as a difference.
        const auto shown = t.game.display.video.displayed_palette;
        ASSERT_EQ(t.start(2), kLoadStarted);
        t.run();
        // -1 is an empty script stack: the script has run to its end.
        EXPECT_EQ(t.m.script_top, -1);
        for (const auto& want : c.after) {
            EXPECT_EQ(colour_of(t.game, want[0]), std::vector<int>(want.begin() + 1, want.end()))
                << "colour " << want[0];
        }
        EXPECT_EQ(t.global(1), c.global1);
        EXPECT_EQ(t.game.display.video.displayed_palette, shown) << "not shown until asked";
        EXPECT_TRUE(t.errors().empty());
    }
}

TEST(ScreenCommands, ShowPaletteShowsTheChangedColoursAtOnce) {
    ScriptGame t("script 2 { set_palette_component(7, 0, 50); show_palette() }");
    // Puts the unchanged colours on the screen first, so that the 50 must come from the script.
    display::set_palette(t.game.display.video, t.game.platform, t.game.display.palettes.master);
    ASSERT_EQ(t.start(2), kLoadStarted);
    t.run();
    // Entry 21 is colour 7's red: 3 * 7 + 0.
    EXPECT_EQ(t.game.display.video.displayed_palette[21], 50);
    EXPECT_EQ(t.game.display.video.displayed_palette, master_as_palette6(t.game));
}

TEST(ScreenCommands, ReloadPaletteReadsTheLumpAgain) {
    const auto source = test::script_game("script 2 { reload_palette() }");
    ScriptGame t(source);
    set_colour(t.game, 5, 1, 2, 3);
    set_colour(t.game, 200, 0, 0, 0);
    ASSERT_EQ(t.start(2), kLoadStarted);
    t.run();
    for (const int colour : {5, 200}) {
        const auto i = static_cast<std::size_t>(3 * colour);
        EXPECT_EQ(colour_of(t.game, colour),
                  (std::vector<int>{source.master_palette[i], source.master_palette[i + 1],
                                    source.master_palette[i + 2]}))
            << colour;
    }
}

TEST(ScreenCommands, ReloadPaletteWithTheLumpGoneNamesItAndKeepsTheColours) {
    ScriptGame t("script 2 { reload_palette(); assign(global 1, 1) }");
    std::filesystem::remove(t.game.game_prefix + ".mas");
    set_colour(t.game, 5, 1, 2, 3);
    ASSERT_EQ(t.start(2), kLoadStarted);
    t.run();
    EXPECT_EQ(t.global(1), 1) << "the script goes on after the notice";
    EXPECT_EQ(colour_of(t.game, 5), (std::vector<int>{1, 2, 3}));
    const std::string message = "master palette missing from " + t.game.game_prefix;
    EXPECT_TRUE(test::shows_text(display::page_pixels(t.game.display.video, 0), message,
                                 display::center_text_x(message, 160) + 1, 21, 15));
}

TEST(ScreenCommands, ShownNumberIsDrawnAtTheBottomOfTheMap) {
    struct Case {
        std::string code;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"show_number(5)", "5"},
        {"show_number(0)", "0"},
        {"show_number(-12)", "-12"},
        {"show_number(-32768)", "-32768"},
        {"show_number(31); hide_number()", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ScriptGame t("script 2 { " + c.code + " }");
        ASSERT_EQ(t.start(2), kLoadStarted);
        t.run();
        EXPECT_EQ(t.game.walkabout.debug_text, c.shown);
        if (c.shown.empty()) continue;
        // The command just stores the text; it reaches a page when the map is drawn. Nothing has
        // been presented yet, so the pixels are read from the draw page.
        walkabout::display_walkabout(t.game);
        EXPECT_TRUE(test::shows_text(
            display::page_pixels(t.game.display.video, t.game.display.video.draw_page), c.shown, 1,
            191, 15));
    }
}

TEST(ScreenCommands, MusicVolumeInScriptUnits) {
    struct Case {
        std::int32_t set;
        int level;
    };
    // A script's volume is held to 0..255 and divided by 16, dropping the remainder, to give a
    // level of 0..15: 128 gives 8, 17 gives 1 and 15 gives 0. Reading it back gives the level
    // times 17, so 255 survives the round trip while 128 comes back as 8 * 17 = 136.
    const std::vector<Case> cases = {{255, 15}, {256, 15}, {1000, 15}, {128, 8}, {17, 1},
                                     {16, 1},   {15, 0},   {0, 0},     {-5, 0}};
    // Without a device the level must still be remembered, since scripts read it back; just the
    // mixer check below needs audio.
    for (const bool audio : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.set) + (audio ? " with audio" : " without audio"));
            ScriptGame t("script 2 { set_music_volume(" + std::to_string(c.set) +
                         "); assign(global 1, music_volume()) }");
            if (audio) audio::open_audio(t.game.music, t.game.platform);
            ASSERT_EQ(t.start(2), kLoadStarted);
            t.run();
            EXPECT_EQ(audio::get_music_volume(t.game.music), c.level);
            EXPECT_EQ(t.global(1), c.level * 17);
            if (audio) {
                EXPECT_EQ(t.loaded->platform.music_volume(), audio::mixer_volume_for(c.level));
            }
        }
    }
}

// What the game asked of the speakers and the screen, in order, with a clock that moves only by
// sleeping. Songs load when the file exists.
class WatchingPlatform : public test::QuietPlatform {
  public:
    struct Shown {
        // A copy, since the view handed to present does not own its pixels and the game goes on
        // drawing over them.
        std::vector<std::uint8_t> page;
        platform::Palette6 palette;
    };

    bool open_audio(std::string& note) override {
        note.clear();
        return has_audio;
    }
    bool load_music(const std::filesystem::path& file, std::string& error) override {
        if (!std::filesystem::exists(file)) {
            error = "no file";
            return false;
        }
        // Loads that fail are not logged. The bare file name keeps the temporary folder out of the
        // expected lists.
        calls.push_back("load " + file.filename().string());
        return true;
    }
    void free_music() override { calls.push_back("free"); }
    void play_music_looping() override { calls.push_back("play"); }
    void pause_music() override { calls.push_back("pause"); }
    void resume_music() override { calls.push_back("resume"); }
    void set_music_volume(int volume) override { mixer_volume = volume; }
    int music_volume() override { return mixer_volume; }

    void present(platform::PageView page, const platform::Palette6& palette) override {
        shown.push_back({std::vector<std::uint8_t>(page.begin(), page.end()), palette});
    }
    // Time stands still unless the game sleeps, so fades and waits cost no real time and do not
    // depend on the machine's speed.
    double now_seconds() override { return slept_ms / 1000.0; }
    void sleep_ms(int ms) override { slept_ms += ms; }
    // A key wait nobody answers ends the test rather than hanging it.
    bool close_requested() override { return slept_ms > 600000; }

    bool has_audio = true;
    std::vector<std::string> calls;
    int mixer_volume = 128;
    std::vector<Shown> shown;
    std::int64_t slept_ms = 0;
};

// A new game on the watching platform, loaded and started as the player does it, with the
// audio open and the music silenced as the title leaves it.
struct WatchedGame {
    // Members are built in this order and destroyed in reverse: the folder exists before cwd uses
    // its path, and the game is gone before the platform it was given.
    test::TempDir dir;
    test::ScopedCwd cwd{dir.path()};
    WatchingPlatform platform;
    game::Game game{platform};

    // The order of the steps matters: has_audio must be set before open_audio asks for it, and
    // unpack_game gives the prefix that the loaded data is found by.
    explicit WatchedGame(const builder::GameSource& source, bool audio = true) {
        platform.has_audio = audio;
        const auto rpg = test::write_test_game(source, dir.path());
        const auto work = dir.path() / "work";
        std::filesystem::create_directories(work);
        game.working_directory = work;
        game.game_file = rpg;
        display::open_display(game.display.video, platform);
        game.game_prefix = app::unpack_game(rpg, work);
        app::load_game_data(game);
        audio::open_audio(game.music, platform);
        // The level is noted before it is set to 0, because a scene's fade-in brings the music
        // back to restore_volume.
        game.music.restore_volume = audio::get_music_volume(game.music);
        audio::set_music_volume(game.music, platform, 0);
        test::start_new_game(game);
        // Drops what starting up asked of the mixer, so that calls holds just what the script
        // does.
        platform.calls.clear();
    }

    void start(int id) { ASSERT_EQ(start_event_script(game, id, "test"), kScriptStarted); }
    std::int32_t global(int i) const { return game.globals.values[static_cast<std::size_t>(i)]; }
};

builder::GameSource game_with_songs(std::string scripts) {
    auto source = test::script_game(std::move(scripts));
    source.songs[3] = {builder::Song::Format::midi, builder::short_midi_song()};
    source.songs[4] = {builder::Song::Format::midi, builder::short_midi_song()};
    return source;
}

TEST(ScreenCommands, SongChosenAgainIsResumedNotRestarted) {
    const std::string script = R"(
        script 2 {
            play_song(3); pause_music(); play_song(3); pause_music(); pause_music();
            play_song(4); assign(global 1, current_song());
            play_song(9); assign(global 2, current_song())
        }
    )";
    struct Case {
        bool audio;
        std::vector<std::string> calls;
    };
    // play_song(3) after a pause gives a resume with no free or load in between, while
    // play_song(4) frees song 3 before it loads.
    const std::vector<Case> cases = {
        // Pausing twice pauses once; song 9 does not exist, so song 4 plays on.
        {true,
         {"load song3.mid", "play", "pause", "resume", "pause", "free", "load song4.mid", "play"}},
        // Without a device nothing reaches the mixer, but the song chosen is still known.
        {false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.audio ? "audio" : "no audio");
        WatchedGame w(game_with_songs(script), c.audio);
        w.start(2);
        run_scripts(w.game);
        EXPECT_EQ(w.platform.calls, c.calls);
        EXPECT_EQ(w.global(1), 4);
        // current_song gives the number last asked for, so it is 9 even though that song has no
        // file and song 4 is still the one loaded.
        EXPECT_EQ(w.global(2), 9);
    }
}

TEST(ScreenCommands, CurrentSongIsTheOneChosenLast) {
    WatchedGame w(game_with_songs(R"(
        script 2 { assign(global 1, current_song()); play_song(4); assign(global 2, current_song()) }
    )"));
    w.start(2);
    run_scripts(w.game);
    EXPECT_EQ(w.global(1), -1) << "none chosen yet";
    EXPECT_EQ(w.global(2), 4);
}

// The walkabout's ticks as a player sees them: the pages shown since the last look, each with
// the colours it was shown in.
struct Screen {
    // The count starts at the pages already shown, so a Screen must be made after enter_scene;
    // otherwise the old page shown there would be among the results. It refers to the WatchedGame,
    // which must outlive it.
    explicit Screen(WatchedGame& w) : w(w), seen(w.platform.shown.size()) {}
    WatchedGame& w;
    std::size_t seen;

    // Runs ticks and gives what they showed.
    std::vector<WatchingPlatform::Shown> ticks(int n) {
        for (int i = 0; i < n; ++i) EXPECT_TRUE(play::walkabout_tick(w.game));
        // Copies the pages from seen onwards, then moves seen up, so that no page is returned by
        // two calls.
        std::vector<WatchingPlatform::Shown> out(w.platform.shown.begin() + static_cast<long>(seen),
                                                 w.platform.shown.end());
        seen = w.platform.shown.size();
        return out;
    }
};

bool all_black(const std::vector<WatchingPlatform::Shown>& shown) {
    return std::all_of(shown.begin(), shown.end(), [](const auto& s) {
        return std::all_of(s.palette.begin(), s.palette.end(), [](auto v) { return v == 0; });
    });
}

int palettes_shown(const std::vector<WatchingPlatform::Shown>& shown,
                   const platform::Palette6& palette) {
    // Exact matches count, so the half-lit steps of a fade are left out.
    return static_cast<int>(std::count_if(shown.begin(), shown.end(),
                                          [&](const auto& s) { return s.palette == palette; }));
}

// Every page shown in colour is the scene's own frame, never the page from before it.
bool colours_only_on(const std::vector<WatchingPlatform::Shown>& shown,
                     const std::vector<std::uint8_t>& frame) {
    return std::all_of(shown.begin(), shown.end(), [&](const auto& s) {
        // A black page may hold anything, as it cannot be seen. Once one component is above 0, the
        // page must be the given frame.
        const bool dark =
            std::all_of(s.palette.begin(), s.palette.end(), [](auto v) { return v == 0; });
        return dark || s.page == frame;
    });
}

// A scene that opens behind black, as the walkabout enters a map.
void enter_scene(WatchedGame& w) {
    auto& video = w.game.display.video;
    // What the screen showed before: a page that must not be seen again.
    std::fill(display::page_pixels(video, video.show_page).begin(),
              display::page_pixels(video, video.show_page).end(), 77);
    // Presents the old page before going black, so the 77s are what the screen holds when the
    // script starts: a fade-in done too soon would light them.
    display::present_page(video, w.platform, video.show_page);
    display::fade_out(video, w.game.display.palettes, w.platform, 0, 0, 0);
    // Leaves the fade-in to the walkabout's tick. This is also what makes it a new scene to the
    // fade commands, which act at once when nothing is pending or held.
    w.game.display.palettes.fade_in_pending = 1;
}

TEST(ScreenCommands, ScriptFadeOutKeepsANewSceneDarkUntilItsFadeIn) {
    WatchedGame w(test::script_game(R"(
        script 2 { fade_out(0, 0, 0); wait(2); fade_in(); assign(global 1, 1) }
    )"));
    enter_scene(w);
    w.start(2);
    Screen screen{w};

    // wait(2) holds the script through these two ticks. Its fade_out has taken over the pending
    // fade-in, hence the 0 below, and the scene stays dark until the script's own fade_in.
    const auto held = screen.ticks(2);
    EXPECT_TRUE(all_black(held)) << "the scene stays dark while the script works";
    EXPECT_EQ(w.game.display.palettes.fade_in_pending, 0);
    EXPECT_EQ(audio::get_music_volume(w.game.music), 0) << "the music waits with the screen";
    EXPECT_EQ(w.global(1), 0);

    // The third tick ends the wait; within it the script passes fade_in, runs to its end and the
    // scene lights up.
    const auto opened = screen.ticks(1);
    EXPECT_EQ(w.global(1), 1);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(w.game.display.video.displayed_palette, master_as_palette6(w.game));
    EXPECT_EQ(palettes_shown(opened, master_as_palette6(w.game)), 2) << "one fade, not two";
    EXPECT_TRUE(colours_only_on(opened, opened.front().page));
    EXPECT_EQ(audio::get_music_volume(w.game.music), w.game.music.restore_volume);
    EXPECT_TRUE(w.game.display.palettes.faded_in);
    EXPECT_EQ(w.game.display.palettes.held_fade_in, 0);

    const auto after = screen.ticks(2);
    EXPECT_EQ(palettes_shown(after, master_as_palette6(w.game)), static_cast<int>(after.size()))
        << "no second fade later";
}

TEST(ScreenCommands, ScriptFadeInOfANewSceneIsTheScenesOwnFadeIn) {
    WatchedGame w(test::script_game("script 2 { fade_in(); assign(global 1, 1) }"));
    enter_scene(w);
    w.start(2);
    Screen screen{w};
    // One tick both runs the script to its end and lights the scene. fade_in must not act on the
    // old page; the lighting has to wait until the new frame is there.
    const auto opened = screen.ticks(1);
    EXPECT_EQ(w.global(1), 1);
    ASSERT_FALSE(opened.empty());
    EXPECT_TRUE(colours_only_on(opened, opened.front().page))
        << "the page of the scene before is never lit";
    EXPECT_EQ(palettes_shown(opened, master_as_palette6(w.game)), 2) << "one fade";
    EXPECT_EQ(w.game.display.video.displayed_palette, master_as_palette6(w.game));
    EXPECT_EQ(audio::get_music_volume(w.game.music), w.game.music.restore_volume);
}

TEST(ScreenCommands, ScriptFadesInTheMiddleOfASceneHappenAtOnce) {
    WatchedGame w(test::script_game(R"(
        script 2 { fade_out(63, 0, 200); assign(global 1, 1); wait(1); fade_in();
                   assign(global 1, 2) }
    )"));
    auto& video = w.game.display.video;
    auto& palettes = w.game.display.palettes;
    display::fade_in(video, palettes, w.platform);
    w.start(2);
    Screen screen{w};

    platform::Palette6 magenta{};
    for (std::size_t i = 0; i < magenta.size(); i += 3) {
        magenta[i] = 63;
        magenta[i + 2] = 63;  // 200 is held to 63
    }
    // Called without a tick, so the fade must have been carried out inside the command. The script
    // then stops at wait(1) with global 1 at 1.
    run_scripts(w.game);
    EXPECT_EQ(w.global(1), 1);
    EXPECT_EQ(video.displayed_palette, magenta) << "the fade is over when the script goes on";
    EXPECT_FALSE(palettes.faded_in);

    screen.ticks(1);  // the wait
    // The tick has used up the wait, and this call carries on from fade_in to the end.
    run_scripts(w.game);
    EXPECT_EQ(w.global(1), 2);
    EXPECT_EQ(video.displayed_palette, master_as_palette6(w.game));
    EXPECT_TRUE(palettes.faded_in);
    EXPECT_EQ(palettes.fade_in_pending, 0);
}

TEST(ScreenCommands, AHeldFadeInEndsWithTheNextSceneShown) {
    // Script 2 darkens a new scene and ends without lighting it; a later scene opens by itself.
    WatchedGame w(test::script_game(R"(
        script 2 { fade_out(0, 0, 0) }
        script 3 { fade_out(0, 0, 0); fade_in(); assign(global 1, 1) }
    )"));
    enter_scene(w);
    w.start(2);
    Screen screen{w};
    EXPECT_TRUE(all_black(screen.ticks(2)));
    // A later scene asks for its own fade-in. Showing it must also end the hold left by script 2,
    // which ended without a fade_in.
    w.game.display.palettes.fade_in_pending = 1;
    screen.ticks(1);
    ASSERT_TRUE(w.game.display.palettes.faded_in);

    w.start(3);
    // No tick runs here, so a fade_in that was merely put off would leave the screen black, as it
    // would if script 2's hold were still in force.
    run_scripts(w.game);
    EXPECT_EQ(w.global(1), 1);
    EXPECT_EQ(w.game.display.video.displayed_palette, master_as_palette6(w.game))
        << "faded in at once, not put off";
    EXPECT_EQ(w.game.display.palettes.fade_in_pending, 0);
}

TEST(ScreenCommands, ShowPaletteLeavesANewSceneToItsFadeIn) {
    WatchedGame w(
        test::script_game("script 2 { set_palette_component(7, 0, 50); show_palette() }"));
    enter_scene(w);
    w.start(2);
    Screen screen{w};
    // show_palette must not light the old page of 77s; the changed colour appears with the scene's
    // own fade-in, in this same tick.
    const auto opened = screen.ticks(1);
    EXPECT_TRUE(colours_only_on(opened, opened.back().page));
    EXPECT_EQ(w.game.display.video.displayed_palette, master_as_palette6(w.game));
    EXPECT_EQ(w.game.display.video.displayed_palette[21], 50);
}

}  // namespace
}  // namespace vellum::interpreter
