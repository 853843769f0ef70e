// Game events starting scripts: their arguments, the rule against starting the script already on
// top, the on-key event and the waiting script that keeps its key, each step, and defeat.

#include "script/triggers.h"

#include <gtest/gtest.h>

#include "data/bits.h"
#include "data/general_data.h"
#include "input/controls.h"
#include "interpreter/interpreter.h"
#include "play/walkabout_loop.h"
#include "script/memory.h"
#include "support/script_game.h"
#include "walkabout/map.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"

namespace vellum::script {
namespace {

using test::ScriptGame;

// Index of the pressed key in keyboard.key_state, and also the number wait_for_key hands back to
// script 4.
constexpr int kKeyZ = 44;

TEST(Triggers, NpcScriptGetsItsArgumentAndTheReference) {
    auto source = test::script_game(R"(
        script 2 (arg given, arg me) { assign(global 1, given); assign(global 2, me) }
    )");
    builder::NpcDefinition talker;
    // The script number matches "script 2" in the source, and text_box 1 is the second entry of
    // text_boxes, because a blank box fills entry 0.
    talker.script = 2;
    talker.script_arg = 5;
    talker.text_box = 1;
    source.maps[0].npc_definitions = {talker};
    // Instance 0 stays free, so the reference of instance 1 is -2.
    source.maps[0].npcs = {{0, 0, -1}, {3, 2, 0}};
    builder::TextBox hello;
    hello.lines[0] = "Hello";
    source.text_boxes = {builder::TextBox{}, hello};
    ScriptGame t(source);
    // The leader starts on tile (3, 3), so facing north puts the NPC at (3, 2) straight ahead,
    // where activate_npc looks for it.
    t.game.walkabout.trail[0].dir = walkabout::kNorth;
    walkabout::activate_npc(t.game);
    // The script is only loaded at this point. Its assignments happen in t.run(), so the globals
    // are checked after that.
    ASSERT_EQ(t.m.script_top, 0);
    EXPECT_EQ(t.game.walkabout.text_box_phase, 8) << "the box shows as well";
    t.run();
    EXPECT_EQ(t.global(1), 5);
    EXPECT_EQ(t.global(2), -2);
}

TEST(Triggers, MapScriptOnTopIsNotStartedAgainUnlessAllowed) {
    // The wait keeps the script on top after t.run(), with its assignment already done, so the
    // next prepare_map meets a copy that is still going.
    auto source = test::script_game("script 2 (arg a) { assign(global 1, a); wait(100) }");
    source.maps[0].properties.autorun_script = 2;
    source.maps[0].properties.autorun_arg = 9;
    ScriptGame t(source);
    ASSERT_EQ(t.m.script_top, 0) << "started by the first prepare_map";
    t.run();
    EXPECT_EQ(t.global(1), 9);
    walkabout::prepare_map(t.game);
    EXPECT_EQ(t.m.script_top, 0);
    // With bit 10 of the option bits set, the same script may stack on itself: the new copy takes
    // slot 1 and the one below is suspended, shown by its state turning negative.
    data::set_bit(t.game.general_data, data::kGenOptionBits, 10, 1);
    walkabout::prepare_map(t.game);
    EXPECT_EQ(t.m.script_top, 1);
    EXPECT_EQ(t.m.slots[0].state, -kWaiting);
}

TEST(Triggers, OnKeyStartsPerPressButLeavesTheKeyToAWaitingScript) {
    ScriptGame t(R"(
        script 3 { increment(global 1, 1) }
        script 4 { assign(global 2, wait_for_key(99)) }
        script 5 { wait(10) }
    )");
    auto& keys = t.game.keyboard.key_state;
    check_on_key(t.game, 3);
    EXPECT_EQ(t.m.script_top, -1) << "no key, no script";

    // A press, and the repeats of a held key: a new copy each time the last has ended.
    keys[kKeyZ] = 2;
    // Each check starts one copy and each run lets it end, which frees the top for the next. Three
    // rounds therefore raise global 1 to 3.
    for (int tick = 0; tick < 3; ++tick) {
        check_on_key(t.game, 3);
        t.run();
    }
    EXPECT_EQ(t.global(1), 3);
    keys[kKeyZ] = 0;
    // The menu control counts as a press even with every key up, so global 1 goes from 3 to 4.
    t.game.controls[input::kControlMenu] = 2;
    check_on_key(t.game, 3);
    t.run();
    EXPECT_EQ(t.global(1), 4);
    t.game.controls[input::kControlMenu] = 0;

    // Held while its copy is still on top, it does not stack.
    keys[kKeyZ] = 2;
    check_on_key(t.game, 5);
    check_on_key(t.game, 5);
    EXPECT_EQ(t.m.script_top, 0);
    // Clears script 5, which is still waiting, so that script 4 starts in slot 0 below.
    end_all_scripts(t.m);

    // The key has to be up before script 4 reaches its wait, or the press left from the previous
    // part could end that wait at once.
    keys[kKeyZ] = 0;
    ASSERT_EQ(t.start(4), kLoadStarted);
    t.run();
    keys[kKeyZ] = 2;
    // Script 3 differs from the script on top, so the rule against stacking does not hold it back;
    // the pending key wait does. Global 1 stays at 4 as a result.
    check_on_key(t.game, 3);
    EXPECT_EQ(t.m.script_top, 0) << "the waiting script keeps the key";
    t.run();
    EXPECT_EQ(t.global(2), kKeyZ);
    EXPECT_EQ(t.global(1), 4);
}

TEST(Triggers, EachStepGetsTheLeadersTileAndFacing) {
    auto source = test::script_game(R"(
        script 2 (arg x, arg y, arg dir) {
            assign(global 1, x); assign(global 2, y); assign(global 3, dir)
            increment(global 4, 1)
        }
    )");
    source.maps[0].properties.each_step_script = 2;
    ScriptGame t(source);
    EXPECT_EQ(t.m.script_top, 0) << "the first arrival counts as a step";
    t.run();
    walkabout::start_step(t.game.walkabout, walkabout::kEast);
    // Five movement steps complete the walk of one tile east, from x 3 to x 4, and the arrival
    // starts the script again.
    for (int i = 0; i < 5; ++i) walkabout::movement_step(t.game);
    ASSERT_EQ(t.m.script_top, 0);
    t.run();
    EXPECT_EQ(t.global(1), 4);
    EXPECT_EQ(t.global(2), 3);
    EXPECT_EQ(t.global(3), walkabout::kEast);
    // One run for the first arrival and one for the step. A script started on every movement step
    // would count higher.
    EXPECT_EQ(t.global(4), 2);
}

TEST(Triggers, DeathScriptTakesOverFromDefeatUnlessItFailsToLoad) {
    // Script 2 exists and script 66 does not, so the two rounds cover a death script that loads
    // and one that fails.
    for (const int death : {2, 66}) {
        auto source = test::script_game("script 2 { wait(1) }");
        source.general.death_script = death;
        ScriptGame t(source);
        t.game.walkabout.game_over = true;
        const bool running = play::walkabout_tick(t.game);
        if (death == 2) {
            // A tick returns true while play goes on. The loaded script clears game_over, whereas
            // the failed load leaves it set and the tick returns false.
            EXPECT_TRUE(running);
            EXPECT_FALSE(t.game.walkabout.game_over);
            EXPECT_EQ(t.game.display.palettes.fade_in_pending, 1) << "2, counted down once";
            EXPECT_EQ(t.m.script_top, 0);
        } else {
            EXPECT_FALSE(running) << "the defeat stays";
            EXPECT_EQ(t.errors().back(), "failed to load death script 66");
        }
    }
}

}  // namespace
}  // namespace vellum::script
