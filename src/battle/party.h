#pragma once
// The heroes who have joined: 41 party slots (0 to 3 walk and fight, 4 to 40 wait in reserve)
// in parallel arrays that battle, menus, shops, saving and scripts all share; and the
// operations that fill and grow them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/records.h"

namespace vellum::app {
struct Game;
}

namespace vellum::battle {

inline constexpr int kPartySlots = 41;
inline constexpr int kActiveSlots = 4;
inline constexpr int kStatCount = 12;
inline constexpr int kHeroRecordBytes = 636;
inline constexpr int kItemRecordBytes = 200;

// Stat numbers, and the other rows of hero_stats.
enum Stat : int {
    kStatHp = 0,
    kStatMp = 1,
    kStatAttack = 2,
    kStatAccuracy = 3,
    kStatDefense = 4,
    kStatDodge = 5,
    kStatMagic = 6,
    kStatWill = 7,
    kStatSpeed = 8,
    kStat9 = 9,
    kStatFocus = 10,
    kStatHits = 11,
    kStatLevel = 12,          // [0] level, [1] levels gained in the last battle
    kStatWeaponPicture = 13,  // [0] picture, [1] palette
    kStatPicture = 14,        // [0] battle picture, [1] walkabout picture
    kStatPalette = 15,        // [0] battle palette, [1] walkabout palette
    kStatDefaultWeapon = 16,  // [0] item id + 1
};
inline constexpr int kCurrent = 0;
inline constexpr int kMaximum = 1;

// Words of a HeroDefinition (".dt0", 318 words).
enum HeroWord : int {
    kHeroNameLength = 0,
    kHeroBattlePicture = 17,
    kHeroBattlePalette = 18,
    kHeroWalkPicture = 19,
    kHeroWalkPalette = 20,
    kHeroStartLevel = 21,
    kHeroDefaultWeapon = 22,
    kHeroStatBase = 23,   // + 2s level 0, + 2s + 1 level 99
    kHeroSpellBase = 47,  // + 48l + 2e attack id + 1, + 1 learning level
    kHeroBits = 240,
    kHeroListNameBase = 243,  // + 11l length, then 10 characters
    kHeroListKindBase = 288,
    kHeroTagBase = 292,  // has, alive, leads, active
    kHeroNameMax = 296,
};

// Words of an item record that the party reads.
enum ItemPartyWord : int {
    kItemWeaponAttack = 48,
    kItemWeaponPicture = 52,
    kItemWeaponPalette = 53,
    kItemStatBonusBase = 54,
    kItemBitsBase = 70,
};

inline constexpr int kHeroBitAskName = 24;
inline constexpr int kHeroBitRename = 25;
inline constexpr int kBattleMenuItems = -10;

using StatRows = std::array<std::array<std::int32_t, 17>, 2>;

struct Party {
    std::array<std::int32_t, kPartySlots> hero_ids{};
    std::array<StatRows, kPartySlots> hero_stats{};
    std::array<std::array<std::int32_t, 2>, kPartySlots> experience{};
    std::array<std::array<std::array<std::int32_t, 24>, 4>, kPartySlots> spell_lists{};
    std::array<std::array<std::int32_t, 8>, kPartySlots> level_mp{};
    std::array<std::string, kPartySlots> hero_names;
    std::array<std::array<std::int32_t, 5>, kPartySlots> equipment{};
    std::array<std::array<std::int32_t, 6>, kPartySlots> battle_menu{};
    std::array<std::array<std::int32_t, 5>, kPartySlots> hero_bits{};
    // 64 flags that the order menu keeps with the slots; joining clears the hero's own.
    std::array<std::int32_t, 4> order_flags{};
    std::int32_t gold = 0;
    // Per hero id: the tags "has", "alive", "leads", "active" (HeroDefinition words 292..295).
    std::vector<std::array<std::int32_t, 4>> hero_tag_table;
};

// The level curve: the level-0 value at 0, the level-99 value at 99, rounded halves to even.
std::int64_t stat_at_level(std::int64_t level, std::int64_t at_0, std::int64_t at_99);
// Experience the next level needs; never above 1,000,000.
std::int64_t experience_to_next(std::int64_t level);
// The active party's mean level, rounded halves to even; 0 with nobody in slots 0..3.
std::int64_t average_party_level(const Party& party);
void reset_level_mp(Party& party, int slot, std::int64_t level);

// HeroDefinition hero_id (".dt0"), all 318 words: zeros where the file has none.
data::WordBuffer load_hero_definition(app::Game& game, std::int64_t hero_id);

// A text of character words: the count clamped to 0..max_length, codes of 256 and above
// skipped. Reads nothing outside the buffer.
std::string character_text(data::ConstWordSpan words, std::size_t first, int max_length);

// Hero definition id1 - 1 joins in the slot (which the caller chose free). The naming screen
// that a hero may ask for on joining is not part of this player yet.
void add_hero(app::Game& game, int id1, int slot);

// The HP and MP of one slot in the battle's own table, which a level-up refills too. A null
// entry is left alone (outside battle there is no table).
struct BattleHpMp {
    std::int32_t* hp_current = nullptr;
    std::int32_t* hp_maximum = nullptr;
    std::int32_t* mp_current = nullptr;
    std::int32_t* mp_maximum = nullptr;
};
// Growth after a battle for a slot whose levels_gained is at least 1; an empty slot is left
// alone. Spells learned set bit slot * 96 + list * 24 + entry of the learned set.
void apply_level_ups(app::Game& game, int slot, const BattleHpMp& battle, data::WordSpan learned);

// The four tags of every hero id 0..max(general word 35, 59) into party.hero_tag_table; zeros
// for ids the ".dt0" lacks.
void load_hero_tag_table(app::Game& game);
// The hero tags as the party now stands. Ids the table lacks have no tags; tags 0 and 1, and
// numbers beyond the tag set, are never written.
void update_hero_tags(app::Game& game);

// Text-table entries 0..32, each cut to 10 characters, into list positions 0..32; the list
// keeps its texts when the game has no ".stt".
void load_stat_names(app::Game& game, std::array<std::string, 33>& list);

// True when no active slot holds a hero who is alive or has a maximum HP below 1.
bool party_all_dead(const Party& party);

}  // namespace vellum::battle
