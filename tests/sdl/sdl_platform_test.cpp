#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "builder/game_source.h"
#include "support/temp_dir.h"

namespace vellum::platform {
namespace {

// The window's platform with music playing and a gamepad open: its event loop must take the
// gamepad's events in its stride, and ending it must let go of everything, in an order that
// leaves nothing to SDL's final shutdown.
TEST(SdlPlatformDevices, EventsFlowAndEverythingClosesWithThePlatform) {
    test::TempDir dir;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (dir / "output.raw").c_str(), 1);
    test::write_file(dir / "song.mid", builder::short_midi_song());
    {
        SdlPlatform platform;
        std::string note;
        ASSERT_TRUE(platform.open_audio(note)) << note;
        std::string error;
        ASSERT_TRUE(platform.load_music(dir / "song.mid", error)) << error;
        platform.play_music_looping();
        platform.set_music_volume(16);
        EXPECT_EQ(platform.music_volume(), 16);

        EXPECT_FALSE(platform.probe_joystick(0));  // starts the joystick subsystems
        if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a real joystick is plugged in";
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        ASSERT_TRUE(platform.probe_joystick(0));
        SDL_Joystick* handle = SDL_JoystickOpen(index);
        ASSERT_NE(handle, nullptr) << SDL_GetError();
        for (int step = 0; step < 20; ++step) {
            SDL_JoystickSetVirtualAxis(handle, 0, static_cast<Sint16>(step % 2 ? 32767 : -32768));
            SDL_JoystickSetVirtualButton(handle, 0, step % 2);
            JoystickReading reading;
            ASSERT_TRUE(platform.read_joystick(0, reading));
            EXPECT_EQ(reading.x, step % 2 ? 800 : 0);
            EXPECT_EQ(reading.button[0], step % 2 == 1);
            KeySnapshot keys;
            platform.poll_keys(keys);
            EXPECT_FALSE(platform.close_requested());
            platform.sleep_ms(5);
        }
        SDL_JoystickClose(handle);
        EXPECT_EQ(Mix_PlayingMusic(), 1);
    }
    EXPECT_EQ(SDL_WasInit(0), 0u);
}

// The tick's wait sleeps its whole 5 ms steps at once: it ends no sooner than the steps one at
// a time would have, and at once when the moment has passed.
TEST(SdlPlatformClock, AStepWaitEndsWhereItsStepsWould) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SdlPlatform platform;
    for (const double wait : {0.012, 0.015, 0.001}) {
        const double start = platform.now_seconds();
        platform.sleep_steps_until(start + wait, 5);
        const double steps = std::ceil(wait / 0.005 - 1e-9);
        EXPECT_GE(platform.now_seconds() - start, steps * 0.005 - 1e-4) << wait;
    }
    const double start = platform.now_seconds();
    platform.sleep_steps_until(start - 1.0, 5);
    EXPECT_LT(platform.now_seconds() - start, 0.004);
}

SDL_Window* window_titled(const char* title) {
    for (Uint32 id = 1; id < 1000; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        if (window && std::string(SDL_GetWindowTitle(window)) == title) return window;
    }
    return nullptr;
}

void push_key(SDL_Scancode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key;
    SDL_PushEvent(&event);
}

// The window is named for the game, before it opens and after, and is never smaller than a page.
TEST(SdlPlatformWindow, TakesTheGamesNameAndKeepsAtLeastOnePage) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SdlPlatform platform;
    platform.set_window_title("Lantern Quest");
    platform.open_window(false);
    SDL_Window* window = window_titled("Lantern Quest");
    ASSERT_NE(window, nullptr);
    int w = 0, h = 0;
    SDL_GetWindowMinimumSize(window, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    platform.set_window_title("Second");
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Second");
}

// A person presses Alt a moment before the Enter of Alt+Enter: the Alt waits for it, so the
// game sees the two together, while Alt alone still arrives, as a tap or held.
TEST(SdlPlatformKeys, AltAloneIsHeldBackBrieflySoAltEnterArrivesWhole) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SdlPlatform platform;
    platform.open_window(false);
    KeySnapshot keys{};
    const auto poll = [&] {
        platform.poll_keys(keys);
        return std::pair{keys[56], keys[28]};
    };
    push_key(SDL_SCANCODE_LALT, true);
    EXPECT_EQ(poll(), std::pair(false, false));
    push_key(SDL_SCANCODE_RETURN, true);
    EXPECT_EQ(poll(), std::pair(true, true));
    push_key(SDL_SCANCODE_RETURN, false);
    push_key(SDL_SCANCODE_LALT, false);
    EXPECT_EQ(poll(), std::pair(false, false));

    push_key(SDL_SCANCODE_LALT, true);  // a tap of Alt alone
    EXPECT_EQ(poll(), std::pair(false, false));
    push_key(SDL_SCANCODE_LALT, false);
    EXPECT_EQ(poll(), std::pair(true, false));
    EXPECT_EQ(poll(), std::pair(false, false));

    push_key(SDL_SCANCODE_LALT, true);  // held alone
    EXPECT_FALSE(poll().first);
    platform.sleep_ms(300);
    EXPECT_TRUE(poll().first);
    EXPECT_TRUE(poll().first);
}

}  // namespace
}  // namespace vellum::platform
