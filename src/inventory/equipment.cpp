#include "inventory/equipment.h"

#include <algorithm>
#include <limits>

#include "data/bits.h"
#include "game/game.h"
#include "inventory/inventory.h"
#include "party/party.h"

namespace vellum::inventory {
namespace {

bool valid_place(int slot, int place) {
    return slot >= 0 && slot < party::kPartySlots && place >= 0 && place < kEquipPlaces;
}

// Scripts may have put any value into a stat, so a bonus on top must saturate, not wrap.
std::int32_t to_word32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// sign +1 puts the item's bonuses on, -1 takes them off; then the stats settle as both
// directions want them.
void apply_bonuses(party::StatRows& stats, data::ConstWordSpan item, int sign) {
    for (int s = 0; s < party::kStatCount; ++s) {
        const std::int64_t bonus = item[static_cast<std::size_t>(party::kItemStatBonusBase + s)];
        stats[party::kMaximum][s] = to_word32(stats[party::kMaximum][s] + sign * bonus);
    }
    for (int s = party::kStatAttack; s < party::kStatCount; ++s) {
        stats[party::kCurrent][s] = stats[party::kMaximum][s];
    }
    for (int s = 0; s < party::kStatCount; ++s) {
        stats[party::kCurrent][s] = std::min(stats[party::kCurrent][s], stats[party::kMaximum][s]);
    }
}

bool stays_out_of_bag(int item_id, int place, int default_weapon) {
    return place == kWeaponPlace && item_id == default_weapon;
}

}  // namespace

bool may_equip(data::ConstWordSpan item, std::int64_t hero_number) {
    if (hero_number < 0) return false;
    return data::read_bit(item, kItemEquipBits, hero_number) != 0;
}

namespace {

// The item's bonuses, picture and attack go on; the bag is the caller's business.
void put_on(game::Game& game, int item_id, int slot, int place) {
    auto& party = game.party;
    const auto u = static_cast<std::size_t>(slot);
    const data::WordBuffer item = load_item_record(game, std::int64_t{item_id} - 1);
    auto& stats = party.hero_stats[u];
    apply_bonuses(stats, item, +1);
    if (place == kWeaponPlace) {
        stats[party::kCurrent][party::kStatWeaponPicture] = item[party::kItemWeaponPicture];
        stats[party::kMaximum][party::kStatWeaponPicture] = item[party::kItemWeaponPalette];
        party.battle_menu[u][0] = std::max(item[party::kItemWeaponAttack], 1);
    }
    party.equipment[u][static_cast<std::size_t>(place)] = item_id;
}

}  // namespace

void equip(game::Game& game, int item_id, int slot, int place, int default_weapon) {
    if (!valid_place(slot, place) || item_id < 1) return;
    put_on(game, item_id, slot, place);
    if (!stays_out_of_bag(item_id, place, default_weapon)) remove_item(game, item_id);
}

bool unequip(game::Game& game, int slot, int place, int default_weapon, bool put_default_back) {
    if (!valid_place(slot, place)) return false;
    auto& worn =
        game.party.equipment[static_cast<std::size_t>(slot)][static_cast<std::size_t>(place)];
    const int item_id = worn;
    if (item_id < 1) return true;
    // A bag with no room keeps the item on the hero rather than letting it vanish.
    if (!stays_out_of_bag(item_id, place, default_weapon) && !add_item(game, item_id)) {
        return false;
    }
    const data::WordBuffer item = load_item_record(game, std::int64_t{item_id} - 1);
    apply_bonuses(game.party.hero_stats[static_cast<std::size_t>(slot)], item, -1);
    worn = 0;
    if (place == kWeaponPlace && put_default_back) {
        equip(game, default_weapon, slot, kWeaponPlace, default_weapon);
    }
    return true;
}

bool replace_equipment(game::Game& game, int slot, int place, int item_id, int default_weapon) {
    if (!valid_place(slot, place) || item_id < 1) return false;
    // The new item leaves the bag before the old one comes back, so that a full bag can still
    // swap one for the other.
    const Inventory before = game.inventory;
    if (!stays_out_of_bag(item_id, place, default_weapon)) remove_item(game, item_id);
    if (!unequip(game, slot, place, default_weapon, false)) {
        game.inventory = before;
        return false;
    }
    put_on(game, item_id, slot, place);
    return true;
}

}  // namespace vellum::inventory
