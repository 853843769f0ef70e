/*
 * Checks battle animations at both ends: the command script compiled for an attack, and the
 * playing of a script tick by tick. A script is a flat list of integers, with a command's
 * arguments right behind it and command 0 at the end. The Animation fixture sets up an attack and
 * returns its script split into commands. The later tests run scripts from the script stack and
 * watch current_attack become -1 when the end is reached.
 */
#include "battle/animation.h"

#include <gtest/gtest.h>

#include <map>

#include "battle/combatants.h"
#include "data/attack_format.h"
#include "data/debug_log.h"
#include "script/memory.h"
#include "support/battle_fixture.h"
#include "support/temp_dir.h"

namespace vellum::battle {
namespace {

using namespace data;
using Commands = std::vector<std::vector<std::int32_t>>;

// The script split into commands, each with its arguments; empty when it does not parse.
Commands split(const std::vector<std::int32_t>& script) {
    // Argument counts by command number. A number without an entry, such as 1, makes the whole
    // script count as unparsable, so a new command needs an entry here too.
    static const std::map<int, int> kArgs = {{0, 0},  {2, 5},  {3, 4},  {4, 0},  {5, 1},
                                             {6, 1},  {7, 2},  {8, 5},  {9, 0},  {10, 1},
                                             {11, 2}, {12, 0}, {13, 1}, {14, 1}, {15, 3}};
    Commands out;
    for (std::size_t i = 0; i < script.size();) {
        const auto it = kArgs.find(script[i]);
        // The length is checked before the copy, which would otherwise read past the end: {3, 12,
        // 240} fails because command 3 needs four arguments and has two.
        if (it == kArgs.end() || i + 1 + static_cast<std::size_t>(it->second) > script.size())
            return {};
        out.emplace_back(script.begin() + static_cast<std::ptrdiff_t>(i),
                         script.begin() + static_cast<std::ptrdiff_t>(i + 1 + it->second));
        i += 1 + static_cast<std::size_t>(it->second);
    }
    return out;
}

struct Animation : test::BattleGame {
    Animation() { begin(1); }
    Commands compile(int attacker, std::vector<int> targets, int pattern, int motion, int hits) {
        // Clearing the attack and the target list keeps one call's settings out of the next, as
        // the pattern test compiles many scripts with one fixture. Unused target slots hold -1,
        // and targets must fit the list because std::copy does not check.
        b.attack.fill(0);
        b.attack[kAttackPattern] = pattern;
        b.attack[kAttackMotion] = motion;
        b.attacker = attacker;
        auto& list = target_list(b, attacker);
        list.fill(-1);
        std::copy(targets.begin(), targets.end(), list.begin());
        return split(compile_animation(game, b, hits));
    }
};

TEST(CompiledAnimation, AnEnemysOneHitOnTheTargetCommandByCommand) {
    Animation a;
    // The rat in slot 0 (40, 60, 34 x 34) bites Ann (240, 82, 32 x 40): base point (240, 74).
    const Commands expected = {{3, 12, 240, 74, 1},  // the picture on the target, mirrored
                               {11, 4, 2},
                               {13, 1},
                               {11, 4, 0},  // the enemy's swing: a hop
                               {5, 12},
                               {13, 2},
                               {7, 4, 0},
                               {6, 24},  // show, wait, frames
                               {10, 0},
                               {2, 0, 3, 0, 2, 0},
                               {7, 0, 5},  // the strike triple
                               {13, 3},
                               {6, 12},
                               {2, 0, -3, 0, 2, 0},
                               {7, 0, 0},  // recover
                               {13, 2},
                               {7, 0, 0},
                               {0}};
    EXPECT_EQ(a.compile(4, {0}, 0, 0, 1), expected);
}

TEST(CompiledAnimation, AHerosSwingAndStepsAroundItsHits) {
    Animation a;
    // Combatant 0 is the hero and 4 the first enemy slot. The two moves mirror each other, -5
    // going out and 5 coming back with the other arguments equal, so the steps cancel out.
    const Commands c = a.compile(0, {4}, 10, 1, 1);
    const Commands expected = {{14, 0},   {2, 0, -5, 0, 4, 0},
                               {9},  // steps out
                               {7, 0, 0}, {13, 3},
                               {7, 0, 4}, {13, 3},  // casts
                               {10, 4},   {6, 24},  // strikes
                               {14, 0},   {2, 0, 5, 0, 4, 0},
                               {9},       {7, 0, 0},
                               {0}};  // steps back
    EXPECT_EQ(c, expected);
}

TEST(CompiledAnimation, EveryPatternStrikesEachTargetOncePerHitAndEnds) {
    Animation a;
    for (int pattern = 0; pattern <= 11; ++pattern) {
        for (int motion = 0; motion <= 8; ++motion) {
            for (const auto& targets : {std::vector<int>{4}, std::vector<int>{4, 5}}) {
                SCOPED_TRACE("pattern " + std::to_string(pattern) + ", motion " +
                             std::to_string(motion) + ", targets " +
                             std::to_string(targets.size()));
                const Commands c = a.compile(0, targets, pattern, motion, 2);
                ASSERT_FALSE(c.empty()) << "the script parses into whole commands";
                EXPECT_EQ(c.back(), std::vector<std::int32_t>{0});
                int strikes = 0;
                for (const auto& command : c) {
                    strikes += command[0] == kCmdStrike ? 1 : 0;
                    // For commands other than strikes and waits, the first argument is held to the
                    // range of a sprite index.
                    if (command[0] != kCmdStrike && command[0] != kCmdWait && command.size() > 1) {
                        EXPECT_GE(command[1], 0);
                        EXPECT_LT(command[1], kSprites);
                    }
                }
                // Two hits make 2 strikes on one target and 4 on two; pattern 11 makes none.
                const int expected = pattern <= 10 ? 2 * static_cast<int>(targets.size()) : 0;
                EXPECT_EQ(strikes, expected);
            }
        }
    }
}

TEST(CompiledAnimation, AScriptLongerThanTheStackIsCutAndClosed) {
    Animation a;
    a.b.current_attack = 0;
    a.b.attacker = 0;
    target_list(a.b, 0).fill(-1);
    target_list(a.b, 0)[0] = 4;
    // Attack 0 of the game with a hit count no stack can hold.
    a.b.stats[0][0][party::kStatHits] = 0;
    // Taken before building, so that the last check can show that playing removed exactly what
    // building had pushed.
    const auto before = a.game.script.stack_words;
    std::filesystem::path dt6 = a.game.game_prefix + ".dt6";
    WordBuffer record(kAttackRecordWords, 0);
    record[kAttackHits] = 30000;
    // Flags are packed sixteen to a word: flag n is bit n % 16 of word n / 16, so a flag 18 would
    // be bit 2 of the second word.
    record[kAttackBitsFirst + kBitFixedHits / 16] = 1 << (kBitFixedHits % 16);
    RecordTarget target;
    set_record_target(target, record, kAttackRecordBytes);
    // The changed record has to be in the file before build_animation runs, since the test hands
    // over the hit count in no other way.
    store_record(target, dt6, 0);
    build_animation(a.game, a.b);
    // A script that is too long must be shortened before it fills the stack, so the overflow flag
    // stays clear and the size ends below the limit.
    EXPECT_FALSE(a.game.script.stack_overflowed);
    EXPECT_GT(a.game.script.stack_words, before);
    EXPECT_LT(a.game.script.stack_words, script::kStackWords);
    EXPECT_NE(test::read_file(std::filesystem::current_path() / kDebugLogName).find("does not fit"),
              std::string::npos);
    // The tick limit keeps a script that does not end from hanging the test. The comma puts both
    // calls into the loop body, so sprites are updated after each step of the script.
    for (int tick = 0; tick < 200000 && a.b.current_attack >= 0; ++tick)
        play_animation(a.game, a.b), update_sprites(a.game, a.b);
    EXPECT_EQ(a.b.current_attack, -1) << "the cut script still ends";
    EXPECT_EQ(a.game.script.stack_words, before);
}

TEST(Playing, WaitsResumeOnTheNthTickAndPicturesCycle) {
    Animation a;
    a.b.wait_ticks = 1;
    a.b.current_attack = 0;
    a.b.animation_phase = 1;
    // With one tick left to wait, a single play_animation call finishes the wait and runs this
    // command as well.
    script::push_value(a.game.script, kCmdEnd);
    play_animation(a.game, a.b);
    EXPECT_EQ(a.b.current_attack, -1) << "wait 1 resumes on the next tick";

    BattleSprite& p = sprite(a.b, kFirstPicture);
    p.visible = true;
    p.cycle = kFramesBackward;
    std::vector<int> frames;
    for (int i = 0; i < 6; ++i) {
        update_sprites(a.game, a.b);
        frames.push_back(p.frame);
    }
    // Cycling backward shows 2, 1, 0 and holds each frame for two ticks, so six ticks cover the
    // three frames once.
    EXPECT_EQ(frames, (std::vector<int>{2, 2, 1, 1, 0, 0}));
}

}  // namespace
}  // namespace vellum::battle
