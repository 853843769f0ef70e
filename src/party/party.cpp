/*
 * Turns hero definitions and item records into the party's live state: a hero joins a slot, grows
 * after a battle, and shows in the game's tags. Records are read as zero-filled buffers of fixed
 * length, and the level curves here serve both joining and growth. Growth adds only the difference
 * between two curve values, so it builds on the stats that joining stored and expects the new
 * level to be in the slot already. load_hero_tag_table has to run before update_hero_tags, which
 * takes its tag numbers from that table. Hero and equipment numbers in the party are one above the
 * record number, leaving 0 for an empty place.
 */
#include "party/party.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "data/bits.h"
#include "data/debug_log.h"
#include "data/general_data.h"
#include "data/global_text.h"
#include "data/numbers.h"
#include "game/game.h"
#include "party/spells.h"

namespace vellum::party {
namespace {

constexpr int kHeroWords = kHeroRecordBytes / 2;
constexpr int kItemWords = kItemRecordBytes / 2;
constexpr int kLearnedBitsPerSlot = kSpellLists * kSpellsPerList;
constexpr int kHeroNameLengthMax = data::kHeroNameChars;
constexpr int kFirstHeroTagCount = 60;  // ids 0..59 even in a game that declares fewer heroes
// A record number is one 16-bit word, so no game has more hero ids than this; general data
// changed at run time must not make the per-tick tag walk endless.
constexpr std::int64_t kMostHeroIds = 32768;
constexpr int kStatNameCount = 33;
constexpr int kStatNameLength = 10;
constexpr int kOrderFlagCount = 64;

constexpr std::int64_t kExperienceCap = 1000000;

bool valid_slot(int slot) {
    return slot >= 0 && slot < kPartySlots;
}

// Scripts may put any level into a slot, so the curves can leave the 32 bits that the party
// stores; saturate rather than wrap.
std::int32_t to_word32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// An index outside the buffer reads as 0, so general data too short to name a highest hero still
// gives hero_tag_count its minimum of 60 ids.
std::int32_t word_at(const data::WordBuffer& words, std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(words.size())) return 0;
    return words[static_cast<std::size_t>(index)];
}

// Every read starts from zeros, so a missing or short file gives the same record each time.
data::WordBuffer load_words(const std::string& file, std::int64_t record, int words) {
    data::WordBuffer buffer(static_cast<std::size_t>(words), 0);
    data::RecordTarget target;
    // The size is given in bytes, two to a word. The buffer keeps its full length whatever the
    // file holds, which is why callers can index it with fixed record positions and no check.
    data::set_record_target(target, buffer, words * 2);
    data::load_record(target, file, record);
    return buffer;
}

data::WordBuffer load_item(game::Game& game, std::int64_t item_id) {
    return load_words(game.game_prefix + ".itm", item_id, kItemWords);
}

// The general data names the highest id, so the count is one more: 10 still gives 60, 99 gives
// 100, and 40000 is held at 32768. Loading the table and updating the tags both take their range
// from here.
std::int64_t hero_tag_count(const game::Game& game) {
    const std::int64_t highest = word_at(game.general_data, data::kGenHighestHero);
    return std::min(std::max<std::int64_t>(highest, kFirstHeroTagCount - 1) + 1, kMostHeroIds);
}

// Numbers 0 and 1 are refused, so a zero in a hero's tag words means no tag. The upper bound keeps
// set_bit inside the tag set.
bool settable_tag(std::int64_t tag) {
    return tag > 1 && tag < data::kTagCount;
}

void write_tag(game::Game& game, std::int64_t tag, int value) {
    if (settable_tag(tag)) data::set_bit(game.tags, 0, tag, value);
}

}  // namespace

data::WordBuffer load_hero_definition(game::Game& game, std::int64_t hero_id) {
    return load_words(game.game_prefix + ".dt0", hero_id, kHeroWords);
}

// The factor (level / 50 + 0.8) * level is 0 at level 0 and 275.22 at level 99, so dividing the
// spread by 275.222 lands on the second value there. From 10 to 100, level 10 has factor 10: 10 *
// 90 / 275.222 + 10 + 0.1 is 13.37, stored as 13. A negative level gives 0, not the level-0 value.
std::int64_t stat_at_level(std::int64_t level, std::int64_t at_0, std::int64_t at_99) {
    if (level < 0) return 0;
    const double l = static_cast<double>(level);
    const double spread = static_cast<double>(at_99 - at_0) / 275.222;
    const double value = ((l / 50.0 + 0.8) * l) * spread + static_cast<double>(at_0) + 0.1;
    // Keep the conversion defined for script-made levels far beyond 99.
    constexpr double kLimit = 9.0e18;
    return data::round_half_even(std::clamp(value, -kLimit, kLimit));
}

// Each level multiplies the need by 1.2 and adds 5, rounding at every step, so the result can't be
// replaced by one power formula. Level 0 needs 30, level 1 needs 41, and level 2 needs 54 (from
// 54.2). A negative level skips the loop and also gives 30.
std::int64_t experience_to_next(std::int64_t level) {
    std::int64_t x = 30;
    for (std::int64_t i = 0; i < level; ++i) {
        x = std::min(data::round_half_even(static_cast<double>(x) * 1.2 + 5.0), kExperienceCap);
        // Once capped every further step caps again.
        if (x == kExperienceCap) break;
    }
    return x;
}

// Empty slots count neither in the sum nor in the divisor. Levels 3 and 4 average to 4, and so do
// 4 and 5, because a half goes to the even number.
std::int64_t average_party_level(const Party& party) {
    std::int64_t sum = 0;
    int count = 0;
    for (int slot = 0; slot < kActiveSlots; ++slot) {
        if (party.hero_ids[slot] == 0) continue;
        sum += party.hero_stats[slot][kCurrent][kStatLevel];
        ++count;
    }
    if (count == 0) return 0;
    return data::round_half_even(static_cast<double>(sum) / count);
}

void reset_level_mp(Party& party, int slot, std::int64_t level) {
    if (!valid_slot(slot)) return;
    auto& counts = party.level_mp[slot];
    // Clearing comes before the level check, so a negative level leaves the slot with no charges
    // rather than its old ones.
    counts.fill(0);
    if (level < 0) return;
    // The walk of (k, j) repeats every 1 + 2 + ... + 8 = 36 steps, and each round gives count k
    // one charge for every j from k to 7. Levels from scripts can be huge, so whole rounds are
    // counted at once and only the rest is walked.
    constexpr std::int64_t kRound = 36;
    // Level 0 already takes one step, hence the + 1. Level 3 takes four, on counts 0, 0, 1, 0,
    // which gives 3 charges and 1. Level 36 takes 37: one whole round gives 8, 7, 6 down to 1, and
    // the last step raises count 0 to 9.
    const std::int64_t steps = level + 1;
    const std::int64_t rounds = steps / kRound;
    for (int k = 0; k < 8; ++k) counts[k] = to_word32(rounds * (8 - k));
    int k = 0;
    int j = 0;
    for (std::int64_t i = 0; i < steps % kRound; ++i) {
        counts[k] += 1;
        ++k;
        if (k > j) {
            k = 0;
            ++j;
        }
        if (j > 7) j = 0;
    }
}

std::string character_text(data::ConstWordSpan words, std::size_t first, int max_length) {
    std::string text;
    if (first >= words.size()) return text;
    // The word at first is the character count and the characters follow it. A negative count
    // becomes 0, and the end is also held to the words that remain, so a damaged count can't read
    // past the buffer.
    const std::int64_t count = data::clamp(words[first], 0, std::max(max_length, 0));
    const std::size_t available = words.size() - first - 1;
    const std::size_t end = std::min(static_cast<std::size_t>(count), available);
    for (std::size_t i = 1; i <= end; ++i) {
        const std::int32_t code = words[first + i];
        if (code >= 0 && code < 256) text.push_back(static_cast<char>(code));
    }
    return text;
}

void add_hero(game::Game& game, int id1, int slot) {
    if (id1 < 1 || !valid_slot(slot)) return;
    Party& party = game.party;

    const data::WordBuffer hero = load_hero_definition(game, id1 - 1);
    const std::int32_t default_weapon = hero[kHeroDefaultWeapon];
    const data::WordBuffer weapon = load_item(game, default_weapon);

    std::int64_t level = hero[kHeroStartLevel];
    // A negative start level asks for the party's average. It has to be taken before the slot gets
    // its hero number, or a newcomer to an active slot would be averaged in with whatever level
    // the slot last held.
    if (level < 0) level = average_party_level(party);

    party.hero_ids[slot] = id1;
    auto& menu = party.battle_menu[slot];
    menu[0] = std::max(weapon[kItemWeaponAttack], 1);

    party.equipment[slot].fill(0);
    // Stored as item number plus one, so that 0 means nothing worn; apply_level_ups skips such
    // places and takes the one off again before loading an item.
    party.equipment[slot][0] = to_word32(std::int64_t{default_weapon} + 1);

    auto& stats = party.hero_stats[slot];
    for (int s = 0; s < kStatCount; ++s) {
        // The weapon's bonuses go into the stored stats themselves, so later code finds curve
        // value and equipment already summed. Current and maximum start equal.
        const std::int64_t value = stat_at_level(level, hero[data::hero_stat_word(s, false)],
                                                 hero[data::hero_stat_word(s, true)]) +
                                   weapon[kItemStatBonusBase + s];
        stats[kCurrent][s] = stats[kMaximum][s] = to_word32(value);
    }
    stats[kCurrent][kStatWeaponPicture] = weapon[kItemWeaponPicture];
    stats[kMaximum][kStatWeaponPicture] = weapon[kItemWeaponPalette];

    // Named spell lists follow the weapon in list order; the item list always comes last.
    std::fill(menu.begin() + 1, menu.end(), 0);
    // Spell lists appear as negative numbers, -1 for list 0 to -4 for list 3. A hero naming lists
    // 0 and 2 gets the weapon, -1, -3 and then the items, with zeros after them.
    int entry = 1;
    for (int list = 0; list < kSpellLists; ++list) {
        if (hero[data::hero_list_name_word(list)] > 0) menu[entry++] = -(list + 1);
    }
    menu[entry] = kBattleMenuItems;

    for (int list = 0; list < kSpellLists; ++list) {
        // Places not yet taught are written as 0, which clears spells of an earlier hero in the
        // slot and marks them as free for later learning.
        for (int e = 0; e < kSpellsPerList; ++e) {
            party.spell_lists[slot][list][e] =
                teaches_at(hero, list, e, level) ? hero[spell_word(list, e)] : 0;
        }
    }

    for (int w = 0; w < 3; ++w) party.hero_bits[slot][w] = hero[kHeroBits + w];

    reset_level_mp(party, slot, level);
    stats[kCurrent][kStatLevel] = to_word32(level);

    // Entry 0 is the experience gathered towards the next level, entry 1 the amount that level
    // needs.
    party.experience[slot][0] = 0;
    party.experience[slot][1] = to_word32(experience_to_next(level));

    stats[kCurrent][kStatPicture] = hero[kHeroBattlePicture];
    stats[kCurrent][kStatPalette] = hero[kHeroBattlePalette];
    stats[kMaximum][kStatPicture] = hero[kHeroWalkPicture];
    stats[kMaximum][kStatPalette] = hero[kHeroWalkPalette];
    stats[kCurrent][kStatDefaultWeapon] = to_word32(std::int64_t{default_weapon} + 1);

    party.hero_names[slot] = character_text(hero, kHeroNameLength, kHeroNameLengthMax);

    // The set holds 64 flags, so a hero id of 64 or more has none to clear.
    if (id1 - 1 < kOrderFlagCount) data::set_bit(party.order_flags, 0, id1 - 1, 0);

    // Naming comes last, when the slot is complete and already has the definition's name. The bit
    // is read from the slot's own copy, so the copy of the three bit words has to come first.
    if (data::read_bit(party.hero_bits[slot], 0, kHeroBitAskName)) {
        if (game.menu_hooks.name_hero != nullptr) {
            game.menu_hooks.name_hero(game, slot);
        } else {
            // Only a game assembled without the menus (a tool, a test) has no naming screen.
            data::log_not_yet("hero " + std::to_string(id1 - 1),
                              "the naming screen (keeping \"" + party.hero_names[slot] + "\")");
        }
    }
}

void apply_level_ups(game::Game& game, int slot, const BattleHpMp& battle, data::WordSpan learned) {
    if (!valid_slot(slot)) return;
    Party& party = game.party;
    auto& stats = party.hero_stats[slot];
    // The maximum row's level position holds the levels gained, not a maximum, while the current
    // row already has the new level. With 12 current and 3 gained, the growth runs from level 9 to
    // 12.
    const std::int64_t gained = stats[kMaximum][kStatLevel];
    if (gained < 1) return;
    // An empty slot has no definition to grow from.
    if (party.hero_ids[slot] < 1) return;

    const data::WordBuffer hero =
        load_hero_definition(game, std::int64_t{party.hero_ids[slot]} - 1);
    const std::int64_t new_level = stats[kCurrent][kStatLevel];
    const std::int64_t old_level = new_level - gained;

    // With this option set, the stat bonuses of everything worn are added to the maximum again on
    // each call, on top of what it already includes: an item giving 5 adds 5 more, however many
    // levels were gained. Otherwise the extra bonus stays zero.
    const bool level_up_bug =
        data::read_bit(game.general_data, data::kGenOptionBits, data::kOptionLevelUpBug) != 0;
    std::array<std::int64_t, kStatCount> equipment_bonus{};
    if (level_up_bug) {
        for (const std::int32_t item : party.equipment[slot]) {
            if (item < 1) continue;
            const data::WordBuffer record = load_item(game, std::int64_t{item} - 1);
            for (int s = 0; s < kStatCount; ++s)
                equipment_bonus[s] += record[kItemStatBonusBase + s];
        }
    }

    // On a curve from 10 to 100, going from level 0 to 10 adds 13 - 10 = 3, so a maximum of 15
    // that includes 5 from equipment becomes 18.
    for (int s = 0; s < kStatCount; ++s) {
        const std::int32_t at_0 = hero[data::hero_stat_word(s, false)];
        const std::int32_t at_99 = hero[data::hero_stat_word(s, true)];
        // Only the curve's growth is added, so equipment bonuses already in the maximum stay.
        const std::int64_t maximum = stat_at_level(new_level, at_0, at_99) + stats[kMaximum][s] -
                                     stat_at_level(old_level, at_0, at_99) + equipment_bonus[s];
        stats[kMaximum][s] = to_word32(maximum);
    }

    // The maximum has to be grown before this, since the refill copies it. In battle the table's
    // own values are written too. With the option's bit set, current HP and both battle values
    // stay as they were.
    if (!data::read_bit(game.general_data, data::kGenOptionBits, data::kOptionNoHpRestore)) {
        stats[kCurrent][kStatHp] = stats[kMaximum][kStatHp];
        if (battle.hp_current) *battle.hp_current = stats[kMaximum][kStatHp];
        if (battle.hp_maximum) *battle.hp_maximum = stats[kMaximum][kStatHp];
    }
    if (!data::read_bit(game.general_data, data::kGenOptionBits, data::kOptionNoMpRestore)) {
        stats[kCurrent][kStatMp] = stats[kMaximum][kStatMp];
        if (battle.mp_current) *battle.mp_current = stats[kMaximum][kStatMp];
        if (battle.mp_maximum) *battle.mp_maximum = stats[kMaximum][kStatMp];
        reset_level_mp(party, slot, new_level);
    }
    // Starts at attack so that current HP and MP are left to the two options above.
    for (int s = kStatAttack; s < kStatCount; ++s) stats[kCurrent][s] = stats[kMaximum][s];

    for (int list = 0; list < kSpellLists; ++list) {
        for (int e = 0; e < kSpellsPerList; ++e) {
            auto& known = party.spell_lists[slot][list][e];
            // The test is on the new level alone, not on the levels just passed, so an empty place
            // whose level was reached long ago is filled now as well. A filled place is kept and
            // sets no bit.
            if (known != 0 || !teaches_at(hero, list, e, new_level)) continue;
            known = hero[spell_word(list, e)];
            // Slot 2, list 1, entry 5 sets bit 2 * 96 + 1 * 24 + 5 = 221.
            data::set_bit(learned, 0, slot * kLearnedBitsPerSlot + list * kSpellsPerList + e, 1);
        }
    }
}

void load_hero_tag_table(game::Game& game) {
    const std::int64_t count = hero_tag_count(game);
    auto& table = game.party.hero_tag_table;
    // The table gets its full length of zeros first, so when the file is missing the early return
    // still leaves a valid table without tags.
    table.assign(static_cast<std::size_t>(count), {});

    const std::string file = game.game_prefix + ".dt0";
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) return;
    // Records past the end of the file read as zeros, which the table already holds; a game
    // declaring thousands of heroes it lacks costs no file opening for them.
    const auto present =
        std::min<std::int64_t>(count, static_cast<std::int64_t>(size / kHeroRecordBytes) + 1);
    for (std::int64_t id = 0; id < present; ++id) {
        const data::WordBuffer hero = load_hero_definition(game, id);
        for (int t = 0; t < 4; ++t) table[static_cast<std::size_t>(id)][t] = hero[kHeroTagBase + t];
    }
}

void update_hero_tags(game::Game& game) {
    const Party& party = game.party;
    const std::int64_t count = hero_tag_count(game);

    // The leader is the hero in the first filled active slot; with slots 0 to 3 empty it stays -1
    // and matches no id.
    std::int64_t leader = -1;
    for (int slot = 0; slot < kActiveSlots; ++slot) {
        if (party.hero_ids[slot] != 0) {
            leader = std::int64_t{party.hero_ids[slot]} - 1;
            break;
        }
    }
    // Which hero ids have a slot at all, so that the walk over every id stays cheap.
    std::vector<bool> present(static_cast<std::size_t>(count), false);
    for (const std::int32_t id1 : party.hero_ids) {
        // The upper check matters because a script may store a number beyond the count, which
        // would index past the end.
        if (id1 >= 1 && id1 <= count) present[static_cast<std::size_t>(id1 - 1)] = true;
    }

    const auto& table = party.hero_tag_table;
    for (std::int64_t k = 0; k < count; ++k) {
        const auto index = static_cast<std::size_t>(k);
        // The table can be shorter than the count when general data changed after it was loaded.
        // Such ids get four zeros, which write_tag ignores.
        const std::array<std::int32_t, 4> tags =
            index < table.size() ? table[index] : std::array<std::int32_t, 4>{};
        // Ids share tag numbers in some games; a later id's clearing wins, as it always has.
        for (const std::int32_t tag : tags) write_tag(game, tag, 0);
        if (!present[index]) continue;
        // A hero may stand in more than one slot, so the walk doesn't stop at the first. A tag is
        // set if one of the copies qualifies: in the party, HP not 0, leader, or in an active
        // slot.
        for (int slot = 0; slot < kPartySlots; ++slot) {
            if (party.hero_ids[slot] != k + 1) continue;
            write_tag(game, tags[0], 1);
            if (party.hero_stats[slot][kCurrent][kStatHp] != 0) write_tag(game, tags[1], 1);
            if (k == leader) write_tag(game, tags[2], 1);
            if (slot < kActiveSlots) write_tag(game, tags[3], 1);
        }
    }
}

void load_stat_names(game::Game& game, std::array<std::string, 33>& list) {
    static_assert(kStatNameCount == 33);
    const std::filesystem::path file = game.game_prefix + ".stt";
    std::error_code error;
    // The error_code form reports a failed lookup as false instead of throwing, so the list is
    // then left as it came.
    if (!std::filesystem::exists(file, error)) return;
    for (int i = 0; i < kStatNameCount; ++i) {
        list[i] = data::global_text(file, i, list[i], kStatNameLength);
    }
}

// An active party with no heroes counts as all dead, and reserve heroes make no difference. A hero
// with a maximum HP of 0 makes the result false even at 0 current HP.
bool party_all_dead(const Party& party) {
    for (int slot = 0; slot < kActiveSlots; ++slot) {
        if (party.hero_ids[slot] == 0) continue;
        const auto& stats = party.hero_stats[slot];
        if (stats[kCurrent][kStatHp] > 0 || stats[kMaximum][kStatHp] < 1) return false;
    }
    return true;
}

}  // namespace vellum::party
