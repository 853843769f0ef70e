#pragma once
// The game's seven controls, recomputed from the keys (and a joystick) on every tick.

#include <array>

namespace vellum::input {

inline constexpr int kControlUp = 0;
inline constexpr int kControlDown = 1;
inline constexpr int kControlLeft = 2;
inline constexpr int kControlRight = 3;
inline constexpr int kControlUse = 4;
inline constexpr int kControlMenu = 5;
inline constexpr int kControlRun = 6;
// The previous tick's joystick directions, which the direction mapping alternates on.
inline constexpr int kControlPreviousUp = 10;

// Elements 0 to 6 carry the controls; 0 not pressed, 2 pressed or repeating (a joystick also
// gives 1 and 3).
using Controls = std::array<int, 21>;

// up, down, left, right, use x3, menu x2, run x2, calibrate (with Ctrl), and a spare that maps to
// nothing. Fixed: the game has never let them be changed.
inline constexpr std::array<int, 13> kKeyBindings = {72, 80, 75, 77, 57, 28, 29,
                                                     1,  56, 1,  15, 36, 51};

}  // namespace vellum::input
