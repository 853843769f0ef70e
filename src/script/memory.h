#pragma once
// Script files on disk and in memory: loading a script into a slot of the chain (with the cache
// that spares re-reading a script run before), the evaluation stack, and the script error box
// through which every interpreter error is told.

#include <cstdint>
#include <string_view>

#include "game/script_machine.h"

namespace vellum::game {
struct Game;
}

namespace vellum::script {

enum LoadResult : int { kLoadFailed = 0, kLoadStarted = 1, kLoadAlreadyOnTop = 2 };

void create_stack(Machine& machine);
void free_stack(Machine& machine);
bool stack_usable(const Machine& machine);
// The full stack: one log line, and the value is not stored.
void stack_overflow(Machine& machine);

// Every value of a script's evaluation passes through these, so they stay inline.
inline void push_value(Machine& machine, std::int64_t value) {
    if (machine.stack_words < kStackWords - 1 && machine.stack_ready) {
        machine.stack[static_cast<std::size_t>(machine.stack_words++)] =
            static_cast<std::uint16_t>(value & 0xFFFF);
        return;
    }
    stack_overflow(machine);
}

inline std::int32_t pop_value(Machine& machine) {
    if (machine.stack_words <= 0) return 0;
    return static_cast<std::int16_t>(
        machine.stack[static_cast<std::size_t>(--machine.stack_words)]);
}

inline std::int64_t stack_depth(const Machine& machine) {
    return std::int64_t{machine.stack_words} * 2;
}

// Loads script id into the slot (normally script_top + 1) and makes it the running script.
// new_call: an event starts it (the script below is suspended); context names the cause in the
// failure message.
int load_script(game::Game& game, std::int32_t id, int slot, bool new_call,
                std::string_view context);
void set_script_arg(Machine& machine, std::int64_t index, std::int64_t value);

// The "Script Error!" box on both pages; waits for a key.
void script_error(game::Game& game, std::string_view message);

void reset_scripts(Machine& machine);
// Every running script stops where it stands; their code stays loaded for the cache.
void end_all_scripts(Machine& machine);

}  // namespace vellum::script
