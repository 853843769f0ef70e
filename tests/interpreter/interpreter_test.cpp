// The interpreter's state machine: flow statements, calls and returns, waits and suspension,
// every interpreter error reaching its message, and the requests left for after the run.

#include "interpreter/interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/bits.h"
#include "data/general_data.h"
#include "data/numbers.h"
#include "input/controls.h"
#include "script/memory.h"
#include "script/triggers.h"
#include "support/script_game.h"
#include "walkabout/map.h"

namespace vellum::interpreter {

using namespace script;

namespace {

using test::ScriptGame;

// The script has no wait in it, so a single run() takes it from its first statement to its end,
// and the globals read afterwards are final. Loops leave their counters and their pass counts in
// separate globals, so a wrong end test shows apart from a wrong number of passes.
TEST(Interpreter, LoopsAndBranches) {
    ScriptGame t(R"(
        script 2 {
            for (global 1, 1, 3) { increment(global 2, 1) }
            for (global 3, 3, 1) { increment(global 4, 1) }
            for (global 5, 10, 1, -3) { increment(global 6, 1) }
            while (less(global 7, 5)) { increment(global 7, 2) }
            assign(global 8, if (0) then { 4 } else { 5 })
            assign(global 9, do { 1; 2; 3 })
            if (equal(global 2, 3)) then { assign(global 10, 1) }
        }
    )");
    ASSERT_EQ(t.start(2), kLoadStarted);
    t.run();
    EXPECT_EQ(t.m.script_top, -1);
    EXPECT_EQ(t.global(1), 4);  // the counter ends one step past the end
    EXPECT_EQ(t.global(2), 3);
    EXPECT_EQ(t.global(3), 3);  // never entered
    EXPECT_EQ(t.global(4), 0);
    // The step of -3 turns the end test round: after the pass at 1 the counter drops to -2, the
    // first value below the end, and stays there.
    EXPECT_EQ(t.global(5), -2);
    EXPECT_EQ(t.global(6), 4);  // 10, 7, 4, 1
    // The counter goes 0, 2, 4, 6, and 6 is the first value that fails the test against 5.
    EXPECT_EQ(t.global(7), 6);
    EXPECT_EQ(t.global(8), 0);  // an if's value is 0, whichever branch ran
    // A do block yields 0 as well, even though its last statement is the value 3.
    EXPECT_EQ(t.global(9), 0);
    EXPECT_EQ(t.global(10), 1);
    // Every value each statement pushed was taken off again.
    EXPECT_EQ(stack_depth(t.m), 0);
    EXPECT_TRUE(t.errors().empty());
}

// A return stores a value for the caller and lets the script run on, so a later return overwrites
// an earlier one. Script 3 stores 5, then 44, then 5 again.
TEST(Interpreter, ReturnGoesOnAndTheCallerGetsTheLastValue) {
    ScriptGame t(R"(
        script 2 {
            assign(global 1, five())
            assign(global 2, silent())
            assign(global 3, twice(7))
        }
        script 3 five { return(5); assign(global 4, 44); return(global 4); return(5) }
        script 4 silent { assign(global 5, 55) }
        script 5 twice (arg n) { return(multiply(n, 2)) }
    )");
    ASSERT_EQ(t.start(2), kLoadStarted);
    t.run();
    // A result of 44 here would mean that the second return had stuck and the third had been lost.
    EXPECT_EQ(t.global(1), 5);
    EXPECT_EQ(t.global(4), 44);  // statements after a return still run
    // A script that returns nothing gives 0. The 5 left by the call before it must not leak into
    // this result, while global 5 shows that the script did run.
    EXPECT_EQ(t.global(2), 0);
    EXPECT_EQ(t.global(5), 55);
    EXPECT_EQ(t.global(3), 14);
}

TEST(Interpreter, StepZeroForLoopNeverEnds) {
    ScriptGame t("script 2 { for (global 1, 4, 4, 0) { increment(global 2, 1) } }");
    // The limit is what brings run() back from a loop with no end; without it this test would
    // hang.
    t.game.script_record.step_limit = 5000;
    ASSERT_EQ(t.start(2), kLoadStarted);
    t.run();
    // Reaching the limit leaves the script in its slot instead of ending it.
    EXPECT_EQ(t.m.script_top, 0);
    // A loose lower bound, so the test does not depend on how many steps one pass of the loop
    // takes.
    EXPECT_GT(t.global(2), 100);
    EXPECT_EQ(t.global(1), 4);
}

// One run() stands for one tick. The first run stops at wait(1), the second sets 1 and stops at
// wait(2), the third finds that wait still going, and the fourth carries on to the end.
TEST(Interpreter, WaitsForTicks) {
    ScriptGame t(R"(
        script 2 { wait(1); assign(global 1, 1); wait(2); assign(global 1, 2);
                   wait(0); wait(-3); assign(global 1, 3) }
    )");
    ASSERT_EQ(t.start(2), kLoadStarted);
    t.run();
    EXPECT_EQ(t.global(1), 0);
    t.run();
    EXPECT_EQ(t.global(1), 1);
    t.run();
    EXPECT_EQ(t.global(1), 1);
    t.run();
    // The value is 3 and not 2 because waits of zero or less take no tick: the fourth run passes
    // both of them and reaches the last assignment.
    EXPECT_EQ(t.global(1), 3);
    EXPECT_EQ(t.m.script_top, -1);
}

TEST(Interpreter, KeyWaitIsSuspendedByAnEventAndTestedAgainWhenItEnds) {
    ScriptGame t(R"(
        script 2 { assign(global 1, wait_for_key(99)) }
        script 3 { assign(global 2, 7) }
        script 4 { assign(global 3, wait_for_key(4)) }
    )");
    ASSERT_EQ(t.start(2), kLoadStarted);
    t.run();
    ASSERT_EQ(t.top().state, kWaiting);
    EXPECT_TRUE(waiting_for_key(t.m));

    ASSERT_EQ(t.start(3), kLoadStarted);
    // Starting a script on top of a waiting one suspends the lower one by negating its state, so
    // the state to go back to is kept in the same field.
    EXPECT_EQ(t.m.slots[0].state, -kWaiting);
    // The key goes down before the run, while the event script is still on top. The wait beneath
    // it can see the key in this pass only if it is tested again once the event script has ended.
    t.game.keyboard.key_state[30] = 2;  // A
    t.run();
    EXPECT_EQ(t.global(2), 7);
    EXPECT_EQ(t.global(1), 30);  // woken in the same pass, with the scan code
    EXPECT_EQ(t.m.script_top, -1);

    // The use control: its key binding is not the result, the key's own scan code is.
    t.game.keyboard.key_state[30] = 0;
    ASSERT_EQ(t.start(4), kLoadStarted);
    t.run();
    EXPECT_EQ(t.m.script_top, 0);
    // Here the control is set and the keyboard array is left alone, so it is the control that ends
    // this wait.
    t.game.controls[input::kControlUse] = 2;
    t.run();
    EXPECT_EQ(t.m.script_top, -1);
}

TEST(Interpreter, ErrorsReachTheirMessages) {
    // The code becomes the first statement of script 2, followed by an assignment to global 1.
    // That assignment tells the two sorts of error apart: those that end the scripts and those
    // that let the script go on.
    struct Case {
        std::string code;
        std::string message;
        bool ends_all;
    };
    const std::vector<Case> cases = {
        {"node 0 0", "interpretloop encountered noop", true},
        {"node 9 0", "Illegal statement type 9", true},
        {"flow 4 (1, 2, 3, 4)", "if statement overstepped bounds", true},
        {"flow 10 (1, 2, 3)", "while statement has jumped the curb", true},
        {"flow 7 (9, 2, 3, 1, 5, 6)", "for statement is being difficult", true},
        {"flow 10 (0)", "while fell out of bounds, landed on 1", true},
        {"flow 7 (9, 2, 3, 1)", "for fell out of bounds, landed on 4", true},
        {"node 4 3", "local variable 3 out of range", true},
        {"cmd 0 ()", "encountered clean noop", false},
        {"divide(1, 0)", "division by zero", false},
        {"remainder(1, 0)", "division by zero", false},
        {"math 19 (1, 2)", "unsupported math", false},
        {"assign(1025, 3)", "Cannot write global 1025. out of range", false},
        {"read_global(-1)", "Cannot read global-1. out of range", false},
        {"node 6 1 count 34", "too many arguments: 34 for command 1", true},
        {"node 2 0 count 1 (@40)", "script 2 has no code at 40", true},
        {"node 2 0 count 1 (@0)", "Script stack overflow", true},
    };
    for (const auto& c : cases) {
        ScriptGame t("script 2 { " + c.code + "; assign(global 1, 1) }");
        ASSERT_EQ(t.start(2), kLoadStarted) << c.code;
        t.run();
        const auto errors = t.errors();
        ASSERT_FALSE(errors.empty()) << c.code;
        // Just the first message is compared, so a case may raise further errors after it.
        EXPECT_EQ(errors.front(), c.message) << c.code;
        // This holds for both sorts of error: the script was either ended by the error or ran on
        // to its own end.
        EXPECT_EQ(t.m.script_top, -1) << c.code;
        // After divide(1, 0) the script continues and global 1 becomes 1; after an illegal
        // statement type it stays 0.
        EXPECT_EQ(t.global(1), c.ends_all ? 0 : 1) << c.code;
    }
}

// Math worked out at once must leave everything as going through it statement by statement
// does (the script display's step mode takes every statement the long way): the variables,
// the arguments the last operator saw, the value left, the stack, the random generator and the
// errors shown.
TEST(Interpreter, MathWorkedOutAtOnceLeavesWhatTheLongWayLeaves) {
    // These run with local 0 at 9 and global 3 at 47. In the first case 9 * 7 is 63 and the
    // remainder of 47 by 5 is 2, so global 1 becomes 65.
    const std::vector<std::string> cases = {
        "assign(global 1, add(multiply(local 0, 7), remainder(global 3, 5)))",
        // 90000 reaches the assignment through the stack's 16 bits; the sum stays whole.
        "assign(global 2, multiply(300, 300)); assign(global 3, add(30000, 30000))",
        // One argument: the other is whatever the last operator was given.
        "assign(global 4, math 6 (7)); math 17 (4)",
        "increment(local 0, random(1, 6)); assign(global 5, random(local 0, 100))",
        "assign(global 6, add(1, divide(4, 0)))",
        "assign(global 7, less(greater(3, 2), equal(power(2, 10), 1024)))",
        "assign(1025, add(1, 2)); assign(global 8, xor(or(12, 3), and(-1, 6)))",
        "decrement(local 0, subtract(local 0, global 99))",
        // Blocks drop their statements' values and leave none.
        "assign(global 9, do { 1; add(2, 3); local 0; do { increment(global 10, 4) } })",
        "if (local 0) then { increment(global 11, 2); divide(5, 0) } else { 7 }",
        "for (global 12, 1, 3) { increment(global 13, multiply(global 12, 1000)) }",
        "for (local 0, 5, 1, -2) { increment(global 14, local 0) }",
    };
    for (const auto& code : cases) {
        struct Outcome {
            std::vector<std::int32_t> globals;
            std::int32_t local = 0;
            std::vector<std::int32_t> args;
            std::int32_t value = 0;
            std::int32_t stack = 0;
            std::int64_t next_random = 0;
            std::vector<std::string> errors;
            // The defaulted comparison takes in all the members, so a field added here is compared
            // without further work.
            bool operator==(const Outcome&) const = default;
        };
        // A new game is built for each call, so neither way of running can see variables, errors
        // or random draws left by the other.
        const auto outcome = [&](bool each_step) {
            ScriptGame t("script 2 (locals 1) { assign(local 0, 9); assign(global 3, 47); " +
                         code + "; assign(global 99, 1) }");
            t.game.walkabout.script_display = each_step ? 2 : 0;
            EXPECT_EQ(t.start(2), kLoadStarted) << code;
            // The slot is taken while the script is still on the stack; once the script has ended,
            // script_top no longer points at it. Its heap_start is needed after the run to find
            // local 0.
            const auto& slot = t.top();
            t.run();
            Outcome o;
            // Globals 0 to 99 take in the ones the cases write, along with the end mark in global
            // 99.
            o.globals.assign(t.game.globals.values.begin(), t.game.globals.values.begin() + 100);
            o.local = t.m.heap[static_cast<std::size_t>(slot.heap_start)];
            o.args.assign(t.m.args.begin(), t.m.args.begin() + 3);
            o.value = t.m.script_value;
            o.stack = t.m.stack_words;
            // Drawing one more number compares the generators without looking inside them: a way
            // that drew more or fewer numbers during the run would give a different one here. It
            // must come after the run.
            o.next_random = data::random_int(t.game.random, 1000000);
            o.errors = t.errors();
            return o;
        };
        const Outcome direct = outcome(false);
        // The end mark is checked on its own, since two runs that both broke off early could still
        // compare equal.
        EXPECT_EQ(direct.globals[99], 1) << code;
        EXPECT_TRUE(direct == outcome(true)) << code;
    }
}

TEST(Interpreter, CorruptSlotStatesReachTheirMessages) {
    ScriptGame t("script 2 { wait(3) }");
    // Puts the machine back to one script held in wait(3), so that each corruption below starts
    // from the same known state, whatever the one before it left on the stack.
    const auto fresh = [&]() {
        end_all_scripts(t.m);
        ASSERT_EQ(t.start(2), kLoadStarted);
        t.run();
        ASSERT_EQ(t.top().state, kWaiting);
    };
    fresh();
    // The negative state means suspended by a script above, which cannot be true of the top
    // script. The error is reported and the script goes back to waiting.
    t.top().state = -kWaiting;
    t.run();
    EXPECT_EQ(t.top().state, kWaiting);

    fresh();
    // An unset state gives nothing to go back to, so the script is ended.
    t.top().state = kUnset;
    t.run();
    EXPECT_EQ(t.m.script_top, -1);

    fresh();
    // For a waiting script, value selects what is waited for and wait_arg says which one. Here the
    // kind of wait is legal but the hero it names does not exist.
    t.top().value = 3;
    t.top().wait_arg = 7;
    t.run();

    fresh();
    t.top().value = 99;
    t.run();

    fresh();
    t.top().state = kNextArg;
    t.top().kind = 0;
    t.top().arg_count = 0;
    t.run();

    fresh();
    t.top().state = kNextArg;
    // The message shows the kind first and then the value, hence "8 2".
    t.top().kind = 8;
    t.top().value = 2;
    t.top().arg_count = 0;
    t.run();

    // One game serves the whole test, so this list also proves that the corruptions add one
    // message each, in this order, and that the fresh starts between them add none.
    EXPECT_EQ(t.errors(),
              (std::vector<std::string>{
                  "illegally suspended script", "script 0 became stateless",
                  "waiting for nonexistant hero 7", "illegal wait substate 99",
                  "stnext encountered noop 1 at 4 in 0", "illegal kind 8 2 in stnext"}));
}

TEST(Interpreter, RequestsRunAfterTheScripts) {
    auto source = test::script_game(R"(
        script 2 { show_text_box(1); assign(global 1, 1) }
        script 3 { teleport(1, 2, 3) }
        script 4 map_two (arg from) { assign(global 2, add(from, 100)) }
    )");
    builder::TextBox hello;
    hello.lines[0] = "Hello";
    // An empty box takes id 0, so that the script's show_text_box(1) finds the one with text.
    source.text_boxes = {builder::TextBox{}, hello};
    source.maps.push_back(builder::Map(8, 8, 100));
    source.maps[1].properties.autorun_script = 4;
    // The argument reaches the map's script as from, so global 2 should become 7 + 100 = 107.
    source.maps[1].properties.autorun_arg = 7;
    ScriptGame t(source);
    ASSERT_EQ(t.start(2), kLoadStarted);
    t.run();
    // Asking for a box does not hold up the script; the statement after it runs in the same pass.
    EXPECT_EQ(t.global(1), 1);
    EXPECT_EQ(t.game.walkabout.text_box_phase, 8);
    // The request is cleared once it is carried out, so the next run does not show the box again.
    EXPECT_EQ(t.m.box_request, 0);

    t.game.walkabout.text_box_phase = 0;
    ASSERT_EQ(t.start(3), kLoadStarted);
    t.run();  // asks for the map and waits a tick: the map comes after the run
    EXPECT_EQ(t.game.map.current, 1);
    // The teleport is given in tiles and the trail is in pixels, 20 to a tile: 2 becomes 40 and 3
    // becomes 60. Entry 3 is looked at too, as the trail behind the leader has to move along.
    EXPECT_EQ(t.game.walkabout.trail[0].x, 40);
    EXPECT_EQ(t.game.walkabout.trail[3].y, 60);
    ASSERT_EQ(t.m.script_top, 1);  // the map's script on top of the waiting teleport
    // The map's script ends first, then the teleport script beneath it is resumed and ends in the
    // same pass.
    t.run();
    EXPECT_EQ(t.global(2), 107);
    EXPECT_EQ(t.m.script_top, -1);
}

}  // namespace
}  // namespace vellum::interpreter
