/*
 * Lets the player change what a hero wears and see what each choice does to the stats. A loop of
 * ticks runs two modes: picking a row of places and commands, and, once a place is opened, picking
 * from the bag slots that fit it. equip_candidates supplies those slots, and equip_preview the
 * differences added to the stat column. Both read the bag and the equipment as they are at the
 * call, so the lists have to be rebuilt after a change of gear or hero. Each tick draws the
 * picture anew over a background prepared once.
 */
#include "menu/equip_menu.h"

#include <algorithm>
#include <string>

#include "display/boxes.h"
#include "display/pages.h"
#include "display/text.h"
#include "game/game.h"
#include "input/controls.h"
#include "inventory/equipment.h"
#include "inventory/inventory.h"
#include "menu/screen.h"
#include "party/party.h"

namespace vellum::menu {
namespace {

using party::kCurrent;
using party::kMaximum;

constexpr int kBagSlotsOffered = 198;  // the last two slots are never offered
constexpr int kRows = 7;               // five places, remove all, exit
constexpr int kRemoveAll = 5;
constexpr int kExit = 6;
constexpr int kListRows = 18;
// Which entry of the stat-name list captions stat k.
constexpr int kStatNameEntry[party::kStatCount] = {0, 1, 2, 3, 5, 6, 29, 30, 8, 7, 31, 4};

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

int default_weapon(const game::Game& game, int slot) {
    return game.party.hero_stats[at(slot)][kCurrent][party::kStatDefaultWeapon];
}

// Turns the tick flag into 0 or 1, so that a colour such as 14 + parity alternates between 14 and
// 15 and the selection blinks.
int parity(const game::Game& game) {
    return game.walkabout.tick_parity ? 1 : 0;
}

std::string fitted(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// rows shares its index with the menu's row cursor. Its first five texts name the places and
// appear only in the label box, since the rows themselves show what is worn.
struct Captions {
    std::array<std::string, kRows> rows;
    std::string nothing;
    std::array<std::string, party::kStatCount> stats;
};

Captions read_captions(game::Game& game) {
    Captions c;
    std::array<std::string, 33> names;
    const char* defaults[] = {"HP",      "MP",    "Attack",  "Accuracy", "Hits",
                              "Defense", "Dodge", "Counter", "Speed"};
    // Defaults go in before load_stat_names, so an entry it leaves alone still has a caption. The
    // table then reorders them: stat 4 takes entry 5, "Defense", and stat 11 takes entry 4,
    // "Hits".
    for (std::size_t i = 0; i < std::size(defaults); ++i) names[i] = defaults[i];
    names[29] = "Magic";
    names[30] = "Will";
    names[31] = "Focus";
    party::load_stat_names(game, names);
    for (int k = 0; k < party::kStatCount; ++k) c.stats[at(k)] = names[at(kStatNameEntry[k])];
    c.rows[0] = caption(game, 38, "Weapon", 10);
    const char* places[] = {"Shield", "Armor", "Helmet", "Gloves"};
    for (int p = 1; p < kEquipPlacesShown; ++p) {
        c.rows[at(p)] = caption(game, 24 + p, places[p - 1], 10);
    }
    c.rows[kRemoveAll] = fitted(caption(game, 39, "-REMOVE-", 8), 8);
    c.rows[kExit] = fitted(caption(game, 40, "-EXIT-", 8), 8);
    c.nothing = caption(game, 110, "Nothing", 10);
    return c;
}

// Walks round the party by step, 1 or -1, to the first filled slot. Adding kActiveSlots keeps the
// remainder from going negative: with four slots, stepping back from 0 gives 3. The last try lands
// on from itself, so a lone hero stays selected.
int next_occupied(const game::Game& game, int from, int step) {
    int slot = from;
    for (int tries = 0; tries < party::kActiveSlots; ++tries) {
        slot = (slot + step + party::kActiveSlots) % party::kActiveSlots;
        if (game.party.hero_ids[at(slot)] != 0) return slot;
    }
    return from;
}

void text_at(game::Game& game, const std::string& text, int x, int y, int colour,
             int background = 0) {
    auto& d = game.display;
    display::set_text_colour(d.text, colour, background);
    display::draw_text(d.video, d.text, text, x, y, d.video.draw_page);
    // The text state outlives this call, so the background goes back to 0 and a highlight does not
    // carry over to later text.
    display::set_text_colour(d.text, colour, 0);
}

std::string item_name_of(game::Game& game, int item_id) {
    return item_id >= 1 ? inventory::item_name(game, item_id - 1) : std::string();
}

}  // namespace

EquipCandidates equip_candidates(game::Game& game, int slot) {
    EquipCandidates lists;
    const std::int32_t id1 = game.party.hero_ids[at(slot)];
    if (id1 < 1) return lists;
    for (int s = 0; s < kBagSlotsOffered; ++s) {
        const std::int32_t v = inventory::entry(game.inventory, s);
        const int id = inventory::slot_item_id(v);
        if (id < 1 || inventory::slot_count(v) < 1) continue;
        const data::WordBuffer item = inventory::load_item_record(game, id - 1);
        // The record counts places from 1 and lists from 0, so place 1 goes into lists[0]. An item
        // with a place outside 1..5 is in no list.
        const std::int32_t place = item[data::kItemEquipPlace];
        if (place < 1 || place > kEquipPlacesShown || !inventory::may_equip(item, id1 - 1))
            continue;
        lists[at(place - 1)].push_back(s);
    }
    return lists;
}

std::array<int, 12> equip_preview(game::Game& game, int slot, int place, int item_id) {
    std::array<int, 12> diff{};
    const int new_id = item_id >= 1                       ? item_id
                       : place == inventory::kWeaponPlace ? default_weapon(game, slot)
                                                          : 0;
    const int old_id = game.party.equipment[at(slot)][at(place)];
    const data::WordBuffer new_item = inventory::load_item_record(game, new_id - 1);
    const data::WordBuffer old_item = inventory::load_item_record(game, old_id - 1);
    // The menu adds this difference to the present maximum, so the worn item's bonus has to come
    // off: 5 on the new item against 3 on the worn one gives 2. An id of 0 counts as 0 on its
    // side, whatever its record holds.
    for (int k = 0; k < party::kStatCount; ++k) {
        const int word = data::kItemStatBonusBase + k;
        diff[at(k)] =
            (new_id >= 1 ? new_item[at(word)] : 0) - (old_id >= 1 ? old_item[at(word)] : 0);
    }
    return diff;
}

void equipment_menu(game::Game& game, int slot) {
    if (slot < 0 || slot >= party::kActiveSlots || game.party.hero_ids[at(slot)] == 0) return;
    auto& video = game.display.video;
    const BorrowedPage keep(game);
    const Captions captions = read_captions(game);
    // The page on show and the fixed boxes are put together once on kTileSetPage. Each tick copies
    // the result to the draw page and adds only what changes.
    display::copy_page(video, game.platform, video.show_page, display::kTileSetPage);
    const int back = display::kTileSetPage;
    display::draw_box_translucent(video, 160, 100, 304, 184, 1, back);
    display::draw_box(video, 84, 16, 140, 20, 4, back);
    display::draw_box(video, 84, 100, 140, 130, 4, back);
    display::draw_box(video, 236, 75, 80, 78, 4, back);

    EquipCandidates lists = equip_candidates(game, slot);
    int row = 0;
    bool choosing = false;
    int list_cursor = 0;
    int list_top = 0;
    std::array<int, 12> preview{};
    // The lists hold bag positions, whose contents change when gear is put on or taken off, and
    // another hero may wear other things. Clearing the preview makes the stat column show the
    // plain maxima again.
    const auto rebuild = [&] {
        lists = equip_candidates(game, slot);
        preview.fill(0);
    };
    // A place is closed when nothing is worn there and the bag has nothing for it. With something
    // worn it opens even on an empty list, since the item can still be taken off.
    const auto closed = [&](int p) {
        return game.party.equipment[at(slot)][at(p)] == 0 && lists[at(p)].empty();
    };
    for (;;) {
        begin_screen_tick(game);
        game.walkabout.tick_parity = !game.walkabout.tick_parity;
        if (!choosing) {
            if (pressed(game, input::kControlMenu)) break;
            if (pressed(game, input::kControlLeft)) {
                slot = next_occupied(game, slot, -1);
                rebuild();
            }
            if (pressed(game, input::kControlRight)) {
                slot = next_occupied(game, slot, 1);
                rebuild();
            }
            if (pressed(game, input::kControlUp)) row = (row + kRows - 1) % kRows;
            if (pressed(game, input::kControlDown)) row = (row + 1) % kRows;
            if (pressed(game, input::kControlUse)) {
                if (row == kExit) break;
                if (row == kRemoveAll) {
                    for (int p = 0; p < kEquipPlacesShown; ++p) {
                        inventory::unequip(game, slot, p, default_weapon(game, slot), true);
                    }
                    rebuild();
                    inventory::update_item_tags(game);
                } else if (!closed(row)) {
                    choosing = true;
                    list_cursor = list_top = 0;
                    inventory::update_item_tags(game);
                }
            }
        } else {
            // One row past the last item stands for wearing nothing: with three items the cursor
            // runs 0..3, and row 3 removes.
            const int none_row = static_cast<int>(lists[at(row)].size());
            if (pressed(game, input::kControlMenu)) {
                // The rest of this branch still runs in the same tick, which is why the lines
                // below test choosing again. Without that, the preview just cleared would be
                // filled once more and stay in the stat column.
                choosing = false;
                preview.fill(0);
            }
            if (pressed(game, input::kControlUp)) list_cursor = std::max(list_cursor - 1, 0);
            if (pressed(game, input::kControlDown))
                list_cursor = std::min(list_cursor + 1, none_row);
            // Scrolls no further than needed to keep the cursor among the 18 visible rows: with
            // the cursor on 18 and top at 0, the lower bound is 1, so top becomes 1.
            list_top = std::clamp(list_top, list_cursor - kListRows + 1, list_cursor);
            const int item_id = list_cursor < none_row
                                    ? inventory::slot_item_id(inventory::entry(
                                          game.inventory, lists[at(row)][at(list_cursor)]))
                                    : 0;
            if (choosing) preview = equip_preview(game, slot, row, item_id);
            if (choosing && pressed(game, input::kControlUse)) {
                if (item_id == 0) {
                    inventory::unequip(game, slot, row, default_weapon(game, slot), true);
                } else {
                    inventory::replace_equipment(game, slot, row, item_id,
                                                 default_weapon(game, slot));
                }
                choosing = false;
                rebuild();
                inventory::update_item_tags(game);
            }
        }

        display::copy_page(video, game.platform, back, video.draw_page);
        const std::string& name = game.party.hero_names[at(slot)];
        text_at(game, name, display::center_text_x(name, 84), 12, 15);
        const auto& stats = game.party.hero_stats[at(slot)];
        for (int k = 0; k < party::kStatCount; ++k) {
            const int d = preview[at(k)];
            text_at(game, captions.stats[at(k)], 20, 10 * k + 42, 7);
            const std::string value = std::to_string(std::int64_t{stats[kMaximum][at(k)]} + d);
            // Right-aligned at x 148 with 8 pixels a character, so "125" starts at 124. A fall is
            // drawn in colour 8, and a rise blinks between 14 and 15.
            text_at(game, value, 148 - 8 * static_cast<int>(value.size()), 10 * k + 42,
                    d < 0   ? 8
                    : d > 0 ? 14 + parity(game)
                            : 7);
        }
        if (!choosing) {
            for (int r = 0; r < kRows; ++r) {
                // The range test comes first because closed indexes lists, which has no entry for
                // the two command rows.
                const bool no_way = r < kEquipPlacesShown && closed(r);
                std::string text =
                    r < kEquipPlacesShown
                        ? fitted(item_name_of(game, game.party.equipment[at(slot)][at(r)]), 8)
                        : captions.rows[at(r)];
                if (r == row) {
                    text_at(game, text, 204, 9 * r + 45, 14 + parity(game),
                            no_way ? 2 : parity(game) + 1);
                } else {
                    text_at(game, text, 204, 9 * r + 45, 7, no_way ? 18 : 1);
                }
            }
            if (row < kEquipPlacesShown) {
                const std::string& place = captions.rows[at(row)];
                display::draw_box(video, 236, 20, 8 * static_cast<int>(place.size()) + 16, 20, 4,
                                  video.draw_page);
                text_at(game, place, display::center_text_x(place, 236), 16, 15);
            }
        } else {
            display::draw_box(video, 236, 100, 96, 152, 4, video.draw_page);
            const auto& list = lists[at(row)];
            const int none_row = static_cast<int>(list.size());
            for (int r = list_top; r <= none_row && r < list_top + kListRows; ++r) {
                std::string text;
                if (r < none_row) {
                    text = inventory::entry_name(game.inventory, list[at(r)]);
                } else if (row == inventory::kWeaponPlace) {
                    // Taking off a weapon puts the default one back, so the last row of this list
                    // bears its name.
                    text = fitted(item_name_of(game, default_weapon(game, slot)), 11);
                } else {
                    text = captions.nothing;
                }
                const int y = 8 * (r - list_top) + 28;
                if (r == list_cursor) {
                    text_at(game, text, 192, y, 14 + parity(game), 2);
                } else {
                    text_at(game, text, 192, y, 7);
                }
            }
        }
        end_screen_tick(game);
    }
    clear_use_and_menu(game);
}

}  // namespace vellum::menu
