#pragma once
// Variables by id (0..1024 a global, -k local k - 1 of the running script) and the math
// operators of statement kind 5.

#include <cstdint>

#include "script/script_names.h"

namespace vellum::game {
struct Game;
}

namespace vellum::interpreter {

std::int32_t read_variable(game::Game& game, std::int64_t id);
void write_variable(game::Game& game, std::int64_t id, std::int64_t value);
void run_math(game::Game& game, std::int32_t op);

// Sums of 16-bit values kept in a 32-bit variable can go on growing (a counter incremented for
// ever); they wrap as 32-bit arithmetic does instead of overflowing.
inline std::int32_t wrap_32(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

// The operators that only compute from their two arguments, here where the interpreter's hot
// path can inline them: false for every other operator and for a division by zero, which
// run_math deals with.
inline bool compute_math(std::int32_t op, std::int64_t a0, std::int64_t a1,
                         std::int32_t& result) {
    switch (static_cast<script::Op>(op)) {
        case script::Op::kRemainder:
        case script::Op::kDivide: {
            if (a1 == 0) return false;
            const bool remainder = static_cast<script::Op>(op) == script::Op::kRemainder;
            // Arguments come off the 16-bit stack: a 32-bit division, several times quicker
            // than a 64-bit one, gives the same quotient wherever it cannot overflow.
            if (a0 == static_cast<std::int32_t>(a0) && a1 == static_cast<std::int32_t>(a1) &&
                a1 != -1) {
                const auto n = static_cast<std::int32_t>(a0);
                const auto d = static_cast<std::int32_t>(a1);
                result = remainder ? n % d : n / d;
            } else {
                result = wrap_32(remainder ? a0 % a1 : a0 / a1);
            }
            return true;
        }
        case script::Op::kMultiply:
            result = wrap_32(a0 * a1);
            return true;
        case script::Op::kSubtract:
            result = wrap_32(a0 - a1);
            return true;
        case script::Op::kAdd:
            result = wrap_32(a0 + a1);
            return true;
        case script::Op::kXor:
            result = wrap_32(a0 ^ a1);
            return true;
        case script::Op::kOr:
            result = wrap_32(a0 | a1);
            return true;
        case script::Op::kAnd:
            result = wrap_32(a0 & a1);
            return true;
        // Comparisons give -1 for true.
        case script::Op::kEqual:
            result = a0 == a1 ? -1 : 0;
            return true;
        case script::Op::kNotEqual:
            result = a0 != a1 ? -1 : 0;
            return true;
        case script::Op::kLess:
            result = a0 < a1 ? -1 : 0;
            return true;
        case script::Op::kGreater:
            result = a0 > a1 ? -1 : 0;
            return true;
        case script::Op::kLessOrEqual:
            result = a0 <= a1 ? -1 : 0;
            return true;
        case script::Op::kGreaterOrEqual:
            result = a0 >= a1 ? -1 : 0;
            return true;
        default:
            return false;
    }
}

}  // namespace vellum::interpreter
