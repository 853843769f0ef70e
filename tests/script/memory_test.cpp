// Loading scripts into the chain: the fixed sizes of code buffer, heap and slot table, the cache
// of code run before, shared code, and the evaluation stack's 16-bit values.

#include "script/memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/bits.h"
#include "data/general_data.h"
#include "interpreter/interpreter.h"
#include "script/triggers.h"
#include "support/script_game.h"
#include "support/temp_dir.h"

namespace vellum::script {
namespace {

using test::ScriptGame;

// A script of `words` code words whose root is the number 7.
std::string sized_script(std::int32_t locals, int words) {
    std::vector<std::int32_t> code(static_cast<std::size_t>(words), 0);
    if (words >= 3) {
        code[0] = 1;
        code[1] = 7;
    }
    return test::script_file(locals, code);
}

builder::GameSource with_files(std::vector<builder::CompiledScript> files) {
    auto source = test::script_game("");
    source.scripts = std::move(files);
    return source;
}

TEST(ScriptMemory, BufferHeapAndSlotLimits) {
    // Script 2 fills the buffer to its last word; 3 is one word more. Script 4's locals put the
    // next heap start at exactly 2048; 5's one further.
    ScriptGame t(with_files({{2, sized_script(0, 4096)},
                             {3, sized_script(0, 4097)},
                             {4, sized_script(2047, 3)},
                             {5, sized_script(2048, 3)}}));
    EXPECT_EQ(t.start(2), kLoadStarted);
    EXPECT_EQ(t.m.buffer_top, 4096);
    end_all_scripts(t.m);
    t.m.buffer_top = 0;

    EXPECT_EQ(t.start(3, "newgame"), kLoadFailed);
    EXPECT_EQ(t.m.script_top, -1);
    EXPECT_EQ(t.start(4), kLoadStarted);
    EXPECT_EQ(t.m.slots[1].heap_start, 2048);
    end_all_scripts(t.m);
    EXPECT_EQ(t.start(5), kLoadFailed);
    EXPECT_EQ(load_script(t.game, 4, 128, false, "indirect"), kLoadFailed);
    EXPECT_EQ(t.start(99, "map"), kLoadFailed);
    EXPECT_EQ(t.errors(), (std::vector<std::string>{
                              "Script buffer overflow", "failed to load newgame script 3",
                              "Script heap overflow", "failed to load test script 5",
                              "interpreter overloaded", "failed to load indirect script 4",
                              "failed to unlump 99.ksx", "failed to load map script 99"}));
}

TEST(ScriptMemory, DamagedHeadersLoadWithoutCodeOrLocals) {
    // A header longer than the file, a negative header, a negative local count and an odd
    // trailing byte: all load, none reaches outside what the file holds.
    std::string odd = test::script_file(1, {1, 5, 0});
    odd.push_back('\x33');
    std::string long_header = test::script_file(0, {1, 5, 0});
    long_header[0] = static_cast<char>(400 & 0xFF);
    long_header[1] = static_cast<char>(400 >> 8);
    ScriptGame t(with_files({{2, long_header},
                             {3, test::script_file(0, {1, 5, 0}, -2)},
                             {4, test::script_file(-5, {1, 5, 0})},
                             {5, odd}}));
    for (int id : {2, 3}) {
        ASSERT_EQ(t.start(id), kLoadStarted) << id;
        EXPECT_EQ(t.top().code_length, 0);
        t.run();
        EXPECT_EQ(t.m.script_top, -1);
    }
    ASSERT_EQ(t.start(4), kLoadStarted);
    EXPECT_EQ(t.top().local_count, 0);
    EXPECT_EQ(t.m.slots[1].heap_start, 1);
    end_all_scripts(t.m);
    ASSERT_EQ(t.start(5), kLoadStarted);
    EXPECT_EQ(t.top().code_size, 3);
    EXPECT_EQ(t.errors(),
              (std::vector<std::string>{"script 2 has no code at 0", "script 3 has no code at 0"}));
}

TEST(ScriptMemory, CacheSparesRereadingUntilAnotherScriptTakesTheSlot) {
    ScriptGame t(R"(
        script 2 { assign(global 1, 20) }
        script 3 { assign(global 2, 30) }
    )");
    const auto file = t.game.working_directory / "2.ksx";
    const auto first = test::read_file(file);
    ASSERT_EQ(t.start(2), kLoadStarted);
    t.run();
    EXPECT_EQ(t.global(1), 20);

    // The file now says 21 (the last statement is the number: kind, value, count); a second
    // run at slot 0 still runs the cached code.
    auto changed = first;
    ASSERT_EQ(changed[changed.size() - 4], 20);
    changed[changed.size() - 4] = 21;
    test::write_file(file, changed);
    ASSERT_EQ(t.start(2), kLoadStarted);
    t.run();
    EXPECT_EQ(t.global(1), 20);

    ASSERT_EQ(t.start(3), kLoadStarted);
    t.run();
    ASSERT_EQ(t.start(2), kLoadStarted);
    t.run();
    EXPECT_EQ(t.global(1), 21);
    EXPECT_EQ(t.global(2), 30);
}

TEST(ScriptMemory, SelfCallSharesCodeAndLeavesTheBufferTop) {
    ScriptGame t(R"(
        script 2 again (arg inner) {
            if (inner) then { wait(1) } else { again(1) }
            assign(global 1, add(global 1, 1))
        }
    )");
    ASSERT_EQ(t.start(2), kLoadStarted);
    t.run();
    ASSERT_EQ(t.m.script_top, 1);
    const auto code = t.m.slots[0].code_size;
    EXPECT_GT(code, 0);
    EXPECT_EQ(t.m.slots[1].code_size, 0);
    EXPECT_EQ(t.m.slots[1].code_offset, t.m.slots[0].code_offset);
    EXPECT_EQ(t.m.buffer_top, code);
    t.run();
    EXPECT_EQ(t.m.script_top, -1);
    EXPECT_EQ(t.global(1), 2);
    EXPECT_EQ(t.m.buffer_top, 0);
}

TEST(ScriptMemory, EventOnTopIsRefusedUnlessTheGameAllowsRestarts) {
    ScriptGame t("script 2 { wait(5) }");
    ASSERT_EQ(t.start(2), kLoadStarted);
    EXPECT_EQ(t.start(2), kLoadAlreadyOnTop);
    EXPECT_EQ(t.m.script_top, 0);
    // A call from a script is never refused.
    EXPECT_EQ(load_script(t.game, 2, 1, false, "indirect"), kLoadStarted);
    end_all_scripts(t.m);
    ASSERT_EQ(t.start(2), kLoadStarted);
    data::set_bit(t.game.general_data, data::kGenOptionBits, 10, 1);
    EXPECT_EQ(t.start(2), kLoadStarted);
    EXPECT_EQ(t.m.script_top, 1);
    EXPECT_EQ(t.m.slots[0].state, -kReading);
}

TEST(ScriptMemory, ArgumentsBeyondTheLocalsAreDropped) {
    ScriptGame t(R"(
        script 2 { assign(global 1, call 3 (4, 5, 6)) }
        script 3 three (locals 1) { return(local 0) }
    )");
    ASSERT_EQ(t.start(2), kLoadStarted);
    ASSERT_EQ(t.start(3), kLoadStarted);
    set_script_arg(t.m, 0, 8);
    set_script_arg(t.m, 1, 9);
    EXPECT_EQ(t.m.heap[static_cast<std::size_t>(t.top().heap_start + 1)], 0);
    t.run();
    EXPECT_EQ(t.global(1), 4);
    EXPECT_EQ(t.m.script_top, -1);
}

TEST(ScriptMemory, StackHoldsSixteenBitValues) {
    Machine m;
    EXPECT_EQ(pop_value(m), 0);
    create_stack(m);
    push_value(m, 40000);
    push_value(m, -1);
    EXPECT_EQ(stack_depth(m), 4);
    EXPECT_EQ(pop_value(m), -1);
    EXPECT_EQ(pop_value(m), -25536);
    EXPECT_EQ(pop_value(m), 0);
    EXPECT_EQ(stack_depth(m), 0);

    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    for (int i = 0; i < kStackBytes / 2 - 1; ++i) push_value(m, i);
    EXPECT_FALSE(m.stack_overflowed);
    push_value(m, 5);
    EXPECT_TRUE(m.stack_overflowed);
    EXPECT_EQ(stack_depth(m), kStackBytes - 2);
    EXPECT_EQ(test::read_file(dir.path() / "g_debug.txt"), "overflow\n");

    free_stack(m);
    free_stack(m);
    EXPECT_FALSE(stack_usable(m));
}

}  // namespace
}  // namespace vellum::script
