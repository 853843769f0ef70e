/*
 * Checks the party rules: growth curves, spell charges, joining, levelling up, hero tags, stat
 * names and party death. Tests of pure rules build a bare Party or call the function directly,
 * while the others write small binary lumps into a temporary directory and let the game code read
 * them back. Hero ids are stored plus one in slots and zero marks an empty slot, so hero record 3
 * joins as 4. Slots 0 to 3 are the active party and the later ones the reserve. Many tests first
 * fill a slot with junk or preset bits, so that a value left behind or written by mistake shows
 * up.
 */
#include "party/party.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/bits.h"
#include "game/game.h"
#include "support/fixtures.h"
#include "support/quiet_platform.h"
#include "support/temp_dir.h"

namespace vellum::party {
namespace {

// Lump records are counted here in 16-bit words, two bytes each.
constexpr int kHeroWords = kHeroRecordBytes / 2;
constexpr int kItemWords = kItemRecordBytes / 2;

// A record of words, zero except where the map says.
std::vector<std::int32_t> record(int words, const std::map<int, std::int32_t>& set) {
    // Indexes in the map must lie below words, because the plain subscript does no range check.
    std::vector<std::int32_t> out(static_cast<std::size_t>(words), 0);
    for (const auto& [index, value] : set) out[static_cast<std::size_t>(index)] = value;
    return out;
}

// A name is a length word followed by one word per character, so "HP" fills three words from first
// on.
void put_name(std::map<int, std::int32_t>& hero, int first, const std::string& name) {
    hero[first] = static_cast<std::int32_t>(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Going through unsigned char keeps bytes above 127 positive, since a plain char may be
        // signed and would give a negative word.
        hero[first + 1 + static_cast<int>(i)] = static_cast<unsigned char>(name[i]);
    }
}

// A list holds 24 entries of two words, the attack and then its learning level, hence 48 words per
// list. List 1, entry 3 starts 48 + 6 = 54 words past the base.
int spell_word(int list, int entry) {
    return kHeroSpellBase + 48 * list + 2 * entry;
}

// A game in a temporary directory: lumps are written record by record.
struct PartyGame {
    // The order of these members matters: cwd needs the path of dir and game needs platform, and
    // members are built in the order they are declared and destroyed in reverse.
    test::TempDir dir;
    test::ScopedCwd cwd{dir.path()};
    test::QuietPlatform platform;
    game::Game game{platform};
    std::vector<std::vector<std::int32_t>> heroes;
    std::vector<std::vector<std::int32_t>> items;

    // Lump names are this prefix plus an extension, so hero definitions land in "game.dt0".
    PartyGame() { game.game_prefix = (dir.path() / "game").string(); }

    void hero(int id, const std::map<int, std::int32_t>& words) {
        // Ids that were skipped get all-zero records, which keeps every record at its own index in
        // the file.
        if (heroes.size() <= static_cast<std::size_t>(id))
            heroes.resize(id + 1, record(kHeroWords, {}));
        // The whole lump is written again on each call, so a test may add or replace records in
        // any order.
        heroes[id] = record(kHeroWords, words);
        write(".dt0", heroes);
    }
    void item(int id, const std::map<int, std::int32_t>& words) {
        if (items.size() <= static_cast<std::size_t>(id))
            items.resize(id + 1, record(kItemWords, {}));
        items[id] = record(kItemWords, words);
        write(".itm", items);
    }
    // Rows are joined without a header, so a record's id times the record size is its offset.
    void write(const std::string& extension, const std::vector<std::vector<std::int32_t>>& rows) {
        std::string bytes;
        for (const auto& row : rows) bytes += test::encode_words(row);
        test::write_file(game.game_prefix + extension, bytes);
    }
    // A hero already in a slot with the given level and HP.
    void seat(int slot, int id1, int level, int hp = 10, int max_hp = 10) {
        // id1 is the hero id plus one. Everything else in the slot keeps its previous value.
        game.party.hero_ids[slot] = id1;
        game.party.hero_stats[slot][kCurrent][kStatLevel] = level;
        game.party.hero_stats[slot][kCurrent][kStatHp] = hp;
        game.party.hero_stats[slot][kMaximum][kStatHp] = max_hp;
    }
    bool tag(int n) const { return data::read_bit(game.tags, 0, n) != 0; }
};

// The curve is not a straight line: from 10 to 500, level 1 adds 2, level 50 has gained only 160
// of the 490, and the step from 98 to 99 alone adds 8. Levels below zero give 0, not the level 0
// value, and the value at 99 may be lower than at 0.
TEST(LevelCurve, StatAtLevelReachesBothEndsOfTheSpread) {
    struct Case {
        std::int64_t level, at_0, at_99, expected;
    };
    const Case cases[] = {
        {0, 10, 500, 10},   {1, 10, 500, 12},   {5, 10, 500, 18},   {10, 10, 500, 28},
        {50, 10, 500, 170}, {98, 10, 500, 492}, {99, 10, 500, 500}, {-1, 10, 500, 0},
        {-50, 7, 9, 0},     {99, 100, 10, 10},  {0, -20, 300, -20}, {99, 0, 32767, 32767},
        {0, 0, 0, 0},       {99, 5, 5, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stat_at_level(c.level, c.at_0, c.at_99), c.expected)
            << "level " << c.level << " from " << c.at_0 << " to " << c.at_99;
    }
    // Script-made levels far past 99 stay defined (saturated, never wrapped negative).
    EXPECT_GT(stat_at_level(std::int64_t{1} << 40, 0, 32767), 0);
}

TEST(LevelCurve, ExperienceToNextGrowsByAFifthAndFiveAndCapsAtAMillion) {
    // Each entry is the one before times 1.2 plus 5, to the nearest whole number: 30 gives 41, and
    // 41 gives 54.2, listed as 54.
    const std::int64_t expected[] = {30, 41, 54, 70, 89, 112, 139, 172, 211, 258, 315, 383};
    for (int level = 0; level < 12; ++level) {
        EXPECT_EQ(experience_to_next(level), expected[level]) << "level " << level;
    }
    // Negative levels cost the same as level 0.
    EXPECT_EQ(experience_to_next(-3), 30);
    std::int64_t previous = 0;
    for (int level = 0; level <= 120; ++level) {
        const std::int64_t x = experience_to_next(level);
        EXPECT_LE(x, 1000000) << "level " << level;
        // The cost may stay level once it reaches the cap, but it must not drop.
        EXPECT_GE(x, previous) << "level " << level;
        previous = x;
    }
    EXPECT_EQ(experience_to_next(99), 1000000);
    // A loop over that many levels without an early stop would practically never finish.
    EXPECT_EQ(experience_to_next(std::int64_t{1} << 40), 1000000);
}

// Level n hands out n + 1 charges, one per step, over spell levels 0; then 0, 1; then 0, 1, 2; and
// so on. Level 5 takes six steps and so gives 3, 2, 1. Level -1 takes none and leaves every count
// at zero.
TEST(LevelMp, ChargesFollowTheTriangleWalkForEveryLevel) {
    Party party;
    using Counts = std::array<std::int32_t, 8>;
    const std::pair<int, Counts> cases[] = {
        {0, {1, 0, 0, 0, 0, 0, 0, 0}},
        {2, {2, 1, 0, 0, 0, 0, 0, 0}},
        {5, {3, 2, 1, 0, 0, 0, 0, 0}},
        {-1, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& [level, counts] : cases) {
        // The junk shows that the counts are replaced and not added to.
        party.level_mp[3].fill(77);
        reset_level_mp(party, 3, level);
        EXPECT_EQ(party.level_mp[3], counts) << "level " << level;
    }
    // Whole rounds of the walk are counted at once: compare with the step-by-step walk.
    Counts walked{};
    // k is the spell level that gets the next charge and j the last one of the current row.
    int k = 0;
    int j = 0;
    // A full round is 1 + 2 + ... + 8 = 36 levels, so 200 levels cover five rounds and part of a
    // sixth.
    for (int level = 0; level < 200; ++level) {
        walked[k] += 1;
        if (++k > j) {
            k = 0;
            ++j;
        }
        // After the row that ends at spell level 7 the walk starts again with a row of one.
        if (j > 7) j = 0;
        reset_level_mp(party, 7, level);
        ASSERT_EQ(party.level_mp[7], walked) << "level " << level;
    }
    // Level 0 already gives a charge, so this level must give exactly one thousand million in
    // total.
    reset_level_mp(party, 0, 999999999);
    std::int64_t total = 0;
    for (const auto c : party.level_mp[0]) total += c;
    EXPECT_EQ(total, 1000000000);
    reset_level_mp(party, 41, 5);  // no such slot: nothing to do, nothing touched
    reset_level_mp(party, -1, 5);
}

TEST(PartyLevel, AverageOfTheActiveHeroesRoundsHalvesToEven) {
    Party party;
    // With nobody in the party the answer is 0, so the division by the number of heroes must not
    // be reached.
    EXPECT_EQ(average_party_level(party), 0);
    party.hero_ids[0] = 1;
    party.hero_stats[0][kCurrent][kStatLevel] = 3;
    party.hero_ids[2] = 2;
    party.hero_stats[2][kCurrent][kStatLevel] = 6;
    party.hero_ids[4] = 3;  // the reserve does not count
    party.hero_stats[4][kCurrent][kStatLevel] = 90;
    party.hero_stats[1][kCurrent][kStatLevel] = 50;  // nor does an empty slot's leftover
    // (3 + 6) / 2 = 4.5 goes down to the even 4.
    EXPECT_EQ(average_party_level(party), 4);
    party.hero_stats[2][kCurrent][kStatLevel] = 8;
    EXPECT_EQ(average_party_level(party), 6);  // 5.5 rounds up to the even 6
}

// The word at first is the count and the characters follow it. A code outside 0 to 255 is dropped
// but still uses up one of the count: with a count of 4, 'A', 256, 'c' and -1 are read, "Ac"
// remains and 'e' is not reached. A negative count, a negative maximum or a start past the end
// gives an empty string.
TEST(CharacterText, CountIsClampedAndOnlyByteCodesAreKept) {
    struct Case {
        std::vector<std::int32_t> words;
        std::size_t first;
        int max_length;
        std::string expected;
    };
    const Case cases[] = {
        {{3, 'A', 'b', 'c', 'Z'}, 0, 16, "Abc"},
        {{5, 'A', 'b', 'c', 'd', 'e'}, 0, 2, "Ab"},
        {{-4, 'A', 'b'}, 0, 16, ""},
        {{4, 'A', 256, 'c', -1, 'e'}, 0, 16, "Ac"},
        {{9, 'A', 'b'}, 0, 16, "Ab"},  // the count runs past the span
        {{0, 2, 'x', 'y', 'z'}, 1, 16, "xy"},
        {{2, 'x', 'y'}, 3, 16, ""},
        {{2, 'x', 'y'}, 0, -5, ""},
        {{2, 255, 200}, 0, 16, "\xff\xc8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(character_text(c.words, c.first, c.max_length), c.expected)
            << "first " << c.first << " max " << c.max_length;
    }
}

TEST(AddHero, CopiesTheDefinitionAndItsDefaultWeaponIntoTheSlot) {
    PartyGame g;
    // The numbers differ from each other, so two fields swapped in the copy would be noticed.
    std::map<int, std::int32_t> hero = {
        {kHeroBattlePicture, 4}, {kHeroBattlePalette, 5}, {kHeroWalkPicture, 6},
        {kHeroWalkPalette, 7},   {kHeroStartLevel, 5},    {kHeroDefaultWeapon, 2},
        {kHeroBits, 0x0102},     {kHeroBits + 1, 0x0004}, {kHeroBits + 2, 0x7000},
        {kHeroTagBase, 40},
    };
    put_name(hero, kHeroNameLength, "Mira");
    for (int s = 0; s < kStatCount; ++s) {
        // Each stat has two neighbouring words, its value at level 0 and its value at level 99.
        hero[kHeroStatBase + 2 * s] = 10 * (s + 1);
        hero[kHeroStatBase + 2 * s + 1] = 10 * (s + 1) + 490;
    }
    // List 1 and list 3 are named; the spells' learning levels decide what level 5 knows.
    put_name(hero, kHeroListNameBase + 11 * 1, "White");
    // List names lie 11 words apart, which is a length word and room for ten characters.
    put_name(hero, kHeroListNameBase + 11 * 3, "Black");
    struct Spell {
        // A learning level is stored one above the level that brings the spell, so 6 means level 5
        // and 0 means that no level does. An attack1 of zero or less marks an entry without a
        // spell.
        int list, entry, attack1, learning_level;
        bool known;
    };
    const Spell book[] = {
        {0, 0, 11, 1, true},    // level 0 already knows it
        {0, 1, 12, 6, true},    // learned at level 5
        {0, 2, 13, 7, false},   // level 6
        {1, 23, 14, 0, false},  // never by level
        {3, 5, 15, 3, true},    // level 2
        {2, 4, 0, 1, false},    // no spell
        {2, 6, -3, 1, false},   // no spell either
    };
    for (const auto& s : book) {
        hero[spell_word(s.list, s.entry)] = s.attack1;
        hero[spell_word(s.list, s.entry) + 1] = s.learning_level;
    }
    g.hero(3, hero);
    std::map<int, std::int32_t> weapon = {
        {kItemWeaponAttack, 9}, {kItemWeaponPicture, 21}, {kItemWeaponPalette, 22}};
    // The bonus equals the stat's index, so each stat proves that it got its own bonus.
    for (int s = 0; s < kStatCount; ++s) weapon[kItemStatBonusBase + s] = s;
    g.item(2, weapon);

    Party& party = g.game.party;
    // Leftovers of an earlier hero in slot 6. Joining must clear or replace them, except the last
    // two words of hero_bits, which the definition does not supply.
    party.equipment[6] = {5, 5, 5, 5, 5};
    party.battle_menu[6].fill(33);
    party.spell_lists[6][2][4] = 99;
    party.hero_bits[6] = {-1, -1, -1, 0x55, 0x66};
    // With every flag set, one that is cleared by mistake stands out.
    party.order_flags = {-1, -1, -1, -1};

    add_hero(g.game, 4, 6);

    EXPECT_EQ(party.hero_ids[6], 4);
    EXPECT_EQ(party.hero_names[6], "Mira");
    // The default weapon, item 2, is stored plus one like hero ids, and the other four places are
    // emptied.
    EXPECT_EQ(party.equipment[6], (std::array<std::int32_t, 5>{3, 0, 0, 0, 0}));
    // The first entry is the weapon's attack word. A named spell list n then adds -(n + 1), so
    // lists 1 and 3 give -2 and -4 while the unnamed lists 0 and 2 are left out. -10 closes the
    // menu and the rest is zero.
    EXPECT_EQ(party.battle_menu[6], (std::array<std::int32_t, 6>{9, -2, -4, -10, 0, 0}));
    const auto& stats = party.hero_stats[6];
    for (int s = 0; s < kStatCount; ++s) {
        // The expected value is the curve at level 5 plus the weapon's bonus. HP has index 0, so
        // it gets 18 + 0 = 18.
        const std::int64_t expected = stat_at_level(5, 10 * (s + 1), 10 * (s + 1) + 490) + s;
        EXPECT_EQ(stats[kCurrent][s], expected) << "stat " << s;
        EXPECT_EQ(stats[kMaximum][s], expected) << "stat " << s;
    }
    EXPECT_EQ(stats[kCurrent][kStatHp], 18);
    EXPECT_EQ(stats[kCurrent][kStatLevel], 5);
    // Past the ordinary stats the two rows are no longer a current value and its maximum. For the
    // weapon they hold picture and palette; for the hero the current row holds the battle look and
    // the maximum row the walking one.
    EXPECT_EQ(stats[kCurrent][kStatWeaponPicture], 21);
    EXPECT_EQ(stats[kMaximum][kStatWeaponPicture], 22);
    EXPECT_EQ(stats[kCurrent][kStatPicture], 4);
    EXPECT_EQ(stats[kCurrent][kStatPalette], 5);
    EXPECT_EQ(stats[kMaximum][kStatPicture], 6);
    EXPECT_EQ(stats[kMaximum][kStatPalette], 7);
    EXPECT_EQ(stats[kCurrent][kStatDefaultWeapon], 3);
    for (const auto& s : book) {
        // Entries that are not known must read 0, which includes the 99 put into list 2, entry 4
        // above.
        EXPECT_EQ(party.spell_lists[6][s.list][s.entry], s.known ? s.attack1 : 0)
            << "list " << s.list << " entry " << s.entry;
    }
    EXPECT_EQ(party.hero_bits[6],
              (std::array<std::int32_t, 5>{0x0102, 0x0004, 0x7000, 0x55, 0x66}));
    EXPECT_EQ(party.level_mp[6], (std::array<std::int32_t, 8>{3, 2, 1, 0, 0, 0, 0, 0}));
    // A new hero starts with no experience, and 112 is the cost of the next level at level 5.
    EXPECT_EQ(party.experience[6], (std::array<std::int32_t, 2>{0, 112}));
    // Only the joining hero's own order flag (id 3) is cleared, whatever the slot.
    EXPECT_EQ(party.order_flags, (std::array<std::int32_t, 4>{-1 & ~(1 << 3), -1, -1, -1}));
    EXPECT_TRUE(test::read_file(g.dir / "g_debug.txt").empty());
}

TEST(AddHero, StartingLevelBelowZeroTakesTheActivePartysAverage) {
    PartyGame g;
    std::map<int, std::int32_t> hero = {{kHeroStartLevel, -1},
                                        {spell_word(0, 0), 5},
                                        {spell_word(0, 0) + 1, 5},
                                        {spell_word(0, 1), 6},
                                        {spell_word(0, 1) + 1, 6}};
    g.hero(0, hero);
    g.seat(0, 5, 3);
    g.seat(1, 6, 6);
    add_hero(g.game, 1, 2);
    const Party& party = g.game.party;
    // Levels 3 and 6 average 4.5, which rounds to 4. The joining hero must not be counted, since a
    // third hero at level 0 would bring this down to 3.
    EXPECT_EQ(party.hero_stats[2][kCurrent][kStatLevel], 4);
    EXPECT_EQ(party.experience[2][1], 89);
    EXPECT_EQ(party.spell_lists[2][0][0], 5);
    // Learning level 6 means level 5, one more than this hero has.
    EXPECT_EQ(party.spell_lists[2][0][1], 0);
    // Level 4 makes five steps, 0; 0, 1; 0, 1, giving 3 and 2.
    EXPECT_EQ(party.level_mp[2], (std::array<std::int32_t, 8>{3, 2, 0, 0, 0, 0, 0, 0}));
}

// A definition that can't be read acts like a record of zeros: level 0, default weapon item 0
// (stored as 1) and no spell lists. The menu still gets attack entry 1 and the closing -10.
TEST(AddHero, MissingLumpsGiveAnUnnamedHeroWithTheBareMenu) {
    PartyGame g;  // no ".dt0" and no ".itm"
    add_hero(g.game, 2, 0);
    const Party& party = g.game.party;
    EXPECT_EQ(party.hero_ids[0], 2);
    EXPECT_EQ(party.hero_names[0], "");
    EXPECT_EQ(party.battle_menu[0], (std::array<std::int32_t, 6>{1, -10, 0, 0, 0, 0}));
    EXPECT_EQ(party.equipment[0][0], 1);
    EXPECT_EQ(party.hero_stats[0][kMaximum][kStatHp], 0);
    EXPECT_EQ(party.experience[0][1], 30);
    EXPECT_EQ(party.level_mp[0][0], 1);
}

TEST(AddHero, BadSlotsAndHeroNumbersChangeNothing) {
    PartyGame g;
    // The definition exists, so nothing but the arguments can be the reason for refusing.
    g.hero(0, {{kHeroStartLevel, 3}});
    g.game.party.order_flags = {-1, -1, -1, -1};
    // Pairs of id plus one and slot. The first two have no valid hero, the others a slot outside
    // the party.
    const std::pair<int, int> bad[] = {{0, 0}, {-4, 1}, {1, -1}, {1, 41}, {1, 1000}};
    for (const auto& [id1, slot] : bad) add_hero(g.game, id1, slot);
    const Party& party = g.game.party;
    for (int slot = 0; slot < kPartySlots; ++slot) {
        EXPECT_EQ(party.hero_ids[slot], 0) << "slot " << slot;
        EXPECT_EQ(party.battle_menu[slot][0], 0) << "slot " << slot;
    }
    EXPECT_EQ(party.order_flags, (std::array<std::int32_t, 4>{-1, -1, -1, -1}));
    // A hero id past the order flags still joins; there is no flag to clear.
    add_hero(g.game, 70, 1);
    // This is hero id 69. Each of the four words holds 16 flags, so they end at id 63.
    EXPECT_EQ(party.hero_ids[1], 70);
    EXPECT_EQ(party.order_flags, (std::array<std::int32_t, 4>{-1, -1, -1, -1}));
}

TEST(AddHero, AHeroAskingForANameIsNamedThroughTheHookOrKeepsItsOwnWithoutOne) {
    PartyGame g;
    // Hero bits are packed 16 to a word, so this bit sits in the second word, 16 places lower.
    std::map<int, std::int32_t> hero = {{kHeroBits + 1, 1 << (kHeroBitAskName - 16)}};
    put_name(hero, kHeroNameLength, "Oswin");
    g.hero(0, hero);
    // Without a hook the hero must still join, and the log says what was skipped.
    add_hero(g.game, 1, 0);
    EXPECT_EQ(g.game.party.hero_names[0], "Oswin");
    const std::string log = test::read_file(g.dir / "g_debug.txt");
    EXPECT_NE(log.find("asks for the naming screen"), std::string::npos) << log;
    EXPECT_NE(log.find("\"Oswin\""), std::string::npos) << log;

    // The hook names the slot the hero joined, after everything else about the hero is set.
    g.game.menu_hooks.name_hero = [](game::Game& game, int slot) {
        game.party.hero_names[static_cast<std::size_t>(slot)] += "?";
    };
    add_hero(g.game, 1, 2);
    // The hook's addition follows "Oswin", so the name was already in the slot when the hook ran.
    EXPECT_EQ(g.game.party.hero_names[2], "Oswin?");
}

// A hero at level 5 (stats from 100 + s to 590 + s) wearing two items, who has just gained
// three levels in battle with full maxima already holding the bonuses.
struct LevelUpGame : PartyGame {
    static constexpr int kSlot = 2;
    static constexpr int kBonusSword = 1;  // per stat s: s + 1
    static constexpr int kBonusRing = 4;   // per stat: 100
    // Four different values, so that each one shows whether it was written.
    std::int32_t b_hp = 1, b_hp_max = 2, b_mp = 3, b_mp_max = 4;
    data::WordBuffer learned = data::WordBuffer(24, 0);  // four slots of 96 bits

    LevelUpGame() {
        std::map<int, std::int32_t> words;
        for (int s = 0; s < kStatCount; ++s) {
            words[kHeroStatBase + 2 * s] = 100 + s;
            words[kHeroStatBase + 2 * s + 1] = 590 + s;
        }
        // Learning levels are one above the level, so this spell came at level 1 and the next two
        // come at levels 8 and 9.
        words[spell_word(0, 0)] = 31;  // known before, learning level reached long ago
        words[spell_word(0, 0) + 1] = 2;
        words[spell_word(1, 3)] = 32;  // level 8 reaches it
        words[spell_word(1, 3) + 1] = 9;
        words[spell_word(3, 23)] = 33;  // level 9 would
        words[spell_word(3, 23) + 1] = 10;
        hero(1, words);
        std::map<int, std::int32_t> sword, ring;
        for (int s = 0; s < kStatCount; ++s) {
            sword[kItemStatBonusBase + s] = s + 1;
            ring[kItemStatBonusBase + s] = 100;
        }
        item(kBonusSword, sword);
        item(kBonusRing, ring);

        Party& party = game.party;
        party.hero_ids[kSlot] = 2;
        // Worn items are stored plus one, giving 2 for the sword and 5 for the ring.
        party.equipment[kSlot] = {kBonusSword + 1, 0, 0, kBonusRing + 1, 0};
        auto& stats = party.hero_stats[kSlot];
        for (int s = 0; s < kStatCount; ++s) {
            // The maxima must match level 5 with both items worn, because growth is added on top
            // of what is stored here.
            stats[kMaximum][s] = static_cast<std::int32_t>(base(5, s) + bonus(s));
            stats[kCurrent][s] = 1;
        }
        // For the level stat the current row holds the level already reached and the maximum row
        // the number of levels just gained, so the hero was at 8 - 3 = 5 before.
        stats[kCurrent][kStatLevel] = 8;
        stats[kMaximum][kStatLevel] = 3;
        party.spell_lists[kSlot][0][0] = 31;
        party.level_mp[kSlot].fill(0);
    }
    static std::int64_t base(int level, int s) { return stat_at_level(level, 100 + s, 590 + s); }
    // What both worn items add together: for stat 0 that is 1 + 100 = 101.
    static std::int64_t bonus(int s) { return (s + 1) + 100; }
    // The result points into this object and must not outlive it.
    BattleHpMp battle() { return {&b_hp, &b_hp_max, &b_mp, &b_mp_max}; }
    void option(int bit) { data::set_bit(game.general_data, data::kGenOptionBits, bit, 1); }
};

TEST(LevelUps, GrowthKeepsTheEquipmentShareAndRefillsEverything) {
    LevelUpGame g;
    apply_level_ups(g.game, LevelUpGame::kSlot, g.battle(), g.learned);
    const Party& party = g.game.party;
    const auto& stats = party.hero_stats[LevelUpGame::kSlot];
    for (int s = 0; s < kStatCount; ++s) {
        // The maximum grows by base(8) - base(5), so whatever stood above the base before is still
        // there afterwards: 101 for stat 0.
        EXPECT_EQ(stats[kMaximum][s] - LevelUpGame::base(8, s), LevelUpGame::bonus(s))
            << "stat " << s;
        EXPECT_EQ(stats[kCurrent][s], stats[kMaximum][s]) << "stat " << s;
    }
    EXPECT_EQ(g.b_hp, stats[kMaximum][kStatHp]);
    EXPECT_EQ(g.b_hp_max, stats[kMaximum][kStatHp]);
    EXPECT_EQ(g.b_mp, stats[kMaximum][kStatMp]);
    EXPECT_EQ(g.b_mp_max, stats[kMaximum][kStatMp]);
    // Level 8 makes nine steps, in rows of 1, 2, 3 and 3, giving 4, 3, 2.
    EXPECT_EQ(party.level_mp[LevelUpGame::kSlot],
              (std::array<std::int32_t, 8>{4, 3, 2, 0, 0, 0, 0, 0}));

    // Only the newly reached spell is stored and marked, at slot * 96 + list * 24 + entry.
    EXPECT_EQ(party.spell_lists[LevelUpGame::kSlot][1][3], 32);
    EXPECT_EQ(party.spell_lists[LevelUpGame::kSlot][3][23], 0);
    // 192 + 24 + 3 = 219. Spell 31, known before, would be bit 192 and must stay unmarked.
    const int bit = LevelUpGame::kSlot * 96 + 1 * 24 + 3;
    for (int b = 0; b < 24 * 16; ++b) {
        EXPECT_EQ(data::read_bit(g.learned, 0, b), b == bit ? 1 : 0) << "bit " << b;
    }
}

// With option bit 9 set, the worn items count twice after one level-up. Stat 0 ends 202 above its
// base at level 8, not 101.
TEST(LevelUps, TheLevelUpBugAddsTheEquipmentBonusesOnceMore) {
    LevelUpGame g;
    g.option(9);
    apply_level_ups(g.game, LevelUpGame::kSlot, g.battle(), g.learned);
    const auto& stats = g.game.party.hero_stats[LevelUpGame::kSlot];
    for (int s = 0; s < kStatCount; ++s) {
        EXPECT_EQ(stats[kMaximum][s] - LevelUpGame::base(8, s), 2 * LevelUpGame::bonus(s))
            << "stat " << s;
    }
}

TEST(LevelUps, OptionsKeepHpAndMpAndNullBattleEntriesAreSkipped) {
    LevelUpGame g;
    // Both bits are set together: HP, MP and the spell charges then keep their values, and the
    // battle copies, maxima included, are not written. Other stats still refill.
    g.option(2);
    g.option(3);
    apply_level_ups(g.game, LevelUpGame::kSlot, g.battle(), g.learned);
    const Party& party = g.game.party;
    const auto& stats = party.hero_stats[LevelUpGame::kSlot];
    EXPECT_EQ(stats[kCurrent][kStatHp], 1);
    EXPECT_EQ(stats[kCurrent][kStatMp], 1);
    EXPECT_EQ(stats[kCurrent][kStatAttack], stats[kMaximum][kStatAttack]);
    EXPECT_EQ(g.b_hp, 1);
    EXPECT_EQ(g.b_mp_max, 4);
    EXPECT_EQ(party.level_mp[LevelUpGame::kSlot][0], 0);

    LevelUpGame h;
    // No battle numbers are passed here. The hero's own stats must be refilled all the same.
    apply_level_ups(h.game, LevelUpGame::kSlot, BattleHpMp{}, h.learned);
    EXPECT_EQ(h.game.party.hero_stats[LevelUpGame::kSlot][kCurrent][kStatHp],
              h.game.party.hero_stats[LevelUpGame::kSlot][kMaximum][kStatHp]);
}

TEST(LevelUps, NoLevelsGainedOrNoHeroMeansNoChange) {
    LevelUpGame g;
    auto& stats = g.game.party.hero_stats[LevelUpGame::kSlot];
    const StatRows before = stats;
    // Zero levels gained must return before anything is written. The 3 is put back afterwards so
    // that the whole block can be compared with the copy.
    stats[kMaximum][kStatLevel] = 0;
    apply_level_ups(g.game, LevelUpGame::kSlot, g.battle(), g.learned);
    stats[kMaximum][kStatLevel] = 3;
    EXPECT_EQ(stats, before);
    g.game.party.hero_ids[LevelUpGame::kSlot] = 0;
    apply_level_ups(g.game, LevelUpGame::kSlot, g.battle(), g.learned);
    EXPECT_EQ(stats, before);
    // A slot outside the party must be turned away before it is used as an index.
    apply_level_ups(g.game, 41, g.battle(), g.learned);
    EXPECT_EQ(g.b_hp, 1);
}

TEST(HeroTags, TableComesFromTheDefinitionsForAtLeastSixtyIds) {
    PartyGame g;
    g.hero(0, {{kHeroTagBase, 10}, {kHeroTagBase + 3, 13}});
    // Hero 1 is never written and stays zero, and the negative tag is loaded as it stands.
    g.hero(2, {{kHeroTagBase + 1, 31}, {kHeroTagBase + 2, -7}});
    load_hero_tag_table(g.game);
    const auto& table = g.game.party.hero_tag_table;
    ASSERT_EQ(table.size(), 60u);
    EXPECT_EQ(table[0], (std::array<std::int32_t, 4>{10, 0, 0, 13}));
    EXPECT_EQ(table[2], (std::array<std::int32_t, 4>{0, 31, -7, 0}));
    EXPECT_EQ(table[59], (std::array<std::int32_t, 4>{}));

    // A highest id of 99 means 100 rows, since ids start at 0.
    g.game.general_data[data::kGenHighestHero] = 99;
    load_hero_tag_table(g.game);
    EXPECT_EQ(g.game.party.hero_tag_table.size(), 100u);
    EXPECT_EQ(g.game.party.hero_tag_table[0][0], 10);

    // A missing lump must give rows of zeros and not keep the tags loaded before.
    std::filesystem::remove(g.game.game_prefix + ".dt0");
    load_hero_tag_table(g.game);
    EXPECT_EQ(g.game.party.hero_tag_table.size(), 100u);
    EXPECT_EQ(g.game.party.hero_tag_table[0][0], 0);
}

// A hero's four tags mean, in order: in the party, alive, leader, and in the active party.
TEST(HeroTags, UpdateMarksWhoIsThereAliveLeadingAndActive) {
    PartyGame g;
    auto& table = g.game.party.hero_tag_table;
    table = {
        {10, 11, 12, 13},    // hero 0: in reserve, alive
        {20, 21, 22, 23},    // hero 1: leads from slot 1, dead
        {30, 31, 32, 33},    // hero 2: not in the party
        {0, 5000, 1, 2047},  // hero 3: active in slot 3; tags 0, 1 and 5000 are never written
        {40, 41, 42, 43},    // hero 4: in slot 2 and in reserve slot 9 (the reserve copy dead)
    };
    // Slot 0 is empty, so hero 1 in slot 1 leads although its HP is 0.
    g.seat(1, 2, 1, 0);
    g.seat(2, 5, 1, 7);
    g.seat(3, 4, 1, 1);
    g.seat(6, 1, 1, 5);
    // The dead copy in slot 9 must not switch off the alive tag that the copy in slot 2 earned.
    g.seat(9, 5, 1, 0);
    // These tags start on: some must be cleared, while 50 belongs to no hero and must survive. Tag
    // 1 is hero 3's leader tag, and since hero 3 does not lead, a write to it would turn it off.
    for (const int t : {1, 11, 12, 13, 22, 30, 31, 32, 33, 50}) data::set_bit(g.game.tags, 0, t, 1);
    g.game.general_data[data::kGenHighestHero] = 3;  // still ids 0..59, table shorter than that

    update_hero_tags(g.game);

    const std::map<int, bool> expected = {
        {0, false},   {1, true},  {10, true}, {11, true},  {12, false}, {13, false}, {20, true},
        {21, false},  {22, true}, {23, true}, {30, false}, {31, false}, {32, false}, {33, false},
        {2047, true}, {40, true}, {41, true}, {42, false}, {43, true},  {50, true},
    };
    for (const auto& [tag, on] : expected) EXPECT_EQ(g.tag(tag), on) << "tag " << tag;
    EXPECT_TRUE(test::read_file(g.dir / "g_debug.txt").empty());

    // With nobody left the tags go, and the empty active party has no leader.
    g.game.party.hero_ids.fill(0);
    update_hero_tags(g.game);
    for (const int t : {10, 20, 22, 23, 40, 43, 2047}) EXPECT_FALSE(g.tag(t)) << "tag " << t;
    EXPECT_FALSE(g.tag(0));
    EXPECT_TRUE(g.tag(1));
    EXPECT_TRUE(g.tag(50));
}

TEST(StatNames, TextTableEntriesReplaceTheListCutToTen) {
    PartyGame g;
    std::array<std::string, 33> list;
    for (int i = 0; i < 33; ++i) list[i] = "d" + std::to_string(i);
    // A missing lump is no reason to blank the default names.
    load_stat_names(g.game, list);  // no ".stt": the list stays
    EXPECT_EQ(list[0], "d0");
    EXPECT_EQ(list[32], "d32");

    // "Intelligence" runs on from entry 2 into entry 3, whose length byte is then 'c' with
    // only the final 'e' left in the file.
    const std::string stt = std::string("\x02HP") + std::string(8, '\0') + "\x05Magic" +
                            std::string(5, '\0') + "\x0cIntelligence";
    // Entries are 11 bytes, a length byte and ten characters, so entry 2 starts at byte 22 and
    // entry 3 at byte 33. A hex escape in a string literal runs on over hex digits, so a name
    // starting with A to F would be swallowed by the length before it.
    test::write_file(g.game.game_prefix + ".stt", stt);
    load_stat_names(g.game, list);
    EXPECT_EQ(list[0], "HP");
    EXPECT_EQ(list[1], "Magic");
    EXPECT_EQ(list[2], "Intelligen");
    // The length byte 'c' asks for 99 characters, but reading stops at the end of the file.
    EXPECT_EQ(list[3], "e");
    EXPECT_EQ(list[4], "d4");
    EXPECT_EQ(list[32], "d32");
}

// A hero counts as dead when HP is zero or less and the maximum is above zero. One whose maximum
// is 0 keeps the party going, the reserve can't save it, and an empty party counts as dead.
TEST(PartyDeath, OnlyActiveHeroesWithHitPointsToLoseCount) {
    struct Case {
        const char* what;
        std::vector<std::array<int, 3>> seats;  // slot, hp, max hp
        bool all_dead;
    };
    const Case cases[] = {
        {"nobody", {}, true},
        {"one dead", {{0, 0, 10}}, true},
        {"one dead, one alive", {{0, 0, 10}, {3, 1, 10}}, false},
        {"a hero without hit points to lose", {{1, 0, 0}}, false},
        {"negative hp", {{2, -5, 10}}, true},
        {"alive only in reserve", {{0, 0, 10}, {4, 9, 10}}, true},
    };
    for (const auto& c : cases) {
        Party party;
        for (const auto& [slot, hp, max_hp] : c.seats) {
            party.hero_ids[slot] = 1;
            party.hero_stats[slot][kCurrent][kStatHp] = hp;
            party.hero_stats[slot][kMaximum][kStatHp] = max_hp;
        }
        // An empty slot's leftover numbers belong to nobody.
        for (int slot = 0; slot < kActiveSlots; ++slot) {
            // If empty slots were counted, their 50 HP would make the party look alive.
            if (party.hero_ids[slot] == 0) party.hero_stats[slot][kCurrent][kStatHp] = 50;
        }
        EXPECT_EQ(party_all_dead(party), c.all_dead) << c.what;
    }
}

}  // namespace
}  // namespace vellum::party
