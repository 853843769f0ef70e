#pragma once
// A platform that does nothing: no window, no keys, a clock standing still. Test platforms
// derive from it and override only what their test watches or drives.

#include <string>

#include "platform/platform.h"

namespace vellum::test {

class QuietPlatform : public platform::Platform {
  public:
    void open_window(bool) override {}
    void set_fullscreen(bool) override {}
    bool is_fullscreen() const override { return false; }
    void present(platform::PageView, const platform::Palette6&) override {}
    void poll_keys(platform::KeySnapshot& down) override { down.fill(false); }
    std::string take_typed_text() override { return {}; }
    bool close_requested() override { return false; }
    platform::MouseReading read_mouse() override { return {}; }
    void set_mouse_position(int, int) override {}
    void show_mouse_pointer(bool) override {}
    double now_seconds() override { return 0; }
    void sleep_ms(int) override {}
    platform::CalendarTime calendar_time() override { return {}; }
};

}  // namespace vellum::test
