#pragma once
// The mouse as a few script commands read it: a position in page pixels kept within a range,
// the buttons, and a click on the left button alone.

#include "platform/platform.h"

namespace vellum::input {

struct Mouse {
    int x = 0, y = 0;
    int buttons = 0;
    int x1 = 0, x2 = platform::kPageWidth - 1;
    int y1 = 0, y2 = platform::kPageHeight - 1;
};

struct MouseState {
    int x = 0, y = 0;
    int buttons = 0;
    int click = 0;  // 1 when the left button alone went down since the last reading
};

MouseState read_mouse(Mouse& mouse, platform::Platform& platform);
void set_mouse_position(Mouse& mouse, platform::Platform& platform, int x, int y);
void set_mouse_range(Mouse& mouse, int x1, int x2, int y1, int y2);

}  // namespace vellum::input
