/*
 * Turns raw snapshots of held keys into presses and repeats, through a counter per key that
 * polling sets and count_down_repeats lowers.
 */
#include "input/keys.h"

#include "platform/exit_request.h"

namespace vellum::input {

void apply_key_poll(Keyboard& keyboard, const platform::KeySnapshot& down) {
    constexpr int kAlt = 56;
    if (!down[kAlt]) keyboard.alt_taken = false;
    // Forgetting the counter makes a held modifier look newly pressed at every poll.
    for (int code : {29, 42, 54, 56}) keyboard.repeat_counter[code] = -1;
    for (int code = 0; code < platform::kKeyCount; ++code) {
        int& counter = keyboard.repeat_counter[code];
        int& state = keyboard.key_state[code];
        if (!down[code]) {
            state = 0;
            counter = -1;
        } else if (counter > 0) {
            state = 0;
        } else {
            state = 2;
            // With one countdown after each poll, a held key reads 2, 0, 0, 2, 2: the first wait
            // is 3, later ones 1.
            counter = counter == -1 ? 3 : 1;
        }
    }
}

void poll_keys(Keyboard& keyboard, platform::Platform& platform) {
    platform::KeySnapshot down{};
    platform.poll_keys(down);
    if (platform.close_requested()) throw platform::ExitRequest{0, false};
    apply_key_poll(keyboard, down);
}

int wait_for_any_key(platform::Platform& platform) {
    platform.take_typed_text();
    for (;;) {
        platform::KeySnapshot down{};
        platform.poll_keys(down);
        if (platform.close_requested()) throw platform::ExitRequest{0, false};
        for (int code = 0; code < platform::kKeyCount; ++code) {
            if (down[code]) return code;
        }
        platform.sleep_ms(50);
    }
}

void count_down_repeats(Keyboard& keyboard) {
    for (int& counter : keyboard.repeat_counter) {
        // Stops at 0, which means due to repeat; reaching -1 would make a held key look newly
        // pressed.
        if (counter > 0) --counter;
    }
}

}  // namespace vellum::input
