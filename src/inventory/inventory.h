#pragma once
// The party's shared bag: 200 stacks of up to 99 of one item, the three commands the item menu
// lists before them, the texts the menu shows for every entry, and the tags items hold on.

#include <array>
#include <cstdint>
#include <string>

#include "data/records.h"
#include "game/inventory_state.h"

namespace vellum::game {
struct Game;
}

namespace vellum::inventory {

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
data::WordBuffer load_item_record(game::Game& game, std::int64_t item_number);
// The item's name from its record, cut to 8 characters (codes of 256 and above skipped); empty
// for a negative number or a record the file does not have.
std::string item_name(game::Game& game, int item_number);
// The slot's 11-character text: name padded to 8, the separator glyph 1, the count in two; 11
// blanks for an empty slot (or one whose count is below 1). Slots outside 0..199 are left alone.
void rebuild_name(game::Game& game, int slot);

// One item of the id (item number + 1): onto a stack below 99 among slots 0..197, else into the
// first empty slot. False when there is no room (the bag is unchanged), or the id is not one a
// slot can hold (outside 1..255), which is logged.
bool add_item(game::Game& game, int id);
// One item of the id off the first slot holding it; false when no slot does.
bool remove_item(game::Game& game, int id);
// One fewer in the slot; true when that emptied it. A slot outside 0..199 or already empty is
// left alone (false).
bool use_up_slot(game::Game& game, int slot);

// Words 74..77 of items 0..255 into the item tag table.
void load_item_tag_table(game::Game& game);
// Every tag of the table off, then on again for what the bag holds and the party wears.
void update_item_tags(game::Game& game);
// A new game's bag: the three commands with their captions, every slot empty, the gold from
// general data, and the party at its start position.
void reset_inventory(game::Game& game);

}  // namespace vellum::inventory
