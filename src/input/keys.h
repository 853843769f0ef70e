#pragma once
// Key state as the game reads it: 2 on the tick a key goes down and whenever it repeats, 0
// otherwise. Held modifiers read 2 on every tick so they serve as held flags.

#include <array>

#include "platform/platform.h"

namespace vellum::input {

struct Keyboard {
    std::array<int, 256> key_state{};
    // -1 while the key is up, otherwise the ticks until it repeats.
    std::array<int, 256> repeat_counter = [] {
        std::array<int, 256> a{};
        a.fill(-1);
        return a;
    }();
    // Alt went into a shortcut the player took (Alt+Enter): it reads as up until released.
    bool alt_taken = false;
};

// Reads the platform's keys once and ends the program (as the emergency exit does) when the
// window was closed.
void poll_keys(Keyboard& keyboard, platform::Platform& platform);

// The poll itself, without the close check, for the state machine alone.
void apply_key_poll(Keyboard& keyboard, const platform::KeySnapshot& down);

// Checks the keys every 50 ms until one is down and returns the first such scan code; typed
// characters waiting from before are dropped. Leaves KeyState alone.
int wait_for_any_key(platform::Platform& platform);

inline int key_value(const Keyboard& keyboard, int code) {
    return code >= 0 && code < 256 ? keyboard.key_state[static_cast<unsigned>(code)] : 0;
}

// Every positive repeat counter counts down once per tick.
void count_down_repeats(Keyboard& keyboard);

}  // namespace vellum::input
