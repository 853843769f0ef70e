#pragma once
// The heroes who have joined: 41 party slots (0 to 3 walk and fight, 4 to 40 wait in reserve)
// in parallel arrays that battle, menus, shops, saving and scripts all share.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/hero_format.h"
#include "data/item_format.h"

namespace vellum::party {

inline constexpr int kPartySlots = 41;
inline constexpr int kActiveSlots = 4;
inline constexpr int kStatCount = 12;
using data::kHeroRecordBytes;
using data::kItemRecordBytes;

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

// The hero and item records' layouts live in data/hero_format.h and data/item_format.h.
using data::HeroWord;
using data::ItemWord;
using enum data::HeroWord;
using enum data::ItemWord;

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

}  // namespace vellum::party
