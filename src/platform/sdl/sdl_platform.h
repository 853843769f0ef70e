#pragma once
// The desktop platform: an SDL2 window that shows the page scaled by whole multiples and
// letterboxed, the keyboard as set-1 scan codes, the mouse, joysticks, music and the real clock.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_joystick.h"
#include "platform/sdl/sdl_music.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace vellum::platform {

class SdlPlatform final : public Platform {
  public:
    // Starts SDL's video, events and timer; throws std::runtime_error with SDL's reason when
    // that fails (for example when there is no display). With run_for_ms of 0 or more, the first
    // key poll at or after that many milliseconds ends the run as a closed window does.
    explicit SdlPlatform(std::int64_t run_for_ms = -1);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Throws std::runtime_error when the window, its renderer or its frame buffer cannot be
    // created.
    void open_window(bool fullscreen) override;
    void set_fullscreen(bool on) override;
    bool is_fullscreen() const override { return fullscreen_; }
    void present(PageView page, const Palette6& palette) override;
    void expect_scroll(int rows) override;
    void sleep_steps_until(double until_seconds, int step_ms) override;

    void poll_keys(KeySnapshot& down) override;
    std::string take_typed_text() override;
    bool close_requested() override;
    void set_window_title(const std::string& title) override;

    MouseReading read_mouse() override;
    void set_mouse_position(int x, int y) override;
    void show_mouse_pointer(bool visible) override;

    double now_seconds() override;
    void sleep_ms(int ms) override;
    CalendarTime calendar_time() override;

    // Joysticks and music start their own SDL subsystems when first used, so that a machine
    // without them still gets its window.
    bool probe_joystick(int n) override { return joysticks_.probe(n); }
    bool read_joystick(int n, JoystickReading& reading) override {
        return joysticks_.read(n, reading);
    }

    bool open_audio(std::string& note) override { return music_.open(note); }
    void close_audio() override { music_.close(); }
    bool load_music(const std::filesystem::path& file, std::string& error) override {
        return music_.load_music(file, error);
    }
    void free_music() override { music_.free_music(); }
    void play_music_looping() override { music_.play_looping(); }
    void pause_music() override { music_.pause(); }
    void resume_music() override { music_.resume(); }
    void set_music_volume(int volume) override { music_.set_volume(volume); }
    int music_volume() override { return music_.volume(); }

  private:
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };

    void pump_events();
    // True when the picture must be drawn again.
    bool handle_event(const SDL_Event& event);
    bool create_frame_buffer();
    // Copies the areas of the window's picture an update changed into the texture, then shows
    // the whole picture; without one, copies all of it (after the window lost its contents or
    // changed its size).
    void draw(const PictureUpdate& update);
    void draw();
    Rect picture_rect() const;
    // The pointer comes in window coordinates, which differ from the renderer's pixels on
    // high-density screens; false while either size is unknown or empty.
    struct PointerScale {
        int window_w = 0, window_h = 0, output_w = 0, output_h = 0;
    };
    bool pointer_scale(PointerScale& scale) const;  // in renderer output pixels

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_buffer_ = nullptr;  // kPageWidth x kPageHeight, XRGB8888
    bool fullscreen_ = false;
    bool closed_ = false;
    std::int64_t run_for_ms_ = -1;

    ShownPicture picture_;  // what the window's picture was last made from, for redraws
    std::optional<int> expected_scroll_;  // for the next present only

    // How many of the physical keys behind each code are down: both Ctrl keys are 29, the
    // arrows share their codes with the keypad, and letting go of one must not release the other.
    std::array<std::uint8_t, kKeyCount> held_{};
    KeySnapshot latched_{};  // went down since the last poll
    std::string typed_;
    // Alt alone is the game's menu key, but a person always presses it a moment before the
    // Enter of Alt+Enter: for a short while after it goes down with no other key, it is held
    // back, so that the Enter arrives with it and the game sees the shortcut whole.
    static constexpr double kAltChordSeconds = 0.25;
    double alt_down_at_ = 0.0;
    bool alt_alone_ = false;
    std::string title_ = "Vellum";

    std::uint64_t clock_start_ = 0;
    double last_pump_seconds_ = -1e9;  // when sleeping last let the events in
    double clock_frequency_ = 1.0;

    SdlJoysticks joysticks_;
    SdlMusic music_;
};

}  // namespace vellum::platform
