// attacks.txt read into attack records, built and read back through the player's load_attack.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "builder/build_error.h"
#include "builder/source_reader.h"
#include "data/attacks.h"
#include "data/bits.h"
#include "support/game_fixture.h"
#include "support/source_tree.h"
#include "support/temp_dir.h"

namespace vellum {
namespace {

using namespace data;
using testing::HasSubstr;

// The first attack sets one key after another, so that the test below can check each word by
// itself; the second leaves most of them out to show what a short section gives. "chain: blaze"
// names an attack that is declared further down, so names have to resolve whatever the order of
// the sections.
const char* const kAttacks = R"(# two attacks
[attack cut]
name: Cut
target: opponents
targets: one or all
damage: strong
aim: poor
base stat: own speed
mp cost: 3
hp cost: -2
money cost: -10
extra damage: 50
chain: blaze
chain chance: 40
motion: dash
pattern: sweep
delay: 2
hits: 3
target stat: mp
defense stat: will
effects: cures, steals, escapes, fixed hits
elements: 0 7
bonus against: 2
fails against strong to: 1
fails against: 3
not enemy slots: 0
not hero slots: 3
caption: Slash!
caption time: 12
caption delay: 4
tag: set lit on hit if not dark
tag: clear dark on kill
mute blocks: yes
fails if target: poisoned, muted
word 99: 7

[attack blaze]
frames: to and fro
target: dead allies
pattern: 10
)";

// Both keys refer to attacks by name, and "use" takes the extra word "attack" because an item can
// also open a text box when used.
const char* const kItems = R"([item ash]
battle: blaze
use: attack cut
)";

const char* const kHeroes = R"([hero h]
spell list 1: Arts, mp
spell 1: blaze at level 2
)";

// The fixture gives each test its own folder. The folder has to be declared before the working
// directory that is built from its path, as members are constructed in order of declaration and
// destroyed in reverse.
class AttackSource : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::ScopedCwd cwd{dir.path()};

    // Only attacks.txt varies. The items and heroes still refer to "blaze" and "cut" when the
    // given text has neither, so the cases with a mistake in attacks.txt pass only if that mistake
    // is reported before those names are looked up.
    void write_tree(const std::string& attacks) {
        test::write_files(dir.path(), {{"src/game.txt", "short name: t\n"},
                                       {"src/maps/m.txt", "[legend]\n. 0\n[tiles]\n.\n"},
                                       {"src/tags.txt", "lit: 5\ndark: 6\n"},
                                       {"src/heroes.txt", kHeroes},
                                       {"src/items.txt", kItems},
                                       {"src/attacks.txt", attacks}});
        const auto black = test::master_colour(builder::default_master_palette(), 0);
        test::write_png(dir / "src/tilesets/t.png", 320, 200, [&](int, int) { return black; });
    }
    builder::GameSource read() { return builder::read_source_tree(dir / "src"); }
};

TEST_F(AttackSource, EverySettingReachesItsWordAndNamesBecomeNumbers) {
    write_tree(kAttacks);
    const builder::GameSource game = read();
    ASSERT_EQ(game.attacks.size(), 2u);
    // References to attacks are stored one higher than the attack's index: blaze, at index 1,
    // becomes 2 and cut, at index 0, becomes 1. The hero's spell follows the same rule.
    EXPECT_EQ(game.items[0].battle, 2);
    EXPECT_EQ(game.items[0].use, 1);
    EXPECT_EQ(game.heroes[0].spell_lists[0].spells[0].attack, 2);

    const auto rpg = test::write_test_game(game, dir.path());
    test::unpack_game(rpg, dir / "work");
    // The buffer starts out as -1, so a word that is expected to be 0 below must really have been
    // loaded. The index given to load_attack counts from 0, unlike the stored references.
    WordBuffer cut(kAttackWords, -1);
    load_attack(dir / "work", (dir / "work" / "t").string(), 0, cut);
    EXPECT_EQ(attack_name(cut), "Cut");
    EXPECT_EQ(attack_caption(cut), "Slash!");
    // Each tag action takes three words: the tag, when it happens and its condition. "set lit on
    // hit if not dark" gives 5, kTagOnHit and -6, since a negated tag means "not"; "clear dark on
    // kill" gives -6, kTagOnKill and 0 for no condition. "mute blocks" and "fails if target" share
    // one word as separate bits.
    const std::pair<int, std::int32_t> words[] = {
        {kAttackTargetClass, kTargetOpponents},
        {kAttackTargetSetting, kTargetOneOrAll},
        {kAttackDamageFormula, kDamageStrong},
        {kAttackAimFormula, kAimPoor},
        {kAttackBaseStat, kBaseStatFirstStat + 8},
        {kAttackMpCost, 3},
        {kAttackHpCost, -2},
        {kAttackMoneyCost, -10},
        {kAttackExtraDamage, 50},
        {kAttackChain, 2},
        {kAttackChainChance, 40},
        {kAttackMotion, 2},
        {kAttackPattern, 9},
        {kAttackDelay, 2},
        {kAttackHits, 3},
        {kAttackTargetStat, 1},
        {kAttackCaptionTime, 12},
        {kAttackCaptionDelay, 4},
        {kAttackDefenseStat, 8},
        {attack_tag_action_word(0), 5},
        {attack_tag_action_word(0) + 1, kTagOnHit},
        {attack_tag_action_word(0) + 2, -6},
        {attack_tag_action_word(1), -6},
        {attack_tag_action_word(1) + 1, kTagOnKill},
        {attack_tag_action_word(1) + 2, 0},
        {kAttackMoreBits,
         1 << kMoreBitMuteBlocks | 1 << kMoreBitFailsPoisoned | 1 << kMoreBitFailsMuted},
        {99, 7}};
    for (const auto& [word, value] : words)
        EXPECT_EQ(cut[static_cast<std::size_t>(word)], value) << "word " << word;
    // Gathering the set bits among all 64 and comparing the whole set also catches a bit that no
    // setting asked for, which checks of single bits would miss.
    std::set<int> bits;
    for (int b = 0; b < 64; ++b) {
        if (attack_bit(cut, b) != 0) bits.insert(b);
    }
    EXPECT_EQ(bits, (std::set<int>{kBitCures, kBitSteals, kBitElementFirst, kBitElementFirst + 7,
                                   kBitTypeBonusFirst + 2, kBitFailsStrongFirst + 1,
                                   kBitFailsTypeFirst + 3, kBitNoEnemySlotFirst,
                                   kBitNoHeroSlotFirst + 3, kBitFixedHits, kBitEscapes}));

    // This section has no name key, so the attack takes the name in its heading. Its pattern is
    // given as the number 10, where the first attack uses a word, "sweep", that is stored as 9.
    WordBuffer blaze(kAttackWords, -1);
    load_attack(dir / "work", (dir / "work" / "t").string(), 1, blaze);
    EXPECT_EQ(attack_name(blaze), "blaze");
    EXPECT_EQ(blaze[kAttackFrameCycle], kFramesToAndFro);
    EXPECT_EQ(blaze[kAttackTargetClass], kTargetDeadAllies);
    EXPECT_EQ(blaze[kAttackPattern], 10);
    EXPECT_EQ(blaze[kAttackCaptionTime], -1);  // no caption
}

TEST_F(AttackSource, MistakesNameTheLine) {
    const std::pair<std::string, const char*> cases[] = {
        {"[attack a]\neffects: cures, glows\n", "attacks.txt:2: unknown effect \"glows\""},
        {"[attack a]\ntarget: friends\n", "attacks.txt:2: unknown target \"friends\""},
        {"[attack a]\nchain: nothing\n", "attacks.txt:2: unknown attack \"nothing\""},
        {"[attack a]\nelements: 8\n", "attacks.txt:2"},
        {"[attack a]\ntag: set lit on use\ntag: set lit on hit\ntag: set lit on miss\n",
         "attacks.txt:4: at most two tag actions"},
        {"[attack a]\ntag: set lit when hit\n", "attacks.txt:2: expected \"set TAG on WHEN\""},
        {"[attack a]\nname: Much too long\n", "attacks.txt:1"},
    };
    for (const auto& [text, message] : cases) {
        write_tree(text);
        try {
            read();
            // Reached only if the read succeeds. It records a failure without leaving the loop, so
            // the remaining cases still run.
            ADD_FAILURE() << "no error for " << text;
        } catch (const builder::BuildError& e) {
            EXPECT_THAT(e.what(), HasSubstr(message)) << text;
        }
    }
}

}  // namespace
}  // namespace vellum
