// The statement tree is walked without recursion: the enclosing statement's place is pushed on
// the evaluation stack while an argument is worked out, so a script's depth costs stack bytes
// and never the program's own stack.

#include "interpreter/interpreter.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/numbers.h"
#include "display/pages.h"
#include "display/text.h"
#include "game/game.h"
#include "input/keys.h"
#include "input/scan_codes.h"
#include "interpreter/commands.h"
#include "interpreter/variables.h"
#include "interpreter/waits.h"
#include "platform/exit_request.h"
#include "script/debug_views.h"
#include "script/memory.h"
#include "script/script_names.h"

namespace vellum::interpreter {

// The interpreter is the script machine's upper half: its types and operations are this
// file's vocabulary.
using namespace script;
namespace {

// How often a script that runs on without waiting lets the window's close button be heard,
// and tells a virtual clock how much it has done.
constexpr std::uint64_t kCloseCheckSteps = 1 << 12;

ScriptSlot& top_slot(Machine& m) {
    return m.slots[static_cast<std::size_t>(m.script_top)];
}

std::string nt(std::int64_t n) {
    return data::number_text(n);
}

// Every code index comes from a file: one outside the script's own code is the end of it.
// The running script's code, copied out of its slot: the slot's fields share their type with
// everything a step writes, and would otherwise be read again after every store.
struct Code {
    const std::int32_t* words;
    std::uint32_t length;

    // A load keeps code_offset + code_length within the buffer, so the index alone needs
    // checking.
    bool word(std::int64_t index, std::int32_t& out) const {
        if (static_cast<std::uint64_t>(index) >= length) return false;
        out = words[index];
        return true;
    }
    // A statement's three head words: kind, value and argument count.
    bool head(std::int64_t index, std::int32_t& kind, std::int32_t& value,
              std::int32_t& count) const {
        if (index < 0 || static_cast<std::uint64_t>(index) + 2 >= length) return false;
        kind = words[index];
        value = words[index + 1];
        count = words[index + 2];
        return true;
    }
};

Code code_of(const Machine& m, const ScriptSlot& slot) {
    return {m.buffer.data() + slot.code_offset, static_cast<std::uint32_t>(slot.code_length)};
}

// A malformed script: told once, and every script ends so that the same fault cannot come
// round again at the next step.
void fail(game::Game& game, std::string_view message) {
    script_error(game, message);
    end_all_scripts(game.script);
}

void outside_code(game::Game& game, std::int64_t index) {
    auto& m = game.script;
    fail(game, "script" + nt(top_slot(m).script_id) + " has no code at" + nt(index));
}

bool local_in_range(const ScriptSlot& slot, std::int64_t local) {
    return local >= 0 && local < slot.local_count;
}

// Returns false when the statement could not be read.
bool read_statement(game::Game& game) {
    auto& m = game.script;
    auto& slot = top_slot(m);
    const std::int64_t p = slot.statement;
    m.script_value = 0;
    std::int32_t kind = 0;
    std::int32_t value = 0;
    std::int32_t count = 0;
    if (!code_of(m, slot).head(p, kind, value, count)) {
        outside_code(game, p);
        return false;
    }
    slot.kind = kind;
    slot.value = value;
    slot.arg_count = count;
    slot.arg_index = 0;
    const auto k = static_cast<Kind>(kind);
    switch (k) {
        case Kind::kInvalid:
            fail(game, "interpretloop encountered noop");
            return false;
        case Kind::kNumber:
            m.script_value = value;
            slot.state = kReturning;
            return true;
        case Kind::kGlobal:
            m.script_value =
                game.globals.values[static_cast<std::size_t>(std::clamp(value, 0, kLastGlobal))];
            slot.state = kReturning;
            return true;
        case Kind::kLocal:
            if (!local_in_range(slot, value)) {
                fail(game, "local variable" + nt(value) + " out of range");
                return false;
            }
            m.script_value = m.heap[static_cast<std::size_t>(slot.heap_start + value)];
            slot.state = kReturning;
            return true;
        case Kind::kMath:
        case Kind::kCommand:
            if (count > kMaxCommandArgs) {
                fail(game, "too many arguments:" + nt(count) + " for" +
                               std::string(k == Kind::kMath ? " math" : " command") + nt(value));
                return false;
            }
            slot.state = kNextArg;
            return true;
        case Kind::kFlow:
        case Kind::kCall:
            slot.state = kNextArg;
            return true;
        default:
            fail(game, "Illegal statement type" + nt(kind));
            return false;
    }
}

// The five pushes of a frame at once, where the caller has made sure they all fit.
void push_frame(Machine& m, const ScriptSlot& slot) {
    auto* top = m.stack.data() + m.stack_words;
    top[0] = static_cast<std::uint16_t>(slot.statement);
    top[1] = static_cast<std::uint16_t>(slot.kind);
    top[2] = static_cast<std::uint16_t>(slot.value);
    top[3] = static_cast<std::uint16_t>(slot.arg_count);
    top[4] = static_cast<std::uint16_t>(slot.arg_index);
    m.stack_words += 5;
}

void begin_argument(game::Game& game) {
    auto& m = game.script;
    auto& slot = top_slot(m);
    const std::int64_t at = std::int64_t{slot.statement} + 3 + slot.arg_index;
    std::int32_t child = 0;
    if (!code_of(m, slot).word(at, child)) {
        outside_code(game, at);
        return;
    }
    ++slot.depth;
    if (m.stack_ready && m.stack_words < kStackWords - 1 - 5) {
        push_frame(m, slot);
    } else {
        push_value(m, slot.statement);
        push_value(m, slot.kind);
        push_value(m, slot.value);
        push_value(m, slot.arg_count);
        push_value(m, slot.arg_index);
    }
    slot.statement = child;
    slot.state = kReading;
}

void return_to_parent(Machine& m) {
    auto& slot = top_slot(m);
    if (--slot.depth < 0) {
        slot.state = kFinished;
        return;
    }
    if (m.stack_words >= 5) {
        const auto* frame = m.stack.data() + m.stack_words - 5;
        slot.statement = static_cast<std::int16_t>(frame[0]);
        slot.kind = static_cast<std::int16_t>(frame[1]);
        slot.value = static_cast<std::int16_t>(frame[2]);
        slot.arg_count = static_cast<std::int16_t>(frame[3]);
        slot.arg_index = static_cast<std::int16_t>(frame[4]);
        m.stack_words -= 5;
    } else {
        slot.arg_index = pop_value(m);
        slot.arg_count = pop_value(m);
        slot.value = pop_value(m);
        slot.kind = pop_value(m);
        slot.statement = pop_value(m);
    }
    push_value(m, m.script_value);
    ++slot.arg_index;
    slot.state = kNextArg;
}

void discard_arguments(Machine& m) {
    auto& slot = top_slot(m);
    for (std::int32_t i = 0; i < slot.arg_count; ++i) pop_value(m);
    m.script_value = 0;
    slot.state = kReturning;
}

// The variable with this id where reading and writing it cannot fail, so that a for statement
// steps its counter without a call; otherwise nothing, and read_variable and write_variable
// report what is wrong.
std::int32_t* variable_in_range(game::Game& game, std::int64_t id) {
    auto& m = game.script;
    if (id >= 0) {
        return id <= kLastGlobal ? &game.globals.values[static_cast<std::size_t>(id)] : nullptr;
    }
    if (m.script_top < 0) return nullptr;
    const auto& slot = top_slot(m);
    const std::int64_t local = -id - 1;
    return local < slot.local_count ? &m.heap[static_cast<std::size_t>(slot.heap_start + local)]
                                    : nullptr;
}

// The for statement keeps counter id, start, end and step on the stack under the body's value.
struct ForFrame {
    std::int32_t id, start, end, step;
};

ForFrame peek_for_frame(Machine& m) {
    ForFrame f{};
    if (m.stack_words >= 4) {
        // Popping the four and pushing them back leaves the stack as it was.
        const auto* top = m.stack.data() + m.stack_words - 4;
        f.id = static_cast<std::int16_t>(top[0]);
        f.start = static_cast<std::int16_t>(top[1]);
        f.end = static_cast<std::int16_t>(top[2]);
        f.step = static_cast<std::int16_t>(top[3]);
        return f;
    }
    f.step = pop_value(m);
    f.end = pop_value(m);
    f.start = pop_value(m);
    f.id = pop_value(m);
    push_value(m, f.id);
    push_value(m, f.start);
    push_value(m, f.end);
    push_value(m, f.step);
    return f;
}

void flow_argument(game::Game& game) {
    auto& m = game.script;
    auto& slot = top_slot(m);
    switch (slot.value) {
        case kFlowIf:
            if (slot.arg_index == 0) {
                slot.state = kEvalArg;
            } else if (slot.arg_index == 1) {
                const std::int32_t c = pop_value(m);
                push_value(m, c);
                if (c == 0) slot.arg_index = 2;
                push_value(m, 0);
                slot.state = kEvalArg;
            } else if (slot.arg_index == 2) {
                slot.arg_index = 3;
            } else {
                fail(game, "if statement overstepped bounds");
            }
            return;
        case kFlowWhile:
            if (slot.arg_index == 0) {
                slot.state = kEvalArg;
            } else if (slot.arg_index == 1) {
                if (pop_value(m) == 0) {
                    slot.arg_index = 3;
                } else {
                    slot.state = kEvalArg;
                }
            } else {
                fail(game, "while statement has jumped the curb");
            }
            return;
        case kFlowFor:
            switch (slot.arg_index) {
                case 0:
                    slot.state = kEvalArg;
                    push_value(m, 0);
                    return;
                case 1:
                case 3:
                    slot.state = kEvalArg;
                    return;
                case 2: {
                    const std::int32_t start = pop_value(m);
                    const std::int32_t id = pop_value(m);
                    push_value(m, id);
                    push_value(m, start);
                    write_variable(game, id, start);
                    if (m.script_top >= 0) top_slot(m).state = kEvalArg;
                    return;
                }
                case 4: {
                    const ForFrame f = peek_for_frame(m);
                    const std::int32_t* counter = variable_in_range(game, f.id);
                    const std::int32_t c = counter ? *counter : read_variable(game, f.id);
                    if (m.script_top < 0) return;
                    if ((c > f.end && f.step > 0) || (c < f.end && f.step < 0)) {
                        slot.arg_index = 6;
                    } else {
                        slot.state = kEvalArg;
                    }
                    return;
                }
                default:
                    fail(game, "for statement is being difficult");
                    return;
            }
        default:
            slot.state = kEvalArg;
            return;
    }
}

void run_operation(game::Game& game) {
    auto& m = game.script;
    auto& slot = top_slot(m);
    const int caller = m.script_top;
    const std::int32_t count = std::clamp(slot.arg_count, 0, kMaxCommandArgs);
    for (std::int32_t i = count - 1; i >= 0; --i) {
        m.args[static_cast<std::size_t>(i)] = pop_value(m);
    }
    if (static_cast<Kind>(slot.kind) == Kind::kMath) {
        run_math(game, slot.value);
    } else {
        run_command(game, slot.value);
    }
    // A command that made the script wait, or started another script, leaves its own state.
    if (m.script_top == caller && top_slot(m).state == kNextArg) top_slot(m).state = kReturning;
}

void call_script(game::Game& game) {
    auto& m = game.script;
    const int caller = m.script_top;
    auto& slot = top_slot(m);
    const std::int32_t count = slot.arg_count;
    if (load_script(game, slot.value, caller + 1, false, "indirect") == kLoadStarted) {
        for (std::int32_t j = count - 1; j >= 0; --j) set_script_arg(m, j, pop_value(m));
        return;
    }
    if (m.script_top == caller) discard_arguments(m);
}

void statement_done(game::Game& game) {
    auto& m = game.script;
    auto& slot = top_slot(m);
    switch (static_cast<Kind>(slot.kind)) {
        case Kind::kMath:
        case Kind::kCommand:
            run_operation(game);
            return;
        case Kind::kCall:
            call_script(game);
            return;
        case Kind::kInvalid:
            fail(game, "stnext encountered noop" + nt(slot.value) + " at" + nt(slot.statement) +
                           " in" + nt(m.script_top));
            return;
        case Kind::kFlow:
            break;
        default:
            fail(game, "illegal kind" + nt(slot.kind) + nt(slot.value) + " in stnext");
            return;
    }
    switch (slot.value) {
        case kFlowWhile:
            if (slot.arg_index == 2) {
                pop_value(m);
                slot.arg_index = 0;
            } else if (slot.arg_index == 3) {
                push_value(m, 9999);
                push_value(m, 9998);
                discard_arguments(m);
            } else {
                fail(game, "while fell out of bounds, landed on" + nt(slot.arg_index));
            }
            return;
        case kFlowFor:
            if (slot.arg_index == 5) {
                pop_value(m);
                const ForFrame f = peek_for_frame(m);
                if (std::int32_t* counter = variable_in_range(game, f.id)) {
                    *counter = wrap_32(std::int64_t{*counter} + f.step);
                } else {
                    write_variable(game, f.id, std::int64_t{read_variable(game, f.id)} + f.step);
                }
                if (m.script_top >= 0) top_slot(m).arg_index = 4;
            } else if (slot.arg_index == 6) {
                discard_arguments(m);
            } else {
                fail(game, "for fell out of bounds, landed on" + nt(slot.arg_index));
            }
            return;
        case kFlowReturn:
            slot.return_value = pop_value(m);
            m.script_value = 0;
            slot.state = kReturning;
            return;
        default:
            discard_arguments(m);
            return;
    }
}

// Math that cannot wait: a tree of numbers, variables and operators, worked out directly,
// without pushing a frame for each statement or going round the argument loop. It leaves
// exactly what the long way leaves: the operators run in the same order on the same arguments
// (as the 16-bit stack hands them over), the same value is left, and the stack below its top
// is as before. Words above the top differ, and nothing reads them. Only trees that cannot
// fail before or while their operators run qualify: no local out of range, no malformed
// statement, an assignment only to a variable named by a number that is in range; the
// division by zero the long way reports, this way reports the same. A stack too full for the
// long way's frames, a large tree or a deep one is left to the long way. Each tree is checked
// once, when first met, and the answer kept beside the code.
constexpr int kDirectNodes = 24;
constexpr int kDirectDepth = 8;

bool assigns(std::int32_t op) {
    return op >= static_cast<std::int32_t>(Op::kAssign) &&
           op <= static_cast<std::int32_t>(Op::kDecrement);
}

bool direct_op(std::int32_t op) {
    return op >= static_cast<std::int32_t>(Op::kRandom) &&
           op <= static_cast<std::int32_t>(Op::kDecrement);
}

// A block of statements whose values are dropped: do, then and else.
bool plain_block(std::int32_t flow) {
    return flow == kFlowDo || flow == kFlowThen || flow == kFlowElse;
}

// A variable id an assignment can write without failing.
bool safe_target(const ScriptSlot& slot, std::int64_t id) {
    return id >= 0 ? id <= kLastGlobal : -id - 1 < slot.local_count;
}

// Whether the tree at `at` can be worked out directly, raising peak to the highest stack the
// long way would reach, from level (the stack under the tree's first argument).
bool direct_tree(const Code& code, const ScriptSlot& slot, std::int64_t at, std::int64_t level,
                 int depth, int& nodes, std::int64_t& peak) {
    std::int32_t kind = 0;
    std::int32_t op = 0;
    std::int32_t count = 0;
    if (!code.head(at, kind, op, count) || count < 0 || ++nodes > kDirectNodes ||
        depth > kDirectDepth) {
        return false;
    }
    const bool block = static_cast<Kind>(kind) == Kind::kFlow && plain_block(op);
    if (!block && (static_cast<Kind>(kind) != Kind::kMath || !direct_op(op) ||
                   count > kMaxCommandArgs)) {
        return false;
    }
    // An assignment with no first argument writes to the one left over from earlier.
    if (!block && assigns(op) && count == 0) return false;
    for (std::int32_t k = 0; k < count; ++k) {
        std::int32_t child = 0;
        std::int32_t child_kind = 0;
        std::int32_t value = 0;
        std::int32_t child_count = 0;
        if (!code.word(at + 3 + k, child) || !code.head(child, child_kind, value, child_count)) {
            return false;
        }
        if (k == 0 && !block && assigns(op) &&
            (static_cast<Kind>(child_kind) != Kind::kNumber || !safe_target(slot, value))) {
            return false;
        }
        switch (static_cast<Kind>(child_kind)) {
            case Kind::kNumber:
            case Kind::kGlobal:
                break;
            case Kind::kLocal:
                if (!local_in_range(slot, value)) return false;
                break;
            case Kind::kMath:
            case Kind::kFlow:
                // Its parent's frame goes under it.
                if (!direct_tree(code, slot, child, level + k + 5, depth + 1, nodes, peak)) {
                    return false;
                }
                continue;
            default:
                return false;
        }
        peak = std::max(peak, level + k + 1);
    }
    return true;
}

// The tree at `at` from what is kept about it: how far above the stack under its first
// argument the long way reaches, or -1 when it goes the long way.
int direct_reach(Machine& m, const Code& code, const ScriptSlot& slot, std::int64_t at) {
    // Words past this script's code may keep what was found about another script's: a tree
    // is only looked up where this script's code has its head.
    const std::int64_t memo = std::int64_t{slot.code_offset} + at;
    if (at < 0 || at + 2 >= std::int64_t{code.length} || memo < 0 ||
        memo >= static_cast<std::int64_t>(m.direct_math.size())) {
        return -1;
    }
    auto& known = m.direct_math[static_cast<std::size_t>(memo)];
    if (known == 0) {
        int nodes = 0;
        std::int64_t peak = 0;
        known = direct_tree(code, slot, at, 0, 0, nodes, peak)
                    ? static_cast<std::int16_t>(peak + 1)
                    : std::int16_t{-1};
    }
    return known - 1;
}

// The value the tree at `at`, checked by direct_tree, leaves in script_value.
std::int32_t direct_value(game::Game& game, const Code& code, const ScriptSlot& slot,
                          std::int64_t at) {
    auto& m = game.script;
    const bool block = static_cast<Kind>(code.words[at]) == Kind::kFlow;
    const std::int32_t op = code.words[at + 1];
    const std::int32_t count = code.words[at + 2];
    std::array<std::int32_t, kMaxCommandArgs> args;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int32_t child = code.words[at + 3 + k];
        const std::int32_t value = code.words[child + 1];
        std::int32_t v = 0;
        switch (static_cast<Kind>(code.words[child])) {
            case Kind::kNumber:
                v = value;
                break;
            case Kind::kGlobal:
                v = game.globals.values[static_cast<std::size_t>(std::clamp(value, 0, kLastGlobal))];
                break;
            case Kind::kLocal:
                v = m.heap[static_cast<std::size_t>(slot.heap_start + value)];
                break;
            default:
                v = direct_value(game, code, slot, child);
                break;
        }
        m.script_value = v;
        // Through the stack: 16 bits, sign-extended.
        if (!block) args[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(v & 0xFFFF);
    }
    if (block) {
        // Its values are popped and dropped, and it leaves none.
        m.script_value = 0;
        return 0;
    }
    // Operators take two: a call of the library copy for those would cost more than the rest.
    if (count <= 2) {
        if (count > 0) m.args[0] = args[0];
        if (count > 1) m.args[1] = args[1];
    } else {
        std::copy(args.begin(), args.begin() + count, m.args.begin());
    }
    if (!compute_math(op, m.args[0], m.args[1], m.script_value)) run_math(game, op);
    return m.script_value;
}

enum class Taken { kLeaf, kEntered, kLongWay };

// The statement at child becomes the current one, its parent's frame pushed, as beginning the
// argument and reading it would.
Taken enter(Machine& m, ScriptSlot& slot, std::int32_t child, std::int32_t kind,
            std::int32_t value, std::int32_t count) {
    push_frame(m, slot);
    ++slot.depth;
    slot.statement = child;
    slot.kind = kind;
    slot.value = value;
    slot.arg_count = count;
    slot.arg_index = 0;
    slot.state = kNextArg;
    m.script_value = 0;
    return Taken::kEntered;
}

// The next argument of the current statement, taken without going round the step loop: a
// number or a variable read leaves its value on the stack and the statement at its next
// argument, as pushing the frame, reading and returning would; any other well-formed statement
// becomes the current one with the parent's frame pushed, as beginning the argument and reading
// it would. Anything else (an argument outside the code, a local out of range, a malformed
// statement, a stack too full for the frame) goes the long way and meets its error there.
Taken take_argument(game::Game& game) {
    auto& m = game.script;
    auto& slot = top_slot(m);
    if (!m.stack_ready || m.stack_words >= kStackWords - 8) return Taken::kLongWay;
    std::int32_t child = 0;
    std::int32_t kind = 0;
    std::int32_t value = 0;
    std::int32_t count = 0;
    const Code code = code_of(m, slot);
    if (!code.word(std::int64_t{slot.statement} + 3 + slot.arg_index, child) ||
        !code.head(child, kind, value, count)) {
        return Taken::kLongWay;
    }
    switch (static_cast<Kind>(kind)) {
        case Kind::kNumber:
            m.script_value = value;
            break;
        case Kind::kGlobal:
            m.script_value =
                game.globals.values[static_cast<std::size_t>(std::clamp(value, 0, kLastGlobal))];
            break;
        case Kind::kLocal:
            if (!local_in_range(slot, value)) return Taken::kLongWay;
            m.script_value = m.heap[static_cast<std::size_t>(slot.heap_start + value)];
            break;
        case Kind::kMath:
        case Kind::kFlow: {
            // The long way pushes this statement's frame before the tree's first argument.
            const int reach = game.walkabout.script_display == 2
                                  ? -1
                                  : direct_reach(m, code, slot, child);
            if (reach >= 0 && std::int64_t{m.stack_words} + 5 + reach < kStackWords - 16) {
                m.script_value = direct_value(game, code, slot, child);
                break;
            }
            if (static_cast<Kind>(kind) == Kind::kMath && count > kMaxCommandArgs) {
                return Taken::kLongWay;
            }
            return enter(m, slot, child, kind, value, count);
        }
        case Kind::kCommand:
            if (count > kMaxCommandArgs) return Taken::kLongWay;
            [[fallthrough]];
        case Kind::kCall:
            return enter(m, slot, child, kind, value, count);
        default:
            return Taken::kLongWay;
    }
    push_value(m, m.script_value);
    ++slot.arg_index;
    slot.state = kNextArg;
    return Taken::kLeaf;
}

// Works down into the arguments and back up out of finished statements without going round
// the step loop, for a bounded number of statements so that the loop's own checks (the window's
// close button, a bound on the steps) still come round. With the step-by-step script display
// on, every step goes round the loop.
void next_argument(game::Game& game) {
    auto& m = game.script;
    for (int budget = 256;; --budget) {
        auto& slot = top_slot(m);
        if (slot.arg_index >= slot.arg_count) {
            statement_done(game);
            if (budget <= 0 || game.walkabout.script_display == 2 || m.script_top < 0 ||
                m.stack_overflowed) {
                return;
            }
            auto& now = top_slot(m);
            if (now.state != kReturning || now.depth <= 0) return;
            return_to_parent(m);
            if (now.state != kNextArg || m.stack_overflowed) return;
            continue;
        }
        if (static_cast<Kind>(slot.kind) == Kind::kFlow) {
            flow_argument(game);
            if (m.script_top < 0 || slot.state != kEvalArg) return;
        } else {
            slot.state = kEvalArg;
        }
        if (game.walkabout.script_display == 2) return;
        if (take_argument(game) == Taken::kLongWay) {
            begin_argument(game);
            if (m.stack_overflowed || m.script_top < 0 || slot.state != kReading) return;
            read_statement(game);
            return;
        }
    }
}

// Returns true when a suspended script came back on top.
bool end_script(Machine& m) {
    const ScriptSlot& ended = top_slot(m);
    if (ended.code_size != 0) m.buffer_top = ended.code_offset;
    const std::int32_t result = ended.return_value;
    if (--m.script_top < 0) return false;
    auto& now = top_slot(m);
    if (now.state < 0) {
        now.state = -now.state;
        return true;
    }
    m.script_value = result;
    now.state = kReturning;
    return false;
}

void step_scripts(game::Game& game) {
    auto& m = game.script;
    auto& s = game.walkabout;
    m.stack_overflowed = false;
    for (;;) {
        if (m.script_top < 0) return;
        if (game.script_record.step_limit != 0 &&
            game.script_record.steps >= game.script_record.step_limit)
            return;
        if (++game.script_record.steps % kCloseCheckSteps == 0) {
            game.platform.note_busy_steps(static_cast<int>(kCloseCheckSteps));
            if (game.platform.close_requested()) throw platform::ExitRequest{0, false};
        }
        if (s.script_display == 2) {
            draw_script_display(game, game.display.video.draw_page);
            if (input::key_value(game.keyboard, input::kKeyEsc) >= 2) s.script_display = 0;
        }
        // A step that always leads to a known next one goes on with it at once; only the
        // script display shown at every step needs them one at a time.
        const bool each_step = s.script_display == 2;
        auto& slot = top_slot(m);
        switch (slot.state) {
            case kWaiting:
                return;
            case kEvalArg:
                if (!each_step) {
                    const Taken taken = take_argument(game);
                    if (taken == Taken::kEntered) next_argument(game);
                    if (taken != Taken::kLongWay) break;
                }
                begin_argument(game);
                if (each_step || m.stack_overflowed || m.script_top < 0 || slot.state != kReading) {
                    break;
                }
                [[fallthrough]];
            case kReading:
                if (!read_statement(game)) return;
                if (!each_step && slot.state == kNextArg) next_argument(game);
                break;
            case kReturning:
                return_to_parent(m);
                if (!each_step && slot.state == kNextArg && !m.stack_overflowed) {
                    next_argument(game);
                }
                break;
            case kNextArg:
                next_argument(game);
                if (!each_step && m.script_top >= 0 && !m.stack_overflowed) {
                    auto& now = top_slot(m);
                    if (now.state == kReturning) {
                        return_to_parent(m);
                        if (now.state == kNextArg && !m.stack_overflowed) next_argument(game);
                    }
                }
                break;
            case kFinished:
                if (end_script(m)) m.resume_now = true;
                break;
            default:
                // Only run_scripts deals with unset and suspended states.
                return;
        }
        if (m.stack_overflowed) {
            m.stack_overflowed = false;
            fail(game, "Script stack overflow");
            return;
        }
    }
}

void after_run_requests(game::Game& game) {
    auto& m = game.script;
    if (m.box_request > 0) run_box_request(game);
    if (m.door_request > 0) run_door_request(game);
    if (m.battle_request > 0) run_battle_request(game);
    if (m.map_request) run_map_request(game);
    if (m.npc_request > 0) run_npc_request(game);
}

}  // namespace

void set_wait(Machine& machine) {
    if (machine.script_top < 0) return;
    auto& slot = top_slot(machine);
    slot.wait_arg = machine.args[0];
    slot.state = kWaiting;
}

void run_scripts(game::Game& game) {
    auto& m = game.script;
    for (;;) {
        if (game.walkabout.script_display != 0) {
            draw_script_display(game, game.display.video.draw_page);
        }
        if (m.script_top >= 0) {
            auto& slot = top_slot(m);
            if (slot.state < 0) {
                script_error(game, "illegally suspended script");
                slot.state = -slot.state;
            } else if (slot.state == kUnset) {
                script_error(game, "script" + nt(m.script_top) + " became stateless");
                end_all_scripts(m);
            } else if (slot.state == kWaiting) {
                if (wait_met(game)) slot.state = kReturning;
                if (slot.state == kReturning) m.resume_now = true;
            } else {
                step_scripts(game);
            }
        }
        if (!m.resume_now) break;
        m.resume_now = false;
    }
    after_run_requests(game);
}

}  // namespace vellum::interpreter
