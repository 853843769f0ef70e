#include "input/joystick.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>
#include <utility>

#include "data/debug_log.h"
#include "data/numbers.h"
#include "input/keys.h"
#include "input/tick.h"

namespace vellum::input {
namespace {

// A stick has no repeat counter. Held, it reads 3 on the first tick and then 1 and 2 in turn:
// walking tests for 1 and moves on every tick, while menus test for 2 and so step on every
// other tick, which is the stick's auto-repeat; the 3 makes the push itself a press for every
// test.
int direction_value(int previous) {
    if (previous >= 2) return 1;
    if (previous >= 1) return 2;
    return 3;
}

// A button has no repeat counter either, so each press is turned into exactly one press
// whatever its length. It is counted when the button comes back up (the cycle runs idle, held,
// pressed, after in that order): that lets the menu button be held as the run control without
// reading as menu all the while. The release tick reads 2, a fresh press for code that tests
// for 2; the tick after reads 1, so code that tests for 1 sees it a moment longer. Returns 0
// when the tick leaves the control to the keys.
int step_button(ButtonPhase& phase, bool down) {
    switch (phase) {
        case ButtonPhase::kIdle:
            if (down) phase = ButtonPhase::kHeld;
            return 0;
        case ButtonPhase::kHeld:
            if (down) return 0;
            phase = ButtonPhase::kPressed;
            return 2;
        case ButtonPhase::kPressed:
            phase = ButtonPhase::kAfter;
            return 1;
        case ButtonPhase::kAfter:
            phase = down ? ButtonPhase::kHeld : ButtonPhase::kIdle;
            return 0;
    }
    return 0;
}

std::string_view trim(std::string_view s) {
    constexpr std::string_view kBlanks = " \t\r";
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

bool same_key(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
               return upper(x) == upper(y);
           });
}

bool parse_whole_number(std::string_view s, std::int64_t& value) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc{} && end == s.data() + s.size();
}

constexpr std::pair<std::string_view, int> kThresholdKeys[] = {
    {"UPTHRESH", kJoyUpThreshold},
    {"DOWNTHRESH", kJoyDownThreshold},
    {"LEFTTHRESH", kJoyLeftThreshold},
    {"RIGHTTHRESH", kJoyRightThreshold},
};
constexpr std::pair<std::string_view, int> kButtonKeys[] = {
    {"USEBUTTON", kJoyUseButton},
    {"MENUBUTTON", kJoyMenuButton},
};

void apply_setting(Joysticks& joysticks, std::string_view key, std::int64_t value) {
    for (const auto& [name, element] : kThresholdKeys) {
        if (!same_key(key, name)) continue;
        // The state holds file words; a threshold past 16 bits is not one.
        if (value >= -32768 && value <= 32767) {
            joysticks.state[element] = static_cast<std::int32_t>(value);
        }
        return;
    }
    for (const auto& [name, element] : kButtonKeys) {
        if (!same_key(key, name)) continue;
        // Clamped before adding, so that no number overflows on the way.
        joysticks.state[element] = static_cast<std::int32_t>(data::clamp(value, 0, 1) + 2);
        return;
    }
}

}  // namespace

// Button elements come from a file: anything but 2 or 3 would name the stick instead.
int button_element(const Joysticks& joysticks, int setting) {
    return static_cast<int>(data::clamp(joysticks.state[setting], kJoyButton0, kJoyButton1));
}

bool button_down(const Joysticks& joysticks, int element) {
    return joysticks.state[element] == 0;
}

int first_present(const Joysticks& joysticks) {
    if (joysticks.present[0]) return 0;
    if (joysticks.present[1]) return 1;
    return -1;
}

void reset_joystick_settings(Joysticks& joysticks) {
    joysticks.state[kJoyUpThreshold] = 150;
    joysticks.state[kJoyDownThreshold] = 650;
    joysticks.state[kJoyLeftThreshold] = 150;
    joysticks.state[kJoyRightThreshold] = 650;
    joysticks.state[kJoyUseButton] = kJoyButton0;
    joysticks.state[kJoyMenuButton] = kJoyButton1;
}

bool probe_joystick(Joysticks& joysticks, platform::Platform& platform, int n) {
    if (n < 0 || n > 1) return false;
    joysticks.present[n] = platform.probe_joystick(n);
    return joysticks.present[n];
}

void probe_joysticks(Joysticks& joysticks, platform::Platform& platform) {
    probe_joystick(joysticks, platform, 0);
    probe_joystick(joysticks, platform, 1);
}

bool read_joystick(Joysticks& joysticks, platform::Platform& platform, int n) {
    if (n < 0 || n > 1) return false;
    platform::JoystickReading reading;
    if (!platform.read_joystick(n, reading)) {
        joysticks.present[n] = false;
        return false;
    }
    auto& s = joysticks.state;
    s[kJoyX] = reading.x;
    s[kJoyY] = reading.y;
    s[kJoyButton0] = reading.button[0] ? 0 : 1;
    s[kJoyButton1] = reading.button[1] ? 0 : 1;
    return true;
}

void map_joystick_controls(Joysticks& joysticks, Controls& controls, platform::Platform& platform) {
    const int n = first_present(joysticks);
    if (n < 0 || !read_joystick(joysticks, platform, n)) return;
    const auto& s = joysticks.state;
    const bool held[4] = {
        s[kJoyY]<s[kJoyUpThreshold], s[kJoyY]>
            s[kJoyDownThreshold],
        s[kJoyX]<s[kJoyLeftThreshold], s[kJoyX]>
            s[kJoyRightThreshold],
    };
    for (int i = 0; i < 4; ++i) {
        if (held[i]) controls[i] = direction_value(controls[kControlPreviousUp + i]);
    }

    const bool use_down = button_down(joysticks, button_element(joysticks, kJoyUseButton));
    const bool menu_down = button_down(joysticks, button_element(joysticks, kJoyMenuButton));
    if (const int v = step_button(joysticks.button_phase[0], use_down)) controls[kControlUse] = v;
    if (const int v = step_button(joysticks.button_phase[1], menu_down)) controls[kControlMenu] = v;
    if (menu_down) controls[kControlRun] = 2;

    for (int i = 0; i < 4; ++i) controls[kControlPreviousUp + i] = controls[i];
}

void parse_joyset(Joysticks& joysticks, std::string_view text) {
    for (int line = 0; line < kJoysetMaxLines && !text.empty(); ++line) {
        const auto end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        const std::string_view l = trim(raw);
        if (l.empty() || l.front() == '#') continue;
        const auto equals = l.find('=');
        if (equals == std::string_view::npos) continue;
        std::int64_t value = 0;
        if (!parse_whole_number(trim(l.substr(equals + 1)), value)) continue;
        apply_setting(joysticks, trim(l.substr(0, equals)), value);
    }
}

std::string joyset_text(const Joysticks& joysticks) {
    const auto& s = joysticks.state;
    std::string text = "#Joystick/gamepad configuration\n";
    for (const auto& [name, element] : kThresholdKeys) {
        text += std::string(name) + "=" + std::to_string(s[element]) + "\n";
    }
    for (const auto& [name, element] : kButtonKeys) {
        text += std::string(name) + "=" + std::to_string(s[element] - 2) + "\n";
    }
    return text;
}

}  // namespace vellum::input
