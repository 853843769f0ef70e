#pragma once
// What the item menu knows about each entry while it is open (whether it can be used, kept,
// and on whom), its sorting, and applying an item's or a spell's attack to a hero outside
// battle.

#include <array>
#include <cstdint>

#include "data/records.h"
#include "game/inventory_state.h"

namespace vellum::game {
struct Game;
}

namespace vellum::inventory {

struct ItemMarks {
    bool usable = false;
    bool permanent = false;
    bool targets_dead = false;   // may target heroes with 0 hit points
    bool targets_living = true;  // may target heroes above 0
};
// By entry -3..199 at index e + 3; the marks move with their item.
using MarkTable = std::array<ItemMarks, kEntries>;

ItemMarks& marks_of(MarkTable& marks, int e);
// The commands are usable; an item is when it has a use outside battle or teaches a spell; its
// attack's target class says whom it may be used on. Ids that name no item get no marks.
MarkTable build_marks(game::Game& game);

// Values, names and marks of two entries change places; entries outside -3..199 are refused.
void swap_entries(game::Game& game, MarkTable& marks, int a, int b);
// AUTOSORT, over slots 0..197: items packed to the front in their order, then the usable ones
// first. Slots 198 and 199 keep what they hold.
void autosort(game::Game& game, MarkTable& marks);

// A hero who may receive the attack: the slot holds a hero whose hit points the marks allow.
bool valid_target(const game::Game& game, const ItemMarks& marks, int slot);

// Applies the attack (at least its words 0..39) to party slot target's stats. user is a party
// slot 0..3, or -1 for an item, whose stats are the active heroes' mean; shared_by is the number
// of targets an attack meant for all was shared among, 0 for one target. Only stats 0..11 are
// changed: an attack naming another stat does nothing, since the rows beyond hold the level, the
// pictures and the default weapon.
void apply_attack_outside_battle(game::Game& game, int user, int target, data::ConstWordSpan attack,
                                 int shared_by);

}  // namespace vellum::inventory
