#pragma once
// Up to two joysticks or gamepads, their thresholds and buttons, and "joyset.ini".

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "data/records.h"
#include "input/controls.h"
#include "platform/platform.h"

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

inline constexpr const char* kJoysetName = "joyset.ini";
inline constexpr int kJoysetMaxLines = 100;

// Where a joystick button is in its press cycle (see map_joystick_controls).
enum class ButtonPhase { kIdle, kHeld, kPressed, kAfter };

struct Joysticks {
    data::WordBuffer state = data::WordBuffer(kJoystickStateSize, 0);
    std::array<bool, 2> present{};
    // The use button's cycle, then the menu button's.
    std::array<ButtonPhase, 2> button_phase{};
};

// Button elements come from a file: anything but 2 or 3 would name the stick instead.
int button_element(const Joysticks& joysticks, int setting);
bool button_down(const Joysticks& joysticks, int element);
// Joystick 0 or 1, whichever is there first; -1 for none.
int first_present(const Joysticks& joysticks);

// Thresholds 150, 650, 150, 650; button element 2 is use, 3 is menu.
void reset_joystick_settings(Joysticks& joysticks);

// Asks the platform whether joystick n (0 or 1) is there and records it.
bool probe_joystick(Joysticks& joysticks, platform::Platform& platform, int n);
void probe_joysticks(Joysticks& joysticks, platform::Platform& platform);

// Fills elements 0 to 3 from joystick n (buttons 0 while pressed, 1 while up). A device that is
// gone is marked absent and the state is left as it was.
bool read_joystick(Joysticks& joysticks, platform::Platform& platform, int n);

// The joystick's share of read_controls: directions, use, menu and run from the first present
// joystick, on top of what the keys gave. Nothing happens without a joystick.
void map_joystick_controls(Joysticks& joysticks, Controls& controls, platform::Platform& platform);

// "joyset.ini": the first 100 lines, "#" comments, KEY=value. Unknown keys and values that are
// not whole numbers (thresholds: 16-bit ones) are skipped.
void parse_joyset(Joysticks& joysticks, std::string_view text);
std::string joyset_text(const Joysticks& joysticks);

}  // namespace vellum::input
