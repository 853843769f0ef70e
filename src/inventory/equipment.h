#pragma once
// Putting items on and taking them off: five places per party slot (0 the weapon, 1 to 4 the
// rest). Worn items are out of the bag and their bonuses are in the wearer's maximum stats. A
// hero always holds a weapon, falling back to the default weapon, which never enters the bag.

#include <cstdint>

#include "data/item_format.h"
#include "data/records.h"

namespace vellum::game {
struct Game;
}

namespace vellum::inventory {

inline constexpr int kEquipPlaces = 5;
inline constexpr int kWeaponPlace = 0;

// The equipment words of the item record, from data/item_format.h.
using enum data::ItemWord;

// Bit hero_number of the item's bit set from word 66; false for a number outside the record.
bool may_equip(data::ConstWordSpan item, std::int64_t hero_number);

// Item id (item number + 1) into the place of the party slot: its bonuses go into the maximum
// stats 0..11, stats 2..11 are refilled to the new maximum and no current value is left above
// its maximum. The weapon place also takes the weapon's picture, palette and battle attack.
// One of the item leaves the bag, unless it is the default weapon put in the weapon place.
// Slots outside 0..40, places outside 0..4 and ids below 1 change nothing.
void equip(game::Game& game, int item_id, int slot, int place, int default_weapon);
// The reverse for whatever the place holds (nothing for an empty place): bonuses out, stats
// 2..11 refilled, current values capped, the item back into the bag (the default weapon in the
// weapon place excepted) and the place emptied. With put_default_back the weapon place then
// takes the default weapon. When the bag has no room for the item, nothing changes and the
// answer is false.
bool unequip(game::Game& game, int slot, int place, int default_weapon, bool put_default_back);
// Unequips the place and equips the item there, taking the item out of the bag first so that a
// full bag never loses the one that comes off; false (and nothing changed) when even then the
// bag has no room for it.
bool replace_equipment(game::Game& game, int slot, int place, int item_id, int default_weapon);

}  // namespace vellum::inventory
