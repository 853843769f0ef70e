// The commands for the bag, the money and what heroes wear.

#include <algorithm>
#include <cstdint>

#include "data/numbers.h"
#include "game/game.h"
#include "game/gold.h"
#include "interpreter/commands.h"
#include "interpreter/slot_arguments.h"
#include "inventory/equipment.h"
#include "inventory/inventory.h"
#include "party/party.h"

namespace vellum::interpreter {

// The interpreter is the script machine's upper half: its types and operations are this
// file's vocabulary.
using namespace script;
namespace {

constexpr int kLastEquipPlace = inventory::kEquipPlaces - 1;
// The bag keeps item number + 1 in a byte, and stat 16 keeps the default weapon the same way.
constexpr int kHighestItem = inventory::kItemIds - 2;

using party::kCurrent;

std::size_t at(std::int64_t index) {
    return static_cast<std::size_t>(index);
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

void default_weapon_command(game::Game& game) {
    const int slot = slot_argument(game);
    game.script.script_value = slot >= 0 ? default_weapon(game.party, slot) - 1 : 0;
}

void equipped_item(game::Game& game) {
    const int slot = slot_argument(game);
    game.script.script_value =
        slot >= 0 ? game.party.equipment[at(slot)][at(equip_place(game.script.args[1]))] - 1 : 0;
}

void equip_slot_for(game::Game& game) {
    const int slot = slot_argument(game);
    std::int32_t result = 0;
    if (occupied(game.party, slot)) {
        const data::WordBuffer item =
            inventory::load_item_record(game, data::clamp(game.script.args[1], 0, kHighestItem));
        if (inventory::may_equip(item, game.party.hero_ids[at(slot)] - 1)) {
            result = item[inventory::kItemEquipPlace];
        }
    }
    game.script.script_value = result;
}

// A change to what a hero wears, for a hero in slot a[0]. An empty slot wears nothing:
// equipping it would only lose items from the bag.
template <void (*Change)(game::Game& game, int slot)>
void change_equipment(game::Game& game) {
    const int slot = slot_argument(game);
    if (!occupied(game.party, slot)) return;
    Change(game, slot);
    inventory::update_item_tags(game);
}

void set_default_weapon_command(game::Game& game, int slot) {
    set_default_weapon(game, slot, game.script.args[1]);
}

void unequip_command(game::Game& game, int slot) {
    inventory::unequip(game, slot, equip_place(game.script.args[1]),
                       default_weapon(game.party, slot), true);
}

void equip_command(game::Game& game, int slot) {
    const int place = equip_place(game.script.args[1]);
    const auto item_id = static_cast<int>(data::clamp(game.script.args[2], 0, kHighestItem) + 1);
    inventory::replace_equipment(game, slot, place, item_id, default_weapon(game.party, slot));
}

// Each pass moves one item; a full (or empty) bag ends the loop, whatever the count.
template <bool (*Move)(game::Game& game, int id)>
void move_items(game::Game& game) {
    const auto& a = game.script.args;
    bool changed = false;
    const int id = static_cast<int>(data::clamp(std::int64_t{a[0]} + 1, 0, inventory::kItemIds));
    for (std::int64_t i = 0; i < a[1]; ++i) {
        if (!Move(game, id)) break;
        changed = true;
    }
    if (changed) inventory::update_item_tags(game);
}

void item_count(game::Game& game) {
    const std::int64_t item_id = std::int64_t{game.script.args[0]} + 1;
    std::int32_t count = 0;
    for (int slot = 0; slot < inventory::kSlots; ++slot) {
        const std::int32_t value = inventory::entry(game.inventory, slot);
        if (inventory::slot_item_id(value) == item_id && inventory::slot_count(value) > 0) {
            count += inventory::slot_count(value);
        }
    }
    game.script.script_value = count;
}

void add_gold(game::Game& game) {
    game::change_gold(game.party, game.script.args[0]);
}

void take_gold(game::Game& game) {
    game::change_gold(game.party, -std::int64_t{game.script.args[0]});
}

void pay_gold(game::Game& game) {
    const std::int32_t price = game.script.args[0];
    if (game.party.gold >= price) {
        game::change_gold(game.party, -std::int64_t{price});
        game.script.script_value = -1;
    } else {
        game.script.script_value = 0;
    }
}

// The shop and the equipment menu are in shop_commands.cpp, the item menu in menu_commands.cpp.
constexpr Command kRows[] = {
    {17, "add_item", 2, 2, move_items<inventory::add_item>},
    {18, "remove_item", 2, 2, move_items<inventory::remove_item>},
    {20, "add_gold", 1, 1, add_gold},
    {21, "take_gold", 1, 1, take_gold},
    {22, "pay_gold", 1, 1, pay_gold},
    {23, "unequip", 2, 2, change_equipment<unequip_command>},
    {24, "equip", 3, 3, change_equipment<equip_command>},
    {55, "default_weapon", 1, 1, default_weapon_command},
    {56, "set_default_weapon", 2, 2, change_equipment<set_default_weapon_command>},
    {60, "equip_slot_for", 2, 2, equip_slot_for},
    {82, "item_count", 1, 1, item_count},
    {91, "equipped_item", 2, 2, equipped_item},
};
static_assert(numbers_rise_and_names_differ(kRows));

}  // namespace

std::span<const Command> item_commands() {
    return kRows;
}

}  // namespace vellum::interpreter
