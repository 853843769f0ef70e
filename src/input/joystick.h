#pragma once
// Up to two joysticks or gamepads, their thresholds and buttons, and "joyset.ini".

#include <array>
#include <filesystem>

#include "data/records.h"
#include "input/controls.h"
#include "platform/platform.h"

namespace vellum::app {
struct Game;
}

namespace vellum::input {

inline constexpr int kJoystickStateSize = 15;
inline constexpr int kJoyX = 0;
inline constexpr int kJoyY = 1;
inline constexpr int kJoyButton0 = 2;  // 0 while pressed
inline constexpr int kJoyButton1 = 3;
inline constexpr int kJoyUpThreshold = 9;
inline constexpr int kJoyDownThreshold = 10;
inline constexpr int kJoyLeftThreshold = 11;
inline constexpr int kJoyRightThreshold = 12;
inline constexpr int kJoyUseButton = 13;   // 2 or 3: which of the button elements
inline constexpr int kJoyMenuButton = 14;  // 2 or 3

struct Joysticks {
    data::WordBuffer state = data::WordBuffer(kJoystickStateSize, 0);
    std::array<bool, 2> present{};
};

}  // namespace vellum::input
