#pragma once
// The party's bag: 200 slots behind the menu's three commands, their names as shown, and the
// item tags.

#include <array>
#include <cstdint>
#include <string>

#include "data/item_format.h"

namespace vellum::inventory {

inline constexpr int kFirstEntry = -3;  // -3 DONE, -2 AUTOSORT, -1 TRASH
inline constexpr int kSlots = 200;
inline constexpr int kEntries = kSlots - kFirstEntry;
inline constexpr int kMergeSlots = 198;  // slots 198 and 199 take new stacks but never merge
inline constexpr int kMaxStack = 99;
inline constexpr int kItemIds = 256;  // ids 1..255: item number + 1 in a slot's low byte
inline constexpr int kEntryNameLength = 11;
inline constexpr int kItemNameLength = data::kItemNameMax;

// The item record's layout lives in data/item_format.h.
using data::ItemWord;
using data::kItemRecordWords;
using enum data::ItemWord;

struct Inventory {
    // Entry e (-3..199) at index e + 3: count * 256 + id for an item, 0 for an empty slot, 1 for
    // the three commands.
    std::array<std::int32_t, kEntries> entries{};
    std::array<std::string, kEntries> names;
    // Per item number 0..255: the tags of words 74..77, read when the walkabout starts.
    std::array<std::array<std::int32_t, 4>, kItemIds> item_tags{};
};

}  // namespace vellum::inventory
