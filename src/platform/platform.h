#pragma once
// The one door between the game and the outside world. Two implementations exist, an SDL2
// window and a headless one with a virtual clock; game code sees only this interface.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace vellum::platform {

inline constexpr int kPageWidth = 320;
inline constexpr int kPageHeight = 200;
inline constexpr int kPageBytes = kPageWidth * kPageHeight;
inline constexpr int kWindowWidth = 640;
inline constexpr int kWindowHeight = 400;

// Set-1 scan codes 0 to 128.
inline constexpr int kKeyCount = 129;

// 256 colours of red, green, blue, each a 6-bit component (0 to 63).
using Palette6 = std::array<std::uint8_t, 768>;
using PageView = std::span<const std::uint8_t, kPageBytes>;
using KeySnapshot = std::array<bool, kKeyCount>;

// The window's 8-bit channels from a 6-bit component: 63 must become 255, so the top bits are
// repeated into the low ones rather than shifting alone.
constexpr std::uint8_t expand_6bit(std::uint8_t component) {
    const unsigned c = component & 63u;
    return static_cast<std::uint8_t>((c << 2) | (c >> 4));
}

struct MouseReading {
    bool in_window = false;  // false: the pointer is outside the window, x and y mean nothing
    int x = 0;               // window pixels
    int y = 0;
    int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
};

// A joystick or gamepad as the game reads it: the stick in 0 (up or left) to 800 (down or
// right) with the centre near 400, and the first two buttons.
inline constexpr int kJoystickRange = 800;
struct JoystickReading {
    int x = kJoystickRange / 2;
    int y = kJoystickRange / 2;
    bool button[2] = {false, false};
};

struct CalendarTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

class Platform {
  public:
    virtual ~Platform() = default;

    // Display. The window is created by the first open_window and lives until the process ends;
    // later calls reuse it.
    virtual void open_window(bool fullscreen) = 0;
    virtual void set_fullscreen(bool on) = 0;
    virtual bool is_fullscreen() const = 0;
    // Shows a page through a palette. Palette changes reach the screen only through here.
    virtual void present(PageView page, const Palette6& palette) = 0;
    // The page the next present shows is most likely the one shown now moved up by rows (down
    // when negative), as the game knows from its camera: a guess that spares the window looking
    // for the scroll, never a promise about the picture. Only the window uses it.
    virtual void expect_scroll(int rows) { (void)rows; }

    // One key poll: fills which of the scan codes 0 to 128 are down. A key that went down and
    // up again since the previous poll still reads as down.
    virtual void poll_keys(KeySnapshot& down) = 0;
    // Typed characters since the last call, oldest first.
    virtual std::string take_typed_text() = 0;
    // True once the window was closed (or the headless run reached its end): the program must
    // end as the emergency exit does.
    virtual bool close_requested() = 0;

    virtual MouseReading read_mouse() = 0;
    virtual void set_mouse_position(int x, int y) = 0;  // window pixels
    virtual void show_mouse_pointer(bool visible) = 0;

    // Monotonic seconds with sub-millisecond resolution.
    virtual double now_seconds() = 0;
    virtual void sleep_ms(int ms) = 0;
    // Sleeps step_ms at a time until now_seconds() reaches until_seconds; on the headless clock
    // every step moves time by step_ms. A real clock may sleep the same whole steps at once,
    // ending the wait at the same moment with one wake-up instead of one a step.
    virtual void sleep_steps_until(double until_seconds, int step_ms) {
        while (now_seconds() < until_seconds) sleep_ms(step_ms);
    }
    virtual CalendarTime calendar_time() = 0;
    // The interpreter ran this many steps without the program waiting. A window's clock runs
    // on by itself; a virtual one charges the work, so that a run whose scripts never wait
    // still reaches its end.
    virtual void note_busy_steps(int /*steps*/) {}

    // The window's title bar. A platform without a window keeps the default.
    virtual void set_window_title(const std::string& /*title*/) {}

    // Joysticks 0 and 1. probe opens the n-th device plugged in and says whether it is there;
    // read fills the reading and returns false when the device is gone (the reading is then
    // left as it was). A platform without joysticks keeps these defaults.
    virtual bool probe_joystick(int /*n*/) { return false; }
    virtual bool read_joystick(int /*n*/, JoystickReading& /*reading*/) { return false; }

    // Music: one song object at a time through the platform's mixer (22050 Hz, signed 16-bit
    // little-endian, stereo, 4096-sample chunks). open_audio returns false when there is no
    // audio; note receives a line for the debug log, on failure the reason and on success
    // anything that will keep songs silent (no MIDI synthesiser, say). A platform without
    // sound keeps these defaults.
    virtual bool open_audio(std::string& note) {
        note = "no audio device";
        return false;
    }
    virtual void close_audio() {}
    // Frees the current song and loads the file in its place; false (with the mixer's reason)
    // when it cannot be loaded, leaving no song.
    virtual bool load_music(const std::filesystem::path& /*file*/, std::string& error) {
        error = "no audio";
        return false;
    }
    virtual void free_music() {}
    virtual void play_music_looping() {}
    virtual void pause_music() {}
    virtual void resume_music() {}
    // The mixer's music volume, 0 to 128.
    virtual void set_music_volume(int /*volume*/) {}
    virtual int music_volume() { return 0; }
};

}  // namespace vellum::platform
