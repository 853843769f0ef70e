#pragma once
// The party's bag: 200 slots behind the menu's three commands, their names as shown, and the
// item tags.

#include <array>
#include <cstdint>
#include <string>

namespace vellum::inventory {

inline constexpr int kFirstEntry = -3;  // -3 DONE, -2 AUTOSORT, -1 TRASH
inline constexpr int kSlots = 200;
inline constexpr int kEntries = kSlots - kFirstEntry;
inline constexpr int kMergeSlots = 198;  // slots 198 and 199 take new stacks but never merge
inline constexpr int kMaxStack = 99;
inline constexpr int kItemIds = 256;  // ids 1..255: item number + 1 in a slot's low byte
inline constexpr int kEntryNameLength = 11;
inline constexpr int kItemNameLength = 8;
inline constexpr int kItemRecordWords = 100;

// Words of an item record (".itm", 100 words per item) that the bag and the walkabout read.
enum ItemWord : int {
    kItemNameLengthWord = 0,
    kItemNameFirst = 1,
    kItemDescriptionLength = 9,
    kItemDescriptionFirst = 10,
    kItemTeachesSpell = 50,
    kItemUse = 51,
    kItemConsumption = 73,  // 1 used up when used, 2 cannot be discarded
    kItemTagHave = 74,      // in the bag or equipped
    kItemTagInBag = 75,
    kItemTagEquipped = 76,
    kItemTagEquippedActive = 77,
};

struct Inventory {
    // Entry e (-3..199) at index e + 3: count * 256 + id for an item, 0 for an empty slot, 1 for
    // the three commands.
    std::array<std::int32_t, kEntries> entries{};
    std::array<std::string, kEntries> names;
    // Per item number 0..255: the tags of words 74..77, read when the walkabout starts.
    std::array<std::array<std::int32_t, 4>, kItemIds> item_tags{};
};

}  // namespace vellum::inventory
