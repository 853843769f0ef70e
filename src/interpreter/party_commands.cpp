// The commands that read and change the party: who is in which slot, the heroes' stats,
// pictures and spells.

#include <algorithm>
#include <cstdint>

#include "data/numbers.h"
#include "game/game.h"
#include "interpreter/commands.h"
#include "interpreter/slot_arguments.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "party/spells.h"
#include "walkabout/movement.h"
#include "walkabout/team.h"

namespace vellum::interpreter {

// The interpreter is the script machine's upper half: its types and operations are this
// file's vocabulary.
using namespace script;
namespace {

constexpr int kLastActiveSlot = party::kActiveSlots - 1;
constexpr int kLastJoinSlot = 37;    // a joining hero never takes slots 38..40
constexpr int kHighestRemoved = 59;  // the hero numbers command 67 can name
constexpr int kHighestStatRow = 13;  // hero_stats rows scripts read and write
// Record numbers are one 16-bit word, so no game has a hero beyond this.
constexpr std::int64_t kHighestHero = 32767;
// General-data words holding the highest battle picture (kind 0) and walkabout picture (kind 1).
constexpr int kGenHighestPicture = 26;
constexpr int kPictureKindStride = 4;

using party::kCurrent;
using party::kMaximum;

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

void add_hero_command(game::Game& game) {
    const std::int32_t hero_number = game.script.args[0];
    const std::int32_t id1 = stored_id(hero_number);
    if (id1 == 0) return;
    // With every slot up to 37 taken there is no room: the hero does not join.
    const int slot = slot_holding(game.party, 0, 0, kLastJoinSlot);
    if (slot < 0) return;
    party::add_hero(game, id1, slot);
    party_changed(game);
}

void remove_hero_command(game::Game& game) {
    const std::int32_t hero_number = game.script.args[0];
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

void hero_to_reserve(game::Game& game) {
    const std::int32_t hero_number = game.script.args[0];
    const int slot = lowest_slot_of(game.party, hero_number);
    if (slot >= 0) {
        const int into = slot_holding(game.party, 0, kLastSlot, party::kActiveSlots);
        if (into >= 0) walkabout::swap_party_slots(game, slot, into);
        walkabout::fill_active_party(game);
    }
    party_changed(game);
}

void hero_to_party(game::Game& game) {
    const std::int32_t hero_number = game.script.args[0];
    const std::int32_t id1 = stored_id(hero_number);
    const int slot = id1 == 0 ? -1 : slot_holding(game.party, id1, kLastSlot, 0);
    const int into = slot_holding(game.party, 0, 0, kLastActiveSlot);
    if (slot >= 0 && into >= 0) walkabout::swap_party_slots(game, slot, into);
    party_changed(game);
}

void swap_party_slots(game::Game& game) {
    const auto& a = game.script.args;
    walkabout::swap_party_slots(game, slot_clamp(a[0]), slot_clamp(a[1]));
    party_changed(game);
}

void first_hero(game::Game& game) {
    const auto& party = game.party;
    // An empty active party has no first hero: the result is left alone.
    const int slot = active_slot_at_place(party, 0);
    if (slot >= 0) game.script.script_value = party.hero_ids[at(slot)] - 1;
}

void party_room(game::Game& game) {
    const auto& party = game.party;
    const auto in_party =
        std::count_if(party.hero_ids.begin(), party.hero_ids.begin() + party::kActiveSlots,
                      [](std::int32_t id) { return id != 0; });
    game.script.script_value = static_cast<std::int32_t>(party::kActiveSlots - in_party);
}

void find_hero(game::Game& game) {
    game.script.script_value = lowest_slot_of(game.party, game.script.args[0]);
}

void hero_in_slot(game::Game& game) {
    const auto& party = game.party;
    const std::int32_t slot = game.script.args[0];
    game.script.script_value = occupied(party, slot) ? party.hero_ids[at(slot)] - 1 : -1;
}

void hero_at_place(game::Game& game) {
    const auto& party = game.party;
    const std::int32_t place = game.script.args[0];
    const int slot = place < 0 ? -1 : active_slot_at_place(party, place);
    game.script.script_value = slot >= 0 ? party.hero_ids[at(slot)] - 1 : -1;
}

void hero_place(game::Game& game) {
    const auto& party = game.party;
    const std::int32_t id1 = stored_id(game.script.args[0]);
    std::int32_t place = -1;
    for (int slot = 0, p = 0; id1 != 0 && slot <= kLastActiveSlot; ++slot) {
        if (party.hero_ids[at(slot)] == 0) continue;
        if (party.hero_ids[at(slot)] == id1) {
            place = p;
            break;
        }
        ++p;
    }
    game.script.script_value = place;
}

template <bool Locked>
void lock_hero(game::Game& game) {
    const int slot = lowest_slot_of(game.party, game.script.args[0]);
    if (slot >= 0) walkabout::set_slot_locked(game, slot, Locked);
}

void hero_stat(game::Game& game) {
    const auto& a = game.script.args;
    game.script.script_value =
        game.party.hero_stats[at(slot_clamp(a[0]))][at(data::clamp(a[2], 0, 1))]
                             [at(data::clamp(a[1], 0, kHighestStatRow))];
}

void set_hero_stat(game::Game& game) {
    const auto& a = game.script.args;
    // Addressed as hero_stat reads, so that every write lands where a read finds it.
    game.party.hero_stats[at(slot_clamp(a[0]))][at(data::clamp(a[3], 0, 1))]
                         [at(data::clamp(a[1], 0, kHighestStatRow))] = a[2];
    party::update_hero_tags(game);
}

// A hero's battle (kind 0) or walkabout (kind 1) picture or palette; the kind is argument 2 of
// a change and argument 1 of a read.
template <bool Picture>
void set_hero_look(game::Game& game) {
    const auto& a = game.script.args;
    if (!valid_slot(a[0])) return;
    const auto kind = at(data::clamp(a[2], 0, 1));
    auto& rows = game.party.hero_stats[at(a[0])][kind];
    if constexpr (Picture) {
        const std::int32_t highest =
            game.general_data[kGenHighestPicture + kPictureKindStride * kind];
        rows[party::kStatPicture] = static_cast<std::int32_t>(data::clamp(a[1], 0, highest));
    } else {
        rows[party::kStatPalette] = static_cast<std::int32_t>(data::clamp(a[1], -1, 32767));
    }
    if (a[0] <= kLastActiveSlot) walkabout::load_walker_sprites(game);
}

template <bool Picture>
void hero_look(game::Game& game) {
    const auto& a = game.script.args;
    if (!valid_slot(a[0])) return;
    game.script.script_value =
        game.party.hero_stats[at(a[0])][at(data::clamp(a[1], 0, 1))]
                             [Picture ? party::kStatPicture : party::kStatPalette];
}

bool spell_place(std::int64_t slot, std::int64_t list, std::int64_t index) {
    return valid_slot(slot) && list >= 0 && list < party::kSpellLists && index >= 0 &&
           index < party::kSpellsPerList;
}

void forget_spell(game::Game& game) {
    const auto& a = game.script.args;
    std::int32_t removed = 0;
    // A spell is an attack id + 1; 0 is an empty place, which no one forgets.
    if (a[1] > 0) {
        for (auto& list : game.party.spell_lists[at(slot_clamp(a[0]))]) {
            for (auto& spell : list) {
                if (spell != a[1]) continue;
                spell = 0;
                removed = 1;
            }
        }
    }
    game.script.script_value = removed;
}

void read_spell(game::Game& game) {
    const auto& a = game.script.args;
    game.script.script_value =
        spell_place(a[0], a[1], a[2]) ? game.party.spell_lists[at(a[0])][at(a[1])][at(a[2])] : 0;
}

void write_spell(game::Game& game) {
    const auto& a = game.script.args;
    if (spell_place(a[0], a[1], a[2]) && a[3] >= 0) {
        game.party.spell_lists[at(a[0])][at(a[1])][at(a[2])] = a[3];
    }
}

void knows_spell(game::Game& game) {
    const auto& a = game.script.args;
    bool known = false;
    if (a[1] > 0 && valid_slot(a[0])) {
        for (const auto& list : game.party.spell_lists[at(a[0])]) {
            known = known || std::find(list.begin(), list.end(), a[1]) != list.end();
        }
    }
    game.script.script_value = known ? 1 : 0;
}

// Learning a spell, or asking whether the hero could: 1 for yes.
template <bool (*Learn)(game::Game& game, int slot, std::int64_t spell, std::int64_t level)>
void learn_command(game::Game& game) {
    const auto& a = game.script.args;
    if (!valid_slot(a[0])) {
        game.script.script_value = 0;
        return;
    }
    game.script.script_value = Learn(game, static_cast<int>(a[0]), a[1], a[2]) ? 1 : 0;
}

// The spell menu and the enemies' records are not in this player yet: their rows have no
// handler, and the dispatcher says so in the log. The hero picker, naming, the status screen and
// the order and team screens are in menu_commands.cpp.
constexpr Command kRows[] = {
    {19, "first_hero", 0, 0, first_hero},
    {31, "hero_place", 1, 1, hero_place},
    {64, "hero_stat", 3, 3, hero_stat},
    {66, "add_hero", 1, 1, add_hero_command},
    {67, "remove_hero", 1, 1, remove_hero_command},
    {68, "hero_to_reserve", 1, 1, hero_to_reserve},
    {69, "hero_to_party", 1, 1, hero_to_party},
    {70, "party_room", 0, 0, party_room},
    {71, "lock_hero", 1, 1, lock_hero<true>},
    {72, "unlock_hero", 1, 1, lock_hero<false>},
    {83, "set_hero_stat", 4, 4, set_hero_stat},
    {89, "swap_party_slots", 2, 2, swap_party_slots},
    {90, "find_hero", 1, 1, find_hero},
    {110, "set_hero_picture", 3, 3, set_hero_look<true>},
    {111, "set_hero_palette", 3, 3, set_hero_look<false>},
    {112, "hero_picture", 2, 2, hero_look<true>},
    {113, "hero_palette", 2, 2, hero_look<false>},
    {127, "learn_spell", 3, 3, learn_command<party::learn_spell>},
    {128, "forget_spell", 2, 2, forget_spell},
    {129, "read_spell", 3, 3, read_spell},
    {130, "write_spell", 4, 4, write_spell},
    {131, "knows_spell", 2, 2, knows_spell},
    {132, "can_learn_spell", 3, 3, learn_command<party::can_learn_spell>},
    {133, "hero_in_slot", 1, 1, hero_in_slot},
    {134, "hero_at_place", 1, 1, hero_at_place},
};
static_assert(numbers_rise_and_names_differ(kRows));

}  // namespace

std::span<const Command> party_commands() {
    return kRows;
}

}  // namespace vellum::interpreter
