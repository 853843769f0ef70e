#pragma once
// The ".itm" lump: one 200-byte record an item, read by the bag, the party, equipment and the
// walkabout, and written by the builder through the same word names.

namespace vellum::data {

inline constexpr int kItemRecordBytes = 200;
inline constexpr int kItemRecordWords = kItemRecordBytes / 2;
// Counted texts: a length word, then one character a word.
inline constexpr int kItemNameMax = 8;
inline constexpr int kItemDescriptionMax = 38;
inline constexpr int kItemTags = 4;

enum ItemWord : int {
    kItemNameLengthWord = 0,
    kItemNameFirst = 1,
    kItemDescriptionLength = 9,
    kItemDescriptionFirst = 10,
    // Shares its word with the description's second-last character, as the battle attack does.
    kItemValue = 46,  // what a shop pays by default: half of it
    kItemWeaponAttack = 48,
    kItemEquipPlace = 49,  // place + 1; 0 cannot be equipped
    kItemTeachesSpell = 50,
    kItemUse = 51,
    kItemWeaponPicture = 52,
    kItemWeaponPalette = 53,
    kItemStatBonusBase = 54,  // + s: the bonus to stat s, 0 to 11
    kItemEquipBits = 66,      // bit d: hero definition d may equip the item
    kItemBitsBase = 70,
    kItemConsumption = 73,  // 1 used up when used, 2 cannot be discarded
    kItemTagHave = 74,      // in the bag or equipped
    kItemTagInBag = 75,
    kItemTagEquipped = 76,
    kItemTagEquippedActive = 77,
};

// What battles read of an item. The battle attack shares its word with the description's last
// character, so a description that uses it must stay one character shorter.
enum ItemBattleWord : int {
    kItemBattleAttack = 47,  // attack id + 1 used from the battle's item list, 0 none
};
inline constexpr int kItemBattleBitWords = 5;  // words 70..74 join the wearer's combatant bits
static_assert(kItemBattleAttack == kItemDescriptionFirst + kItemDescriptionMax - 1);

// The description ends before the equipment words begin.
static_assert(kItemDescriptionFirst + kItemDescriptionMax <= kItemWeaponAttack);
static_assert(kItemNameFirst + kItemNameMax <= kItemDescriptionLength);

}  // namespace vellum::data
