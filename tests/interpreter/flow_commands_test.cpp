// The flow commands that hand the game to a door, a fight, the vehicle or a saved game: until
// those are part of the player, each says so once in the log, and the script goes on.

#include <gtest/gtest.h>

#include <string>

#include "script/memory.h"
#include "support/script_game.h"

namespace vellum::interpreter {

using namespace script;

namespace {

TEST(FlowCommands, LoadsThePlayerLacksAreOneLogLineEach) {
    const struct {
        std::string call;
        std::string line;
    } cases[] = {
        {"load_from_slot(2)",
         "Loading a saved game (script command 174) is not part of this player yet\n"},
    };
    for (const auto& c : cases) {
        test::ScriptGame t("script 2 { " + c.call + "\n assign(global 1, 9) }");
        ASSERT_EQ(t.start(2), kLoadStarted) << c.call;
        t.run(3);
        EXPECT_EQ(t.log(), c.line) << c.call;
        EXPECT_EQ(t.global(1), 9) << c.call << ": the script goes on";
        EXPECT_TRUE(t.errors().empty()) << c.call;
    }
}

}  // namespace
}  // namespace vellum::interpreter
