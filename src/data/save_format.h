#pragma once
// The save file: records of 15000 words; slot n is record 2n (part A: the map, the party, the
// bag and the tags) and record 2n + 1 (part B: shops, trail, globals, vehicle and the blocks
// that came later). Slot n starts at byte 60000 n. The writer, the reader and the tests all use
// these names.

#include <cstddef>
#include <cstdint>

namespace vellum::data {

inline constexpr int kSaveRecordWords = 15000;
inline constexpr int kSaveRecordBytes = kSaveRecordWords * 2;
inline constexpr int kSaveSlotBytes = 2 * kSaveRecordBytes;
// The menu's slots 0..3; scripts reach 0..31; the author's quick-save key uses 32.
inline constexpr int kMenuSlots = 4;
inline constexpr int kScriptSlots = 32;
inline constexpr int kQuickSaveSlot = 32;
inline constexpr int kSaveSlots = kQuickSaveSlot + 1;

// Layout versions: 3 is written, 2 (the older one) reads the same way.
inline constexpr int kSaveVersion = 3;
inline constexpr int kSaveOlderVersion = 2;
inline constexpr int kSaveMarker = 4444;

// Texts keep one character code (1..255) a word, zero words after.
inline constexpr int kSaveNumberTextWords = 25;
inline constexpr int kSaveExperienceTextWords = 26;
inline constexpr int kSaveNameTextWords = 17;
inline constexpr int kSaveEntryNameWords = 12;

inline constexpr int kSavePartySlots = 41;
inline constexpr int kSaveStatsPerRow = 14;  // stats 0..13 in part A
inline constexpr int kSaveLaterStats = 3;    // stats 14..16 in part B
inline constexpr int kSaveFirstLaterStat = 14;
inline constexpr int kSaveBattleMenuEntries = 6;
inline constexpr int kSaveSpellLists = 4;
inline constexpr int kSaveSpellsPerList = 24;
inline constexpr int kSaveSpellListWords = 25;  // the 25th is kept at 0
inline constexpr int kSaveLevelMpWords = 8;
inline constexpr int kSaveInventoryFirst = -3;
inline constexpr int kSaveInventoryEntries = 203;  // -3..199
inline constexpr int kSaveEquipmentSlots = 5;
inline constexpr int kSaveHeroBitWords = 5;
inline constexpr int kSaveGeneralWords = 501;  // general data 0..500; the game has 0..104
inline constexpr int kSaveTagWords = 127;
inline constexpr int kSaveShops = 100;
inline constexpr int kSaveShopThings = 50;
inline constexpr int kSaveLockWords = 4;
inline constexpr int kSaveFollowers = 3;
inline constexpr int kSaveGlobals = 1025;
inline constexpr int kSaveVehicleWords = 22;
inline constexpr int kSaveNpcWords = 2101;

// Part A word offsets.
enum SaveA : int {
    kSaveAVersion = 0,
    kSaveAMap = 1,
    kSaveALeaderX = 2,
    kSaveALeaderY = 3,
    kSaveALeaderDir = 4,
    kSaveABattleSteps = 5,
    kSaveAUnused = 6,
    kSaveACameraX = 7,
    kSaveACameraY = 8,
    kSaveAGold = 9,
    kSaveAGeneral = 34,
    kSaveANpcs = 535,
    kSaveATags = 2636,
    kSaveAPartyIds = 2763,
    kSaveAZeroBlock = 2804,
    kSaveAStats = 3305,
    kSaveABattleMenus = 4453,
    kSaveASpells = 4699,
    kSaveALevelMp = 8799,
    kSaveAExperience = 9127,
    kSaveANames = 11259,
    kSaveAInventory = 11956,
    kSaveAInventoryNames = 12159,
    kSaveAEquipment = 14595,
    kSaveAEnd = 14800,  // zeros to the end of the record
};

// Part B word offsets.
enum SaveB : int {
    kSaveBShopStock = 0,
    kSaveBLockBits = 5000,
    kSaveBFollowers = 5004,
    kSaveBGlobals = 5013,
    kSaveBVehicle = 6038,
    kSaveBStatsMarker = 6060,
    kSaveBLaterStats = 6061,
    kSaveBHeroBitsMarker = 6307,
    kSaveBHeroBits = 6308,
    kSaveBEnd = 6513,
};

// General-data word w as part A keeps it.
constexpr int save_general_word(int w) {
    return kSaveAGeneral + w;
}

// Where one party slot's columns lie. `row` is 0 for current, 1 for maximum.
constexpr int save_stat_word(int slot, int row, int stat) {
    return kSaveAStats + (slot * 2 + row) * kSaveStatsPerRow + stat;
}
constexpr int save_battle_menu_word(int slot, int entry) {
    return kSaveABattleMenus + slot * kSaveBattleMenuEntries + entry;
}
constexpr int save_spell_word(int slot, int list, int entry) {
    return kSaveASpells + (slot * kSaveSpellLists + list) * kSaveSpellListWords + entry;
}
constexpr int save_level_mp_word(int slot, int level) {
    return kSaveALevelMp + slot * kSaveLevelMpWords + level;
}
constexpr int save_experience_word(int slot, int value) {
    return kSaveAExperience + (slot * 2 + value) * kSaveExperienceTextWords;
}
constexpr int save_name_word(int slot) {
    return kSaveANames + slot * kSaveNameTextWords;
}
// Inventory entry e of -3..199.
constexpr int save_inventory_word(int entry) {
    return kSaveAInventory + entry - kSaveInventoryFirst;
}
constexpr int save_inventory_name_word(int entry) {
    return kSaveAInventoryNames + (entry - kSaveInventoryFirst) * kSaveEntryNameWords;
}
constexpr int save_equipment_word(int slot, int equip) {
    return kSaveAEquipment + slot * kSaveEquipmentSlots + equip;
}
constexpr int save_shop_word(int shop, int thing) {
    return kSaveBShopStock + shop * kSaveShopThings + thing;
}
// Follower f of 1..3: trail entry 5 f's x, y and facing.
constexpr int save_follower_word(int follower, int field) {
    return kSaveBFollowers + (follower - 1) * 3 + field;
}
// Stat 14..16.
constexpr int save_later_stat_word(int slot, int row, int stat) {
    return kSaveBLaterStats + (slot * 2 + row) * kSaveLaterStats + stat - kSaveFirstLaterStat;
}
constexpr int save_hero_bits_word(int slot, int word) {
    return kSaveBHeroBits + slot * kSaveHeroBitWords + word;
}

// A slot holds a game when part A's first word is one of the layouts this player reads.
constexpr bool save_slot_used(std::int32_t version) {
    return version == kSaveVersion || version == kSaveOlderVersion;
}

static_assert(kSaveAGold + kSaveNumberTextWords == kSaveAGeneral);
static_assert(kSaveAGeneral + kSaveGeneralWords == kSaveANpcs);
static_assert(kSaveANpcs + kSaveNpcWords == kSaveATags);
static_assert(kSaveATags + kSaveTagWords == kSaveAPartyIds);
static_assert(kSaveAPartyIds + kSavePartySlots == kSaveAZeroBlock);
static_assert(kSaveAZeroBlock + 501 == kSaveAStats);
static_assert(save_stat_word(kSavePartySlots, 0, 0) == kSaveABattleMenus);
static_assert(save_battle_menu_word(kSavePartySlots, 0) == kSaveASpells);
static_assert(save_spell_word(kSavePartySlots, 0, 0) == kSaveALevelMp);
static_assert(save_level_mp_word(kSavePartySlots, 0) == kSaveAExperience);
static_assert(save_experience_word(kSavePartySlots, 0) == kSaveANames);
static_assert(save_name_word(kSavePartySlots) == kSaveAInventory);
static_assert(save_inventory_word(199) + 1 == kSaveAInventoryNames);
static_assert(save_inventory_name_word(200) == kSaveAEquipment);
static_assert(save_equipment_word(kSavePartySlots, 0) == kSaveAEnd);
static_assert(kSaveAEnd + 200 == kSaveRecordWords);

static_assert(save_shop_word(kSaveShops, 0) == kSaveBLockBits);
static_assert(kSaveBLockBits + kSaveLockWords == kSaveBFollowers);
static_assert(save_follower_word(kSaveFollowers + 1, 0) == kSaveBGlobals);
static_assert(kSaveBGlobals + kSaveGlobals == kSaveBVehicle);
static_assert(kSaveBVehicle + kSaveVehicleWords == kSaveBStatsMarker);
static_assert(save_later_stat_word(kSavePartySlots, 0, kSaveFirstLaterStat) ==
              kSaveBHeroBitsMarker);
static_assert(save_hero_bits_word(kSavePartySlots, 0) == kSaveBEnd);
static_assert(kSaveBEnd + 8487 == kSaveRecordWords);

}  // namespace vellum::data
