// The one table of script commands, which the dispatcher, the assembler and the disassembler
// all read: one row for every number that does something, and what the dispatcher does with
// the others.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "interpreter/commands.h"
#include "script/memory.h"
#include "script/script_names.h"
#include "support/script_game.h"

namespace vellum::interpreter {

using namespace script;

namespace {

using test::ScriptGame;

TEST(CommandTable, EveryNumberThatDoesSomethingHasOneRowWithOneName) {
    std::map<std::int32_t, const Command*> by_number;
    std::set<std::string_view> names;
    for (const auto group : command_groups()) {
        for (const Command& c : group) {
            SCOPED_TRACE(std::string(c.name));
            EXPECT_TRUE(by_number.emplace(c.number, &c).second) << "number " << c.number;
            EXPECT_TRUE(names.insert(c.name).second);
            // A call by name must not be able to mean two things.
            EXPECT_EQ(find_operator(c.name), nullptr);
            EXPECT_LE(0, c.min_args);
            EXPECT_LE(c.min_args, c.max_args);
            EXPECT_LE(c.max_args, kMaxCommandArgs);
            EXPECT_EQ(command_by_number(c.number), &c);
            EXPECT_EQ(find_command(c.name), &c);
        }
    }
    for (std::int32_t n = -1; n <= kHighestCommand + 1; ++n) {
        const bool has_row = by_number.count(n) == 1;
        EXPECT_EQ(has_row, n != 0 && !does_nothing(n)) << "command " << n;
        EXPECT_EQ(command_by_number(n) != nullptr, has_row) << "command " << n;
    }
    EXPECT_EQ(find_command(""), nullptr);
    EXPECT_EQ(find_command("add"), nullptr);
}

TEST(CommandTable, EveryRowHasItsHandlerAndTheDispatcherErrsOnlyOnZero) {
    // Every command of the table is carried out by this player: none falls back to the
    // "not part of this player yet" line.
    for (const auto group : command_groups()) {
        for (const auto& row : group) EXPECT_NE(row.run, nullptr) << row.number << " " << row.name;
    }
    // 36 does nothing; 0 is an error.
    ScriptGame t(R"(
        script 2 (locals 1) {
            for (local 0, 1, 3) { assign(global 1, cmd 36 (4)) }
            assign(global 2, cmd 36 (7))
            cmd 0 ()
            assign(global 3, 1)
        }
    )");
    ASSERT_EQ(t.start(2), kLoadStarted);
    t.run();
    EXPECT_EQ(t.m.script_top, -1);
    // Neither gives a result: what their arguments left stays, as after any such command.
    EXPECT_EQ(t.global(1), 4);
    EXPECT_EQ(t.global(2), 7);
    EXPECT_EQ(t.global(3), 1) << "neither ends the script";
    EXPECT_EQ(t.errors(), std::vector<std::string>{"encountered clean noop"});
    EXPECT_EQ(t.log().find("Script command 36"), std::string::npos) << t.log();
}

}  // namespace
}  // namespace vellum::interpreter
