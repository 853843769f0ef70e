#pragma once
// A platform that remembers what the display asked of it: every presented page and palette,
// the sleeps, the window mode. Nothing is shown and the clock moves only by sleeping.

#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace vellum::test {

class RecordingPlatform final : public platform::Platform {
  public:
    struct Presented {
        std::vector<std::uint8_t> page;
        platform::Palette6 palette;
        int slept_before_ms;  // the clock when it was presented
    };

    void open_window(bool on) override {
        ++windows_opened;
        fullscreen = on;
    }
    void set_fullscreen(bool on) override {
        ++mode_switches;
        fullscreen = on;
    }
    bool is_fullscreen() const override { return fullscreen; }
    void present(platform::PageView page, const platform::Palette6& palette) override {
        presented.push_back(
            {std::vector<std::uint8_t>(page.begin(), page.end()), palette, slept_ms});
    }
    void expect_scroll(int rows) override { scrolls.push_back({rows, presented.size()}); }
    void poll_keys(platform::KeySnapshot& down) override { down.fill(false); }
    std::string take_typed_text() override { return {}; }
    bool close_requested() override { return false; }
    platform::MouseReading read_mouse() override { return {}; }
    void set_mouse_position(int, int) override {}
    void show_mouse_pointer(bool visible) override { pointer_visible = visible; }
    double now_seconds() override { return slept_ms / 1000.0; }
    void sleep_ms(int ms) override {
        sleeps.push_back(ms);
        slept_ms += ms;
    }
    platform::CalendarTime calendar_time() override { return {}; }

    std::vector<Presented> presented;
    // Each scroll the window was told of, and how many presents came before it.
    std::vector<std::pair<int, std::size_t>> scrolls;
    std::vector<int> sleeps;
    int slept_ms = 0;
    int windows_opened = 0;
    int mode_switches = 0;
    bool fullscreen = false;
    bool pointer_visible = true;
};

}  // namespace vellum::test
