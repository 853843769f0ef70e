/*
 * Runs the version notice and the error prompt on a headless platform whose keys and screen
 * captures come from a timeline. Each test builds a Screen, calls one notice, then checks the
 * clock, the palette left on display and, where it took one, the capture read back from a bitmap
 * file. The clock readings prove when a notice waited or faded, and the captures prove what was
 * visible at that moment.
 */
#include "game/notices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "display/font.h"
#include "display/palette.h"
#include "game/game.h"
#include "platform/exit_request.h"
#include "platform/headless/headless_platform.h"
#include "support/fixtures.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace vellum::game {
namespace {

namespace fs = std::filesystem;

// A player whose display is open, on a headless clock that follows a timeline.
struct Screen {
    // The order of these members matters: platform is built with dir's path and game with
    // platform, so each must exist before the next and is destroyed after it.
    test::TempDir dir;
    platform::HeadlessPlatform platform;
    Game game{platform};

    explicit Screen(const std::string& timeline)
        : platform(platform::parse_timeline(timeline).events, 1000000, dir.path()) {
        auto& d = game.display;
        const auto& font = display::builtin_font();
        // std::copy does not grow its target, so font_buffer must already have room for all the
        // built-in font's words.
        std::copy(font.begin(), font.end(), d.text.font_buffer.begin());
        display::set_font(d.text, d.text.font_buffer);
        display::open_display(d.video, platform);
        // A palette where every colour the notices use is distinct and bright.
        for (std::size_t i = 0; i < d.palettes.master.size(); ++i) {
            // Values run from 1 to 63, so they fit six bits and none is 0, which keeps this
            // palette apart from the all-zero one of a black screen.
            d.palettes.master[i] = static_cast<std::int32_t>(i % 63 + 1);
        }
    }

    struct Capture {
        std::vector<std::uint8_t> pixels;
        platform::Palette6 palette{};
    };
    Capture capture(int t) {
        const std::string bytes = test::read_file(dir / ("capture-" + std::to_string(t) + ".bmp"));
        Capture c;
        EXPECT_EQ(bytes.size(), 65078u) << "capture " << t;
        // EXPECT_EQ does not stop the function, so this return keeps the loops below from indexing
        // past a short or missing file.
        if (bytes.size() != 65078u) return c;
        for (int i = 0; i < 256; ++i) {
            for (int k = 0; k < 3; ++k) {
                // Bitmap palette entries are blue, green, red and a spare byte, so 2 - k puts red
                // first. Dividing by 4 brings 255 down to 63, and the unsigned cast keeps bytes
                // above 127 from turning negative.
                c.palette[static_cast<std::size_t>(3 * i + k)] = static_cast<std::uint8_t>(
                    static_cast<unsigned char>(bytes[54 + 4 * i + 2 - k]) / 4);
            }
        }
        c.pixels.resize(64000);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                // Pixels start after 54 header bytes and 256 * 4 palette bytes, at 1078. Rows are
                // stored bottom up, so screen row 0 is the file's last, row 199.
                c.pixels[static_cast<std::size_t>(y * 320 + x)] = static_cast<std::uint8_t>(
                    bytes[1078 + static_cast<std::size_t>((199 - y) * 320 + x)]);
            }
        }
        return c;
    }
    platform::Palette6 master() const {
        platform::Palette6 p{};
        for (std::size_t i = 0; i < p.size(); ++i) {
            p[i] = static_cast<std::uint8_t>(game.display.palettes.master[i] & 63);
        }
        return p;
    }
};

using test::shows_text;

TEST(VersionCheck, FiveIsSilent) {
    Screen s("");
    check_game_version(s.game, 5);
    EXPECT_EQ(s.platform.now_ms(), 0);
}

TEST(VersionCheck, OlderAndNewerGamesGetTheirNoticeAndOneKey) {
    const struct {
        int version;
        std::string title;
        int title_colour;
        std::vector<std::string> lines;
    } cases[] = {
        {4,
         "Obsolete RPG File",
         14,
         {"this game was created with", "an obsolete version of the", "VELLUMKIT. It may not run",
          "as intended."}},
        {0, "Obsolete RPG File", 14, {"this game was created with"}},
        {6,
         "Unsupported RPG File",
         15,
         {"this game has features", "that are not supported in", "this version of the",
          "VELLUMKIT. Download the", "latest version at", "example.net/vellum"}},
    };
    for (const auto& c : cases) {
        // The capture at 1000 falls between the fade in and the key. With a 630 ms fade, checks
        // every 50 ms come at 1980 and 2030, so the key pressed at 2000 is seen at 2030.
        Screen s("1000 capture\n2000 tap Space\n");
        s.game.settings.update_address = "example.net/vellum";
        check_game_version(s.game, c.version);
        // Fade in, the key seen at the 50 ms check after 2000, then the fade out.
        EXPECT_EQ(s.platform.now_ms(), 2030 + 630) << c.version;
        EXPECT_EQ(s.game.display.video.displayed_palette, platform::Palette6{});
        const auto shot = s.capture(1000);
        EXPECT_EQ(shot.palette, s.master());
        EXPECT_TRUE(shows_text(shot.pixels, c.title, 53, 71, c.title_colour)) << c.version;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_TRUE(shows_text(shot.pixels, c.lines[i], 52, 82 + 8 * static_cast<int>(i), 7))
                << c.version << ": " << c.lines[i];
        }
        EXPECT_EQ(shot.pixels[100 * 320 + 250], 16 * 3 + 2) << "the box's interior";
    }
}

TEST(ErrorPrompt, ShowsTheWholeNoticeBeforeWaitingAndAnyKeyButEscContinues) {
    // The capture is due at time 0, before any waiting, so it holds the text only if the whole
    // notice is shown before the first wait.
    Screen s("0 capture\n300 tap Enter\n");
    const std::string message(40, 'M');  // exactly 40 characters: drawn from x = -1
    error_prompt(s.game, message);
    EXPECT_EQ(s.platform.now_ms(), 300);
    const auto shot = s.capture(0);
    EXPECT_TRUE(shows_text(shot.pixels, message, 0, 21, 15));
    EXPECT_TRUE(shows_text(shot.pixels, "Press ESC to cleanly close GAME.EXE", 16, 41, 7));
    EXPECT_TRUE(shows_text(shot.pixels, "or any other key to ignore the", 16, 51, 7));
    EXPECT_TRUE(shows_text(shot.pixels, "error and try to continue playing.", 16, 61, 7));
}

TEST(ErrorPrompt, EscEndsTheProgramAndSaysWhy) {
    Screen s("100 tap Esc\n");
    // Esc leaves error_prompt by an exception, so code after the call runs only when the player
    // chose to continue.
    try {
        error_prompt(s.game, "font missing from quest");
        FAIL() << "Esc did not end the program";
    } catch (const platform::ExitRequest& exit) {
        EXPECT_NE(exit.status, 0);
        EXPECT_FALSE(exit.fade);
        EXPECT_EQ(exit.console_message, "font missing from quest");
    }
}

TEST(ErrorPrompt, OnABlackScreenTheNoticeIsShownInTheMasterPaletteAndBlackReturns) {
    Screen s("50 capture\n100 tap Space\n");
    auto& d = s.game.display;
    // With this palette every colour is black and the notice could not be read. The prompt must
    // switch to the master palette while it waits, then put back the one it found.
    d.video.displayed_palette = {};  // as after loading's fade to black
    error_prompt(s.game, "general data missing from quest");
    EXPECT_EQ(s.capture(50).palette, s.master());
    EXPECT_EQ(d.video.displayed_palette, platform::Palette6{});
}

}  // namespace
}  // namespace vellum::game
