#pragma once
// The party's shared bag: 200 stacks of up to 99 of one item, the three commands the item menu
// lists before them, the texts the menu shows for every entry, and the tags items hold on.

#include <array>
#include <cstdint>
#include <string>

#include "data/records.h"

namespace vellum::app {
struct Game;
}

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

// Entry e of -3..199. The reference throws std::out_of_range for any other e (callers with
// numbers from files or scripts check them first); the readers give an empty slot (0, 11 blanks).
std::int32_t& entry(Inventory& inventory, int e);
std::int32_t entry(const Inventory& inventory, int e);
const std::string& entry_name(const Inventory& inventory, int e);

inline int slot_item_id(std::int32_t value) {
    return value & 0xFF;
}
inline int slot_count(std::int32_t value) {
    return value >> 8;
}

// Item record item_number (".itm"), all 100 words: zeros where the file has none.
data::WordBuffer load_item_record(app::Game& game, std::int64_t item_number);
// The item's name from its record, cut to 8 characters (codes of 256 and above skipped); empty
// for a negative number or a record the file does not have.
std::string item_name(app::Game& game, int item_number);
// The slot's 11-character text: name padded to 8, the separator glyph 1, the count in two; 11
// blanks for an empty slot (or one whose count is below 1). Slots outside 0..199 are left alone.
void rebuild_name(app::Game& game, int slot);

// One item of the id (item number + 1): onto a stack below 99 among slots 0..197, else into the
// first empty slot. False when there is no room (the bag is unchanged), or the id is not one a
// slot can hold (outside 1..255), which is logged.
bool add_item(app::Game& game, int id);
// One item of the id off the first slot holding it; false when no slot does.
bool remove_item(app::Game& game, int id);
// One fewer in the slot; true when that emptied it. A slot outside 0..199 or already empty is
// left alone (false).
bool use_up_slot(app::Game& game, int slot);

// Words 74..77 of items 0..255 into the item tag table.
void load_item_tag_table(app::Game& game);
// Every tag of the table off, then on again for what the bag holds and the party wears.
void update_item_tags(app::Game& game);
// A new game's bag: the three commands with their captions, every slot empty, the gold from
// general data, and the party at its start position.
void reset_inventory(app::Game& game);

}  // namespace vellum::inventory
