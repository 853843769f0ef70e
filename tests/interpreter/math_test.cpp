// Every math operator of statement kind 5, and variables by id.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/interpreter.h"
#include "interpreter/variables.h"
#include "script/memory.h"
#include "support/script_game.h"

namespace vellum::interpreter {

using namespace script;

namespace {

using test::ScriptGame;

// A value that no operator in the table below produces, so finding it afterwards proves that the
// result was not written.
constexpr std::int32_t kUnchanged = 4242;

// The operators are called directly, with their arguments placed in args and no script running.
// Comparisons give -1 for true and 0 for false.
TEST(Math, EveryOperator) {
    ScriptGame t("");
    const struct {
        int op;
        std::int32_t a0, a1, result;
    } cases[] = {
        {0, 7, 7, 7},                                     // random with equal ends
        {1, 2, 10, 1024},                                 // power
        {1, 2, -1, 0},                                    // 0.5, ties to even
        {1, 3, -1, 0},                                    // a third
        {1, -2, 3, -8},         {1, 10, 20, 2147483647},  // far beyond 32 bits: held at the largest
        {2, -7, 2, -1},                                   // remainder with the sign of a0
        {2, 7, -2, 1},          {3, -7, 2, -3},           // divide toward zero
        {3, 32767, -1, -32767}, {4, -300, 300, -90000},   // 32-bit until the next push
        {5, -32768, 1, -32769}, {6, 32767, 1, 32768},    {7, 12, 10, 6}, {8, 12, 10, 14},
        {9, 12, 10, 8},         {10, 3, 3, -1},          {10, 3, 4, 0},  {11, 3, 4, -1},
        {11, 3, 3, 0},          {12, 3, 4, -1},          {12, 4, 4, 0},  {13, 5, 4, -1},
        {13, 4, 4, 0},          {14, 4, 4, -1},          {14, 5, 4, 0},  {15, 4, 4, -1},
        {15, 3, 4, 0},          {2, 5, 0, kUnchanged},   // division by zero: no result
        {3, 5, 0, kUnchanged},  {19, 1, 2, kUnchanged},  // unsupported
        {-1, 1, 2, kUnchanged},
    };
    for (const auto& c : cases) {
        t.m.args[0] = c.a0;
        t.m.args[1] = c.a1;
        // Set again before each case, so a result left by the previous operator cannot pass for a
        // new one.
        t.m.script_value = kUnchanged;
        run_math(t.game, c.op);
        EXPECT_EQ(t.m.script_value, c.result) << c.op << " (" << c.a0 << ", " << c.a1 << ")";
    }
    // The list is exact: two divisions by zero and two unsupported operators, so the other cases
    // raised no error.
    EXPECT_EQ(t.errors(), (std::vector<std::string>{"division by zero", "division by zero",
                                                    "unsupported math", "unsupported math"}));
}

TEST(Math, RandomCoversBothEndsAndRunsBelowAReversedRange) {
    ScriptGame t("");
    bool low = false, high = false;
    // With three equally likely values, 400 draws make it practically impossible to miss either
    // end by chance.
    for (int i = 0; i < 400; ++i) {
        t.m.args[0] = 1;
        t.m.args[1] = 3;
        run_math(t.game, 0);
        ASSERT_GE(t.m.script_value, 1);
        ASSERT_LE(t.m.script_value, 3);
        low = low || t.m.script_value == 1;
        high = high || t.m.script_value == 3;
    }
    EXPECT_TRUE(low && high);
    // 5 + floor(r * (2 - 5 + 1)) lies in 3..5.
    for (int i = 0; i < 100; ++i) {
        t.m.args[0] = 5;
        t.m.args[1] = 2;
        run_math(t.game, 0);
        // The factor is 2 - 5 + 1 = -2, so the floor is -2, -1 or 0 and the result 3, 4 or 5. The
        // second argument, 2, is never reached.
        ASSERT_GE(t.m.script_value, 3);
        ASSERT_LE(t.m.script_value, 5);
    }
}

TEST(Math, AssigningOperatorsKeepTheirValueAndReachLocalsAndGlobals) {
    // The wait keeps the script on the stack, since locals can be reached only while their script
    // has a slot.
    ScriptGame t("script 2 (locals 2) { wait(5) }");
    ASSERT_EQ(t.start(2), kLoadStarted);
    // The steps build on each other: global 5 goes 30, 30 + 12 = 42, 42 - 50 = -8. A negative id
    // means a local, with -1 for local 0 and -2 for local 1.
    const struct {
        int op;
        std::int32_t id, value;
        std::int32_t global_5, local_1;
    } steps[] = {
        {16, 5, 30, 30, 0},       {17, 5, 12, 42, 0},         {18, 5, 50, -8, 0},
        {16, -2, 7, -8, 7},       {17, -2, 32767, -8, 32774},  // 32-bit sums are kept
        {16, 1025, 1, -8, 32774},                              // no such global
    };
    for (const auto& s : steps) {
        t.m.args[0] = s.id;
        t.m.args[1] = s.value;
        // Starts out equal to the second argument, and the operator must leave it so: the new
        // total is written to the variable and does not become the value.
        t.m.script_value = s.value;
        run_math(t.game, s.op);
        EXPECT_EQ(t.m.script_value, s.value) << s.op;
        EXPECT_EQ(t.global(5), s.global_5) << s.op;
        EXPECT_EQ(t.m.heap[static_cast<std::size_t>(t.top().heap_start + 1)], s.local_1) << s.op;
    }
    // A read that is out of range reports its error and gives 0.
    EXPECT_EQ(read_variable(t.game, 1025), 0);
    EXPECT_EQ(t.errors(), (std::vector<std::string>{"Cannot write global 1025. out of range",
                                                    "Cannot read global 1025. out of range"}));
    // A local beyond the script's own ends the scripts.
    write_variable(t.game, -3, 1);
    // The id -3 means local 2, but the script has just locals 0 and 1. Unlike a bad global, which
    // is reported and passed over, this clears the whole script stack.
    EXPECT_EQ(t.m.script_top, -1);
    EXPECT_EQ(t.errors().back(), "local variable 2 out of range");
}

}  // namespace
}  // namespace vellum::interpreter
