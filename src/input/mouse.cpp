#include "input/mouse.h"

#include <algorithm>

namespace vellum::input {

MouseState read_mouse(Mouse& mouse, platform::Platform& platform) {
    const auto reading = platform.read_mouse();
    int x = mouse.x, y = mouse.y;
    // Outside the window the pointer stays where it was last seen.
    if (reading.in_window) {
        x = reading.x / 2;
        y = reading.y / 2;
    }
    // A range given backwards keeps the pointer at its lower end rather than failing.
    mouse.x = std::max(mouse.x1, std::min(x, mouse.x2));
    mouse.y = std::max(mouse.y1, std::min(y, mouse.y2));
    MouseState state;
    state.x = mouse.x;
    state.y = mouse.y;
    state.buttons = reading.buttons;
    state.click = mouse.buttons == 0 && reading.buttons == 1 ? 1 : 0;
    mouse.buttons = reading.buttons;
    return state;
}

void set_mouse_position(Mouse& mouse, platform::Platform& platform, int x, int y) {
    mouse.x = x;
    mouse.y = y;
    platform.set_mouse_position(x * 2, y * 2);
}

void set_mouse_range(Mouse& mouse, int x1, int x2, int y1, int y2) {
    mouse.x1 = x1;
    mouse.x2 = x2;
    mouse.y1 = y1;
    mouse.y2 = y2;
}

}  // namespace vellum::input
