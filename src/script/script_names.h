#pragma once
// The numbers of the compiled statement tree and the names the assembler gives them. The
// interpreter and the assembler read the very same numbers, and the same table of commands.

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "game/script_machine.h"

namespace vellum::game {
struct Game;
}

namespace vellum::script {

// Word 0 of a statement. Wide enough that any code word converts to it unchanged, so that a
// switch on it still tells an unknown kind from a known one.
enum class Kind : std::int32_t {
    kInvalid = 0,
    kNumber = 1,
    kFlow = 2,
    kGlobal = 3,
    kLocal = 4,
    kMath = 5,
    kCommand = 6,
    kCall = 7,
};

// Word 1 of a flow statement. The interpreter knows return, if, for and while; every other
// code is a block whose arguments run in order. The assembler writes do, then and else blocks
// with codes of their own so that a listing shows where a block came from.
inline constexpr std::int16_t kFlowDo = 0;
inline constexpr std::int16_t kFlowThen = 1;
inline constexpr std::int16_t kFlowElse = 2;
inline constexpr std::int16_t kFlowReturn = 3;
inline constexpr std::int16_t kFlowIf = 4;
inline constexpr std::int16_t kFlowFor = 7;
inline constexpr std::int16_t kFlowWhile = 10;

// Variable ids, as for's counter and the assigning operators take them: 0..1024 a global,
// -k local k - 1.
inline constexpr std::int32_t kLastGlobal = 1024;
inline constexpr std::int32_t local_variable_id(std::int32_t local) {
    return -local - 1;
}

// Numbers the kit never gave a meaning: a compiled script may still hold them, so they do
// nothing and have no name. 0 is not among them: it is an error.
constexpr bool does_nothing(std::int32_t number) {
    return number == 14 || number == 36 || number == 149 || number == 156 ||
           (number >= 183 && number <= 186) || (number >= 189 && number <= 199) ||
           number > kHighestCommand || number < 0;
}

// Word 1 of a math statement.
enum class Op : std::int32_t {
    kRandom = 0,
    kPower = 1,
    kRemainder = 2,
    kDivide = 3,
    kMultiply = 4,
    kSubtract = 5,
    kAdd = 6,
    kXor = 7,
    kOr = 8,
    kAnd = 9,
    kEqual = 10,
    kNotEqual = 11,
    kLess = 12,
    kGreater = 13,
    kLessOrEqual = 14,
    kGreaterOrEqual = 15,
    kAssign = 16,
    kIncrement = 17,
    kDecrement = 18,
};

struct OperatorName {
    Op number;
    std::string_view name;
};

// Every operator takes two arguments.
inline constexpr std::array<OperatorName, 19> kOperators = {{
    {Op::kRandom, "random"},
    {Op::kPower, "power"},
    {Op::kRemainder, "remainder"},
    {Op::kDivide, "divide"},
    {Op::kMultiply, "multiply"},
    {Op::kSubtract, "subtract"},
    {Op::kAdd, "add"},
    {Op::kXor, "xor"},
    {Op::kOr, "or"},
    {Op::kAnd, "and"},
    {Op::kEqual, "equal"},
    {Op::kNotEqual, "not_equal"},
    {Op::kLess, "less"},
    {Op::kGreater, "greater"},
    {Op::kLessOrEqual, "less_or_equal"},
    {Op::kGreaterOrEqual, "greater_or_equal"},
    {Op::kAssign, "assign"},
    {Op::kIncrement, "increment"},
    {Op::kDecrement, "decrement"},
}};
inline constexpr int kOperatorArgs = 2;

// Argument 0 of these is a variable id, not a value.
constexpr bool assigns(Op op) {
    return op == Op::kAssign || op == Op::kIncrement || op == Op::kDecrement;
}

constexpr const OperatorName* find_operator(std::string_view name) {
    for (const auto& op : kOperators) {
        if (op.name == name) return &op;
    }
    return nullptr;
}

constexpr const OperatorName* operator_by_number(std::int32_t number) {
    for (const auto& op : kOperators) {
        if (static_cast<std::int32_t>(op.number) == number) return &op;
    }
    return nullptr;
}

// Arguments in the machine's args, the result to its script_value.
using CommandHandler = void (*)(game::Game& game);

// A row of the command table. Where two numbers do the same (57 and 118, 58 and 119, 62 and
// 168, 63 and 169) the second's name carries a "_2".
struct Command {
    std::int16_t number;
    std::string_view name;
    std::int8_t min_args;  // what a call by name must supply
    std::int8_t max_args;
    CommandHandler run = nullptr;  // none: the player does not carry it out yet
};

// What a table of numbered names must hold to, checked where each table is defined: a name
// means one thing, and rows kept in order of their numbers cannot hold a number twice.
template <typename Table>
constexpr bool numbers_rise_and_names_differ(const Table& table) {
    for (std::size_t i = 0; i < std::size(table); ++i) {
        if (i > 0 && table[i].number <= table[i - 1].number) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (table[i].name == table[j].name) return false;
        }
    }
    return true;
}

static_assert(numbers_rise_and_names_differ(kOperators));

}  // namespace vellum::script
