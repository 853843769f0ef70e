#pragma once
// The interpreter's memory: compiled code of every loaded script back to back, one slot per
// script of the running chain, the locals of all of them, and the 16-bit evaluation stack.
// All of it is fixed in size, so that loading and running never allocate.

#include <array>
#include <cstdint>
#include <vector>

namespace vellum::script {

inline constexpr int kBufferLimit = 4096;  // code words 0..4096; a load may fill up to 4096
inline constexpr int kSlotRows = 129;      // row 128 only holds the heap start after slot 127
inline constexpr int kLastScriptSlot = 127;
inline constexpr int kHeapLimit = 2048;  // heap words 0..2048
inline constexpr int kStackBytes = 32768;
inline constexpr int kStackWords = kStackBytes / 2;
// The interpreter gathers at most this many arguments for a math or command statement.
inline constexpr int kMaxCommandArgs = 33;
// Word 1 of a command statement runs from 1 to this.
inline constexpr std::int32_t kHighestCommand = 232;

enum ScriptState : std::int32_t {
    kUnset = 0,
    kWaiting = 1,
    kReading = 2,
    kReturning = 3,
    kNextArg = 4,
    kEvalArg = 5,
    kFinished = 6,
};

struct ScriptSlot {
    std::int32_t code_offset = 0;
    std::int32_t heap_start = 0;
    std::int32_t state = kUnset;  // negative: suspended by a script started on top of it
    std::int32_t statement = 0;
    std::int32_t local_count = 0;
    std::int32_t return_value = 0;
    std::int32_t kind = 0;
    std::int32_t value = 0;
    std::int32_t arg_count = 0;
    std::int32_t arg_index = 0;
    std::int32_t depth = 0;
    std::int32_t script_id = 0;  // kept after the script ends: the cache key
    std::int32_t wait_arg = 0;
    std::int32_t code_size = 0;  // 0 when the code is shared with another running slot
    // Words of code the script may address from code_offset, also when it shares them:
    // every code index a file gives is checked against it.
    std::int32_t code_length = 0;
};

struct Machine {
    std::array<std::int32_t, kBufferLimit + 1> buffer{};
    std::int32_t buffer_top = 0;
    // What the interpreter found out about the statement at each code word, once: 0 not looked
    // at yet, -1 not math it can work out directly, n > 0 math it can, whose long way reaches
    // n - 1 words above the stack it starts from. Loading code over words clears theirs.
    std::array<std::int16_t, kBufferLimit + 1> direct_math{};
    std::array<ScriptSlot, kSlotRows> slots{};
    std::int32_t script_top = -1;
    std::array<std::int32_t, kHeapLimit + 1> heap{};

    // Allocated once by create_stack. The values are kept as 16-bit words, each the low byte
    // then the high byte of the byte stack that the interpreter and the battle engine share;
    // depth counts words.
    std::vector<std::uint16_t> stack;
    std::int32_t stack_words = 0;
    bool stack_ready = false;
    // Set by a push that found the stack full; the interpreter ends all scripts on it, since a
    // tree that leads back into itself would otherwise fill the stack for ever.
    bool stack_overflowed = false;

    std::int32_t script_value = 0;
    std::array<std::int32_t, kMaxCommandArgs> args{};
    bool resume_now = false;

    // What scripts ask for between ticks; 0 (or false) when nothing is asked.
    std::int32_t box_request = 0;
    std::int32_t door_request = 0;    // door + 1
    std::int32_t battle_request = 0;  // formation + 1
    bool map_request = false;         // the map and position the teleport stored
    std::int32_t npc_request = 0;     // instance + 1
};

// Kept for the whole run, across games.
struct RunRecord {
    // Commands of the kit that this player does not carry out yet, each logged once a run.
    std::array<bool, kHighestCommand + 1> unsupported_told{};
    // Rounds of the interpreter's step loop since the program started (a round may take a few
    // hundred statements, and more where math is worked out at once); a bound on it ends a run
    // of the scripts where nobody waits for a runaway script (fuzzing, tests). 0 means no bound.
    std::uint64_t steps = 0;
    std::uint64_t step_limit = 0;
};

// The author's views: the tag display's cursor and the first tag it shows, and the number
// editor's one-value clipboard.
struct DebugViewState {
    int tag_cursor = 0;
    int tag_first = 0;
    int clipboard = 0;
};

}  // namespace vellum::script
