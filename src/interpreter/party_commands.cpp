// The commands that read and change the party (who is in which slot, the heroes' stats, pictures,
// equipment and spells), the bag and the money.

#include <algorithm>
#include <cstdint>

#include "data/numbers.h"
#include "game/game.h"
#include "interpreter/commands.h"
#include "inventory/equipment.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "party/spells.h"
#include "walkabout/movement.h"
#include "walkabout/team.h"
#include "walkabout/text_box.h"

namespace vellum::script {
namespace {

constexpr int kLastSlot = party::kPartySlots - 1;
constexpr int kLastActiveSlot = party::kActiveSlots - 1;
constexpr int kLastJoinSlot = 37;    // a joining hero never takes slots 38..40
constexpr int kHighestRemoved = 59;  // the hero numbers command 67 can name
constexpr int kHighestStatRow = 13;  // hero_stats rows scripts read and write
constexpr int kLastEquipPlace = inventory::kEquipPlaces - 1;
constexpr int kHighestItem = inventory::kItemIds - 1;
// Record numbers are one 16-bit word, so no game has a hero beyond this.
constexpr std::int64_t kHighestHero = 32767;
// General-data words holding the highest battle picture (kind 0) and walkabout picture (kind 1).
constexpr int kGenHighestPicture = 26;
constexpr int kPictureKindStride = 4;

using party::kCurrent;
using party::kMaximum;

bool valid_slot(std::int64_t slot) {
    return slot >= 0 && slot <= kLastSlot;
}

std::size_t at(std::int64_t index) {
    return static_cast<std::size_t>(index);
}

int slot_clamp(std::int32_t v) {
    return static_cast<int>(data::clamp(v, 0, kLastSlot));
}

// The id a hero number is stored as in a slot; 0 (which matches empty slots) for a number that
// names no hero.
std::int32_t stored_id(std::int64_t hero_number) {
    if (hero_number < 0 || hero_number > kHighestHero) return 0;
    return static_cast<std::int32_t>(hero_number + 1);
}

// The first slot from `from` towards `to` (either way, both included) holding the id; -1 when
// none does.
int slot_holding(const party::Party& party, std::int32_t id1, int from, int to) {
    const int step = from <= to ? 1 : -1;
    for (int slot = from;; slot += step) {
        if (party.hero_ids[at(slot)] == id1) return slot;
        if (slot == to) return -1;
    }
}

// Slot of a hero (lowest first); -1 for a hero not in the party or a number naming none.
int lowest_slot_of(const party::Party& party, std::int64_t hero_number) {
    const std::int32_t id1 = stored_id(hero_number);
    return id1 == 0 ? -1 : slot_holding(party, id1, 0, kLastSlot);
}

bool occupied(const party::Party& party, std::int64_t slot) {
    return valid_slot(slot) && party.hero_ids[at(slot)] != 0;
}

// After anyone joined, left or moved: the walkers show the new party and the hero tags follow.
void party_changed(game::Game& game) {
    walkabout::load_walker_sprites(game);
    party::update_hero_tags(game);
}

// The hero in the p-th occupied active slot (0-based): its slot, or -1.
int active_slot_at_place(const party::Party& party, std::int64_t place) {
    for (int slot = 0; slot <= kLastActiveSlot; ++slot) {
        if (party.hero_ids[at(slot)] == 0) continue;
        if (place-- == 0) return slot;
    }
    return -1;
}

void add_hero_command(game::Game& game, std::int32_t hero_number) {
    const std::int32_t id1 = stored_id(hero_number);
    if (id1 == 0) return;
    // With every slot up to 37 taken there is no room: the hero does not join.
    const int slot = slot_holding(game.party, 0, 0, kLastJoinSlot);
    if (slot < 0) return;
    party::add_hero(game, id1, slot);
    party_changed(game);
}

void remove_hero_command(game::Game& game, std::int32_t hero_number) {
    auto& party = game.party;
    const auto heroes = std::count_if(party.hero_ids.begin(), party.hero_ids.end(),
                                      [](std::int32_t id) { return id != 0; });
    // The last hero cannot leave: someone has to walk the map.
    if (heroes > 1) {
        const int slot = lowest_slot_of(party, data::clamp(hero_number, 0, kHighestRemoved));
        if (slot >= 0) {
            party.hero_ids[at(slot)] = 0;
            walkabout::fill_active_party(game);
        }
    }
    party_changed(game);
}

void hero_to_reserve(game::Game& game, std::int32_t hero_number) {
    const int slot = lowest_slot_of(game.party, hero_number);
    if (slot >= 0) {
        const int into = slot_holding(game.party, 0, kLastSlot, party::kActiveSlots);
        if (into >= 0) walkabout::swap_party_slots(game, slot, into);
        walkabout::fill_active_party(game);
    }
    party_changed(game);
}

void hero_to_party(game::Game& game, std::int32_t hero_number) {
    const std::int32_t id1 = stored_id(hero_number);
    const int slot = id1 == 0 ? -1 : slot_holding(game.party, id1, kLastSlot, 0);
    const int into = slot_holding(game.party, 0, 0, kLastActiveSlot);
    if (slot >= 0 && into >= 0) walkabout::swap_party_slots(game, slot, into);
    party_changed(game);
}

bool run_party_slot_command(game::Game& game, std::int32_t number) {
    auto& m = game.script;
    const auto& a = m.args;
    auto& party = game.party;
    switch (number) {
        case 66:
            add_hero_command(game, a[0]);
            return true;
        case 67:
            remove_hero_command(game, a[0]);
            return true;
        case 68:
            hero_to_reserve(game, a[0]);
            return true;
        case 69:
            hero_to_party(game, a[0]);
            return true;
        case 89:
            walkabout::swap_party_slots(game, slot_clamp(a[0]), slot_clamp(a[1]));
            party_changed(game);
            return true;
        case 19: {
            // An empty active party has no first hero: the result is left alone.
            const int slot = active_slot_at_place(party, 0);
            if (slot >= 0) m.script_value = party.hero_ids[at(slot)] - 1;
            return true;
        }
        case 70: {
            const auto in_party =
                std::count_if(party.hero_ids.begin(), party.hero_ids.begin() + party::kActiveSlots,
                              [](std::int32_t id) { return id != 0; });
            m.script_value = static_cast<std::int32_t>(party::kActiveSlots - in_party);
            return true;
        }
        case 90:
            m.script_value = lowest_slot_of(party, a[0]);
            return true;
        case 133:
            m.script_value = occupied(party, a[0]) ? party.hero_ids[at(a[0])] - 1 : -1;
            return true;
        case 134: {
            const int slot = a[0] < 0 ? -1 : active_slot_at_place(party, a[0]);
            m.script_value = slot >= 0 ? party.hero_ids[at(slot)] - 1 : -1;
            return true;
        }
        case 31: {
            const std::int32_t id1 = stored_id(a[0]);
            std::int32_t place = -1;
            for (int slot = 0, p = 0; id1 != 0 && slot <= kLastActiveSlot; ++slot) {
                if (party.hero_ids[at(slot)] == 0) continue;
                if (party.hero_ids[at(slot)] == id1) {
                    place = p;
                    break;
                }
                ++p;
            }
            m.script_value = place;
            return true;
        }
        case 71:
        case 72: {
            const int slot = lowest_slot_of(party, a[0]);
            if (slot >= 0) walkabout::set_slot_locked(game, slot, number == 71);
            return true;
        }
        default:
            return false;
    }
}

bool run_hero_data_command(game::Game& game, std::int32_t number) {
    auto& m = game.script;
    const auto& a = m.args;
    auto& party = game.party;
    switch (number) {
        case 64:
            m.script_value = party.hero_stats[at(slot_clamp(a[0]))][at(data::clamp(a[2], 0, 1))]
                                             [at(data::clamp(a[1], 0, kHighestStatRow))];
            return true;
        case 83:
            // Addressed as command 64 reads, so that every write lands where a read finds it.
            party.hero_stats[at(slot_clamp(a[0]))][at(data::clamp(a[3], 0, 1))]
                            [at(data::clamp(a[1], 0, kHighestStatRow))] = a[2];
            party::update_hero_tags(game);
            return true;
        case 110:
        case 111: {
            if (!valid_slot(a[0])) return true;
            const auto kind = at(data::clamp(a[2], 0, 1));
            auto& rows = party.hero_stats[at(a[0])][kind];
            if (number == 110) {
                const std::int32_t highest =
                    game.general_data[kGenHighestPicture + kPictureKindStride * kind];
                rows[party::kStatPicture] =
                    static_cast<std::int32_t>(data::clamp(a[1], 0, highest));
            } else {
                rows[party::kStatPalette] = static_cast<std::int32_t>(data::clamp(a[1], -1, 32767));
            }
            if (a[0] <= kLastActiveSlot) walkabout::load_walker_sprites(game);
            return true;
        }
        case 112:
        case 113:
            if (valid_slot(a[0])) {
                m.script_value =
                    party.hero_stats[at(a[0])][at(data::clamp(a[1], 0, 1))]
                                    [number == 112 ? party::kStatPicture : party::kStatPalette];
            }
            return true;
        default:
            return false;
    }
}

std::int32_t default_weapon(const party::Party& party, int slot) {
    return party.hero_stats[at(slot)][kCurrent][party::kStatDefaultWeapon];
}

int equip_place(std::int32_t v) {
    return static_cast<int>(data::clamp(std::int64_t{v} - 1, 0, kLastEquipPlace));
}

// A new default weapon; a hero holding the old one swaps it for the new one, neither of which
// passes through the bag.
void set_default_weapon(game::Game& game, int slot, std::int32_t item_number) {
    auto& party = game.party;
    const std::int32_t old_weapon = default_weapon(party, slot);
    const auto new_weapon =
        static_cast<std::int32_t>(data::clamp(item_number, 0, kHighestItem) + 1);
    party.hero_stats[at(slot)][kCurrent][party::kStatDefaultWeapon] = new_weapon;
    if (party.equipment[at(slot)][inventory::kWeaponPlace] != old_weapon) return;
    inventory::unequip(game, slot, inventory::kWeaponPlace, old_weapon, false);
    inventory::equip(game, new_weapon, slot, inventory::kWeaponPlace, new_weapon);
}

bool run_equipment_command(game::Game& game, std::int32_t number) {
    auto& m = game.script;
    const auto& a = m.args;
    auto& party = game.party;
    const int slot = valid_slot(a[0]) ? static_cast<int>(a[0]) : -1;
    switch (number) {
        case 55:
            m.script_value = slot >= 0 ? default_weapon(party, slot) - 1 : 0;
            return true;
        case 91:
            m.script_value = slot >= 0 ? party.equipment[at(slot)][at(equip_place(a[1]))] - 1 : 0;
            return true;
        case 60: {
            std::int32_t result = 0;
            if (occupied(party, slot)) {
                const data::WordBuffer item =
                    inventory::load_item_record(game, data::clamp(a[1], 0, kHighestItem));
                if (inventory::may_equip(item, party.hero_ids[at(slot)] - 1)) {
                    result = item[inventory::kItemEquipPlace];
                }
            }
            m.script_value = result;
            return true;
        }
        default:
            break;
    }
    if (number != 56 && number != 23 && number != 24) return false;
    // An empty slot wears nothing: equipping it would only lose items from the bag.
    if (!occupied(party, slot)) return true;
    if (number == 56) {
        set_default_weapon(game, slot, a[1]);
    } else {
        const int place = equip_place(a[1]);
        inventory::unequip(game, slot, place, default_weapon(party, slot), number == 23);
        if (number == 24) {
            const auto item_id = static_cast<int>(data::clamp(a[2], 0, kHighestItem) + 1);
            inventory::equip(game, item_id, slot, place, default_weapon(party, slot));
        }
    }
    inventory::update_item_tags(game);
    return true;
}

bool spell_place(std::int64_t slot, std::int64_t list, std::int64_t index) {
    return valid_slot(slot) && list >= 0 && list < party::kSpellLists && index >= 0 &&
           index < party::kSpellsPerList;
}

bool run_spell_command(game::Game& game, std::int32_t number) {
    auto& m = game.script;
    const auto& a = m.args;
    auto& party = game.party;
    switch (number) {
        case 128: {
            std::int32_t removed = 0;
            // A spell is an attack id + 1; 0 is an empty place, which no one forgets.
            if (a[1] > 0) {
                for (auto& list : party.spell_lists[at(slot_clamp(a[0]))]) {
                    for (auto& spell : list) {
                        if (spell != a[1]) continue;
                        spell = 0;
                        removed = 1;
                    }
                }
            }
            m.script_value = removed;
            return true;
        }
        case 129:
            m.script_value =
                spell_place(a[0], a[1], a[2]) ? party.spell_lists[at(a[0])][at(a[1])][at(a[2])] : 0;
            return true;
        case 130:
            if (spell_place(a[0], a[1], a[2]) && a[3] >= 0) {
                party.spell_lists[at(a[0])][at(a[1])][at(a[2])] = a[3];
            }
            return true;
        case 131: {
            bool known = false;
            if (a[1] > 0 && valid_slot(a[0])) {
                for (const auto& list : party.spell_lists[at(a[0])]) {
                    known = known || std::find(list.begin(), list.end(), a[1]) != list.end();
                }
            }
            m.script_value = known ? 1 : 0;
            return true;
        }
        case 132:
        case 127: {
            if (!valid_slot(a[0])) {
                m.script_value = 0;
                return true;
            }
            const int slot = static_cast<int>(a[0]);
            const bool yes = number == 132 ? party::can_learn_spell(game, slot, a[1], a[2])
                                           : party::learn_spell(game, slot, a[1], a[2]);
            m.script_value = yes ? 1 : 0;
            return true;
        }
        default:
            return false;
    }
}

// Gold stays within 0..2,000,000,000, the bound text boxes keep too, so no sum can overflow.
// Money already above it (from a save) is not cut down by a change that does not raise it.
void set_gold(game::Game& game, std::int64_t amount) {
    const std::int64_t highest = std::max<std::int64_t>(walkabout::kMostGold, game.party.gold);
    game.party.gold = static_cast<std::int32_t>(data::clamp(amount, 0, highest));
}

bool run_item_command(game::Game& game, std::int32_t number) {
    auto& m = game.script;
    const auto& a = m.args;
    const std::int64_t item_id = std::int64_t{a[0]} + 1;
    switch (number) {
        case 17:
        case 18: {
            // Each pass moves one item; a full (or empty) bag ends the loop, whatever the count.
            bool changed = false;
            const int id = static_cast<int>(data::clamp(item_id, 0, inventory::kItemIds));
            for (std::int64_t i = 0; i < a[1]; ++i) {
                const bool moved =
                    number == 17 ? inventory::add_item(game, id) : inventory::remove_item(game, id);
                if (!moved) break;
                changed = true;
            }
            if (changed) inventory::update_item_tags(game);
            return true;
        }
        case 82: {
            std::int32_t count = 0;
            for (int slot = 0; slot < inventory::kSlots; ++slot) {
                const std::int32_t value = inventory::entry(game.inventory, slot);
                if (inventory::slot_item_id(value) == item_id && inventory::slot_count(value) > 0) {
                    count += inventory::slot_count(value);
                }
            }
            m.script_value = count;
            return true;
        }
        case 20:
            set_gold(game, std::int64_t{game.party.gold} + a[0]);
            return true;
        case 21:
            set_gold(game, std::int64_t{game.party.gold} - a[0]);
            return true;
        case 22:
            if (game.party.gold >= a[0]) {
                set_gold(game, std::int64_t{game.party.gold} - a[0]);
                m.script_value = -1;
            } else {
                m.script_value = 0;
            }
            return true;
        default:
            return false;
    }
}

}  // namespace

// 145 (the hero picker) and 146 (the naming screen) are menus this player does not have yet;
// they stay unknown here, and the dispatcher says so in the log.
bool run_party_command(game::Game& game, std::int32_t number) {
    return run_party_slot_command(game, number) || run_hero_data_command(game, number) ||
           run_equipment_command(game, number) || run_spell_command(game, number) ||
           run_item_command(game, number);
}

}  // namespace vellum::script
