/*
 * Runs the item screen: browsing, moving, sorting, discarding and using what the bag holds. One
 * press of Use picks a slot up; a second press on another slot swaps the two, and on the same slot
 * uses the item. An item with an attack or a spell switches ItemMenu to choosing a hero, while a
 * negative use ends the menu and hands a code to the caller. Each tick handles the input of one
 * mode, then rebuilds the info line and draws, so the picture shows what the input has just
 * changed. The marks have to move with their items throughout.
 */
#include "menu/item_menu.h"

#include <algorithm>
#include <string>

#include "data/attacks.h"
#include "display/boxes.h"
#include "display/map_layer.h"
#include "display/pages.h"
#include "display/text.h"
#include "game/game.h"
#include "input/controls.h"
#include "input/keys.h"
#include "inventory/inventory.h"
#include "inventory/item_use.h"
#include "menu/screen.h"
#include "party/party.h"
#include "party/spells.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"

namespace vellum::menu {
namespace {

using inventory::ItemMarks;
using inventory::kFirstEntry;
// One below the first entry, so it can equal no cursor position. Anything else in picked is a slot
// from 0 up, because the commands act at once and are not picked.
constexpr int kNothingPicked = kFirstEntry - 1;
constexpr int kShownEntries = 63;
constexpr int kLastCursor = 197;  // slots 198 and 199 are never shown
constexpr int kColumns = 3;

int item_id(const game::Game& game, int slot) {
    return inventory::slot_item_id(inventory::entry(game.inventory, slot));
}

// The commands are entries too, so a negative slot is ruled out whatever its value decodes to.
bool holds_item(const game::Game& game, int slot) {
    const std::int32_t value = inventory::entry(game.inventory, slot);
    return slot >= 0 && inventory::slot_item_id(value) != 0 && inventory::slot_count(value) > 0;
}

int sprite_of_slot(const game::Game& game, int slot) {
    for (int w = 0; w < walkabout::kWalkers; ++w) {
        if (walkabout::walker_slot(game, w) == slot) return w;
    }
    return -1;
}

struct ItemMenu {
    explicit ItemMenu(game::Game& g) : game(g) {}
    game::Game& game;
    // Built from game, which therefore has to be declared above it: members are initialised in
    // order of declaration.
    inventory::MarkTable marks = inventory::build_marks(game);
    int cursor = kFirstEntry;
    int top = kFirstEntry;
    int picked = kNothingPicked;
    std::string info;
    int walk = 0;

    // Hero-target mode.
    bool targeting = false;
    int used_slot = -1;
    int hero = 0;
    bool all = false;
    int all_count = 0;
    int target_setting = 0;

    ItemMarks& marks_at(int e) { return inventory::marks_of(marks, e); }

    data::WordBuffer item_record(int slot) {
        return inventory::load_item_record(game, item_id(game, slot) - 1);
    }

    // While a hero is being chosen, the line names the item in use. With an item picked up and the
    // cursor on -1, it tells whether a press there will discard it. Otherwise it describes the
    // item under the cursor, and stays empty on commands and empty slots.
    void rebuild_info() {
        if (targeting) {
            info = inventory::item_name(game, item_id(game, used_slot) - 1);
            return;
        }
        info.clear();
        if (picked >= 0 && cursor == -1 && holds_item(game, picked)) {
            const std::string name = inventory::entry_name(game.inventory, picked);
            info = marks_at(picked).permanent ? caption(game, 42, "Cannot", 10) + " " + name + "!"
                                              : caption(game, 41, "Discard", 10) + " " + name;
        } else if (holds_item(game, cursor)) {
            const data::WordBuffer record = item_record(cursor);
            info = party::character_text(record, inventory::kItemDescriptionLength,
                                         data::kItemDescriptionMax);
        }
    }

    bool valid(int slot) { return inventory::valid_target(game, marks_at(used_slot), slot); }

    void start_targeting(int slot, int first_hero, int setting) {
        targeting = true;
        used_slot = slot;
        hero = first_hero;
        all = false;
        all_count = 0;
        target_setting = setting;
    }

    // True when the menu closes with the code.
    bool use_item(int slot, int& code) {
        // Teaching a spell comes first and goes to a single hero. Otherwise a positive use is an
        // attack number counted from 1 and opens the hero choice, a negative one closes the menu
        // with its sign removed (-12 gives code 12), and 0 does nothing.
        const data::WordBuffer item = item_record(slot);
        if (item[inventory::kItemTeachesSpell] > 0) {
            // The first living active hero; failing that, the first hero at all, so that a
            // party of the fallen still sees a cursor somewhere.
            int first = -1;
            for (int s = 0; s < party::kActiveSlots && first < 0; ++s) {
                const auto& p = game.party;
                if (p.hero_ids[static_cast<std::size_t>(s)] != 0 &&
                    p.hero_stats[static_cast<std::size_t>(s)][party::kCurrent][party::kStatHp] > 0)
                    first = s;
            }
            for (int s = 0; s < party::kActiveSlots && first < 0; ++s) {
                if (game.party.hero_ids[static_cast<std::size_t>(s)] != 0) first = s;
            }
            start_targeting(slot, std::max(first, 0), data::kTargetOne);
            return false;
        }
        const std::int32_t use = item[inventory::kItemUse];
        if (use > 0) {
            data::WordBuffer attack(data::kAttackWords, 0);
            data::load_attack_record(game.game_prefix, use - 1, attack);
            if (attack[data::kAttackTargetClass] == 0) return false;
            start_targeting(slot, 0, attack[data::kAttackTargetSetting]);
            return false;
        }
        if (use < 0) {
            // Taken now because the menu is about to close; the marks go with it, so they need no
            // update here.
            if (item[inventory::kItemConsumption] == 1) inventory::use_up_slot(game, slot);
            code = -use;
            return true;
        }
        return false;
    }

    // True when the menu closes with the code.
    bool input_outside(int& code) {
        // Menu first lets go of a picked slot, and closes the screen only when nothing is held.
        if (pressed(game, input::kControlMenu)) {
            if (picked == kNothingPicked) {
                code = 0;
                return true;
            }
            picked = kNothingPicked;
        }
        if (pressed(game, input::kControlUse)) {
            if (cursor == -3) {
                code = 0;
                return true;
            }
            if (cursor == -2) {
                inventory::autosort(game, marks);
            } else if (cursor == -1) {
                if (picked >= 0 && !marks_at(picked).permanent) {
                    // The slot's name is kept apart from its value, so it has to be rebuilt after
                    // clearing. The usable mark goes as well, or the empty slot would still be
                    // drawn as usable.
                    inventory::entry(game.inventory, picked) = 0;
                    inventory::rebuild_name(game, picked);
                    marks_at(picked).usable = false;
                    picked = kNothingPicked;
                }
            } else if (picked == kNothingPicked) {
                picked = cursor;
            } else if (picked != cursor) {
                inventory::swap_entries(game, marks, picked, cursor);
                picked = kNothingPicked;
            } else {
                // Let go before using, so that nothing is held when the player comes back from
                // choosing a hero.
                picked = kNothingPicked;
                if (marks_at(cursor).usable && holds_item(game, cursor) && use_item(cursor, code))
                    return true;
            }
        }
        if (pressed(game, input::kControlUp) && cursor >= 0) {
            cursor -= kColumns;
            if (cursor < top) top -= kColumns;
        }
        // The last move down is from 194 to 197. The view scrolls by one row when the cursor
        // leaves it: with top at -3 it shows -3..59, so moving from 57 to 60 makes top 0.
        if (pressed(game, input::kControlDown) && cursor < kLastCursor - 2) {
            cursor += kColumns;
            if (cursor >= top + kShownEntries) top += kColumns;
        }
        // Left and right wrap within the row: from -3, column 0, left adds 2 and lands on -1, and
        // right from there goes back to -3.
        const int column = (cursor - kFirstEntry) % kColumns;
        if (pressed(game, input::kControlLeft)) cursor += column == 0 ? kColumns - 1 : -1;
        if (pressed(game, input::kControlRight))
            cursor += column == kColumns - 1 ? 1 - kColumns : 1;
        return false;
    }

    // Passes over slots the item may not target. The last try is the current slot, so with no
    // other valid hero the cursor stays.
    void step_hero(int step) {
        int slot = hero;
        for (int tries = 0; tries < party::kActiveSlots; ++tries) {
            slot = (slot + step + party::kActiveSlots) % party::kActiveSlots;
            if (valid(slot)) {
                hero = slot;
                return;
            }
        }
    }

    // Draws on the page already shown and waits for a key, so the menu loop stands still until
    // then. A long text is kept on the page twice over: the box width is capped, and the text
    // starts no further left than 0.
    void show_learned(const data::WordBuffer& item) {
        auto& video = game.display.video;
        data::WordBuffer spell(data::kAttackWords, 0);
        data::load_attack_record(game.game_prefix, item[inventory::kItemTeachesSpell] - 1, spell);
        const std::string text = game.party.hero_names[static_cast<std::size_t>(hero)] + " " +
                                 caption(game, 124, "learned", 10) + " " + data::attack_name(spell);
        const int width = std::min(8 * static_cast<int>(text.size()) + 16, display::kPageWidth);
        display::draw_box(video, 160, 100, width, 24, 1, video.show_page);
        display::draw_outlined_text(video, game.display.text, text,
                                    std::max(display::center_text_x(text, 160), 0), 95, 15,
                                    video.show_page);
        display::present_page(video, game.platform, video.show_page);
        wait_for_new_key(game);
    }

    void input_targeting() {
        if (pressed(game, input::kControlMenu)) {
            targeting = false;
            return;
        }
        if (!all) {
            if (pressed(game, input::kControlUp)) step_hero(-1);
            if (pressed(game, input::kControlDown)) step_hero(1);
        }
        if (target_setting == data::kTargetOneOrAll &&
            (pressed(game, input::kControlLeft) || pressed(game, input::kControlRight))) {
            if (all) {
                all = false;
            } else {
                // Counts the heroes the attack will be shared among. With no valid hero, all stays
                // false, so a count of 0, which means a single target, is not passed for an attack
                // on all.
                all_count = 0;
                for (int s = 0; s < party::kActiveSlots; ++s) all_count += valid(s) ? 1 : 0;
                all = all_count > 0;
            }
        }
        if (!pressed(game, input::kControlUse)) return;
        const data::WordBuffer item = item_record(used_slot);
        bool done = false;
        // done records that something took effect, and only then is the item used up. An item may
        // teach a spell and carry an attack, and one press then tries both.
        if (item[inventory::kItemTeachesSpell] > 0 &&
            party::learn_spell(game, hero, item[inventory::kItemTeachesSpell], 0)) {
            show_learned(item);
            done = true;
        }
        const std::int32_t use = item[inventory::kItemUse];
        if (use > 0) {
            data::WordBuffer attack(data::kAttackWords, 0);
            data::load_attack(game.working_directory, game.game_prefix, use - 1, attack);
            if (all) {
                for (int s = 0; s < party::kActiveSlots; ++s) {
                    if (!valid(s)) continue;
                    inventory::apply_attack_outside_battle(game, -1, s, attack, all_count);
                    done = true;
                }
            } else if (valid(hero)) {
                inventory::apply_attack_outside_battle(game, -1, hero, attack, 0);
                done = true;
            }
        }
        // While items remain in the slot, the hero choice stays open for another use. When
        // use_up_slot returns true, the mark is cleared and the list comes back, because the
        // targeting code loads the record of used_slot on each press.
        if (done && item[inventory::kItemConsumption] == 1 &&
            inventory::use_up_slot(game, used_slot)) {
            marks_at(used_slot).usable = false;
            targeting = false;
            info.clear();
        }
    }

    void draw_entries() {
        auto& d = game.display;
        const int parity = game.walkabout.tick_parity ? 1 : 0;
        // top goes no higher than 135, where the last of the 63 entries is 197, so 198 and 199
        // stay out of view.
        for (int e = top; e < std::min(top + kShownEntries, inventory::kSlots); ++e) {
            const ItemMarks& m = marks_at(e);
            int fg = m.permanent ? 6 : (m.usable ? 7 : 8);
            int bg = 0;
            if (e == cursor) {
                fg = m.permanent ? 14 : (m.usable ? 15 : 7);
                bg = 2;
            }
            // Tested after the cursor so that a picked entry's colours win; its background
            // alternates between 1 and 2.
            if (e == picked) {
                fg = e == cursor ? 14 + parity : 7;
                bg = parity + 1;
            }
            display::set_text_colour(d.text, fg, bg);
            display::draw_text(d.video, d.text, inventory::entry_name(game.inventory, e),
                               20 + 96 * ((e - kFirstEntry) % kColumns),
                               12 + 8 * ((e - top) / kColumns), d.video.draw_page);
        }
    }

    void draw_targets() {
        auto& d = game.display;
        auto& video = d.video;
        const int parity = game.walkabout.tick_parity ? 1 : 0;
        display::draw_box(video, 160, 47, 160, 88, 2, video.draw_page);
        // The highlight goes down before the sprites and hit points, which it would otherwise
        // cover. It is one row of 20 pixels, or all four rows blinking between colours 2 and 0.
        if (all) {
            display::fill_rect(video, 84, 8, 152, 80, 2 * parity, video.draw_page);
        } else {
            display::fill_rect(video, 84, 20 * hero + 8, 152, 20, 2, video.draw_page);
        }
        for (int s = 0; s < party::kActiveSlots; ++s) {
            const int sprite = sprite_of_slot(game, s);
            if (sprite < 0) continue;
            walkabout::draw_walkabout_sprite(game, sprite, walkabout::kSouth, s == hero ? walk : 0,
                                             89, 20 * s + 8);
            const auto& stats = game.party.hero_stats[static_cast<std::size_t>(s)];
            const std::string hp = plain_number(stats[party::kCurrent][party::kStatHp]) + "/" +
                                   plain_number(stats[party::kMaximum][party::kStatHp]);
            display::set_text_colour(d.text, s == hero ? 14 + parity : 7, 0);
            display::draw_text(video, d.text, hp, 119, 20 * s + 16, video.draw_page);
        }
    }

    void draw() {
        auto& d = game.display;
        auto& video = d.video;
        display::copy_page(video, game.platform, display::kTileSetPage, video.draw_page);
        draw_entries();
        display::draw_box_translucent(video, 160, 180, 312, 20, 4, video.draw_page);
        display::set_text_colour(d.text, 15, 0);
        display::draw_text(video, d.text, info, display::center_text_x(info, 160), 175,
                           video.draw_page);
        if (targeting) draw_targets();
    }
};

}  // namespace

int item_menu(game::Game& game) {
    auto& video = game.display.video;
    const BorrowedPage borrowed(game);
    display::copy_page(video, game.platform, video.draw_page, display::kTileSetPage);
    display::draw_box(video, 160, 92, 304, 176, 1, display::kTileSetPage);

    ItemMenu menu(game);
    menu.rebuild_info();
    int code = 0;
    for (;;) {
        begin_screen_tick(game);
        game.walkabout.tick_parity = !game.walkabout.tick_parity;
        menu.walk = (menu.walk + 1) % 4;
        // Only one mode reads the input in a tick, so the press that opens the hero choice is not
        // also taken in that tick as confirming a hero.
        if (menu.targeting) {
            menu.input_targeting();
        } else if (menu.input_outside(code)) {
            break;
        }
        menu.rebuild_info();
        menu.draw();
        end_screen_tick(game);
    }
    clear_use_and_menu(game);
    return code;
}

}  // namespace vellum::menu
