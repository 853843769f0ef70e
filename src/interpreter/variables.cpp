/*
 * Resolves script variable ids to storage and carries out math statements. Negative ids lead to
 * the running script's block in the script heap, the others to the global table, and values are
 * wrapped to 32 bits on the way in. run_math takes its operands from the script machine's args and
 * leaves a computed result in script_value. It tries compute_math first, so its own switch handles
 * what needs game state, power, or an error.
 */
#include "interpreter/variables.h"

#include <cmath>
#include <limits>
#include <string>

#include "data/numbers.h"
#include "game/game.h"
#include "interpreter/interpreter.h"
#include "script/memory.h"
#include "script/script_names.h"

namespace vellum::interpreter {

// The interpreter is the script machine's upper half: its types and operations are this
// file's vocabulary.
using namespace script;
namespace {

// A local beyond the running script's own can only come from a damaged file; it would reach
// into the next script's locals, so it ends the scripts instead.
std::int32_t* local_variable(game::Game& game, std::int64_t id) {
    auto& m = game.script;
    // With no script running there are no locals: a read then gives 0 and a write is dropped,
    // without an error.
    if (m.script_top < 0) return nullptr;
    const auto& slot = m.slots[static_cast<std::size_t>(m.script_top)];
    // Id -1 is local 0 and id -3 is local 2.
    const std::int64_t local = -id - 1;
    if (local >= slot.local_count) {
        script_error(game, "local variable" + data::number_text(local) + " out of range");
        end_all_scripts(m);
        return nullptr;
    }
    return &m.heap[static_cast<std::size_t>(slot.heap_start + local)];
}

std::int32_t power(std::int64_t base, std::int64_t exponent) {
    const double r = std::pow(static_cast<double>(base), static_cast<double>(exponent));
    if (std::isnan(r)) return 0;
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    // Out-of-range results must be caught before the cast, which is undefined for them. 2 to the
    // 31st gives 2147483647, and 0 to the power -1 is infinity and ends there too.
    if (r >= kHigh) return std::numeric_limits<std::int32_t>::max();
    if (r <= kLow) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(data::round_half_even(r));
}

}  // namespace

std::int32_t read_variable(game::Game& game, std::int64_t id) {
    if (id < 0) {
        const auto* v = local_variable(game, id);
        return v != nullptr ? *v : 0;
    }
    // Negative ids have already left, so the upper bound is the one check the index still needs.
    if (id > kLastGlobal) {
        script_error(game, "Cannot read global" + data::number_text(id) + ". out of range");
        return 0;
    }
    return game.globals.values[static_cast<std::size_t>(id)];
}

void write_variable(game::Game& game, std::int64_t id, std::int64_t value) {
    if (id < 0) {
        auto* v = local_variable(game, id);
        if (v != nullptr) *v = wrap_32(value);
        return;
    }
    if (id > kLastGlobal) {
        script_error(game, "Cannot write global" + data::number_text(id) + ". out of range");
        return;
    }
    game.globals.values[static_cast<std::size_t>(id)] = wrap_32(value);
}

void run_math(game::Game& game, std::int32_t op) {
    auto& m = game.script;
    const std::int64_t a0 = m.args[0];
    const std::int64_t a1 = m.args[1];
    auto& result = m.script_value;
    // A zero divisor is refused before anything is stored, so script_value then keeps its earlier
    // value.
    if (compute_math(op, a0, a1, result)) return;
    switch (static_cast<Op>(op)) {
        case Op::kRandom:
            // Both ends are included: for 1 to 6, a draw of 0.5 gives 1 + floor(3.0) = 4.
            result = wrap_32(a0 + static_cast<std::int64_t>(std::floor(
                                      game.random.next_unit() * static_cast<double>(a1 - a0 + 1))));
            return;
        case Op::kPower:
            result = power(a0, a1);
            return;
        case Op::kRemainder:
        case Op::kDivide:
            script_error(game, "division by zero");
            return;
        case Op::kAssign:
            write_variable(game, a0, a1);
            return;
        case Op::kIncrement:
            // The sum is formed in 64 bits and wrapped by write_variable. A global id out of range
            // reports twice, once for the read and once for the write.
            write_variable(game, a0, std::int64_t{read_variable(game, a0)} + a1);
            return;
        case Op::kDecrement:
            write_variable(game, a0, std::int64_t{read_variable(game, a0)} - a1);
            return;
        default:
            script_error(game, "unsupported math");
            return;
    }
}

}  // namespace vellum::interpreter
