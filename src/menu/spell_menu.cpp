/*
 * Runs the spell screen as a three-step state machine held in one SpellMenu: pick a list, pick a
 * spell, pick whom it reaches. spell_menu borrows page 3, paints the fixed frame there once, and
 * then on each tick passes the controls to the handler of the current mode and redraws everything
 * over a copy of that page. The lists must be built before the spells, because the spells are read
 * from the list under the cursor. A cast takes its price from the party's own MP or level charges,
 * so the spells are built again after it to keep costs and colours true.
 */
#include "menu/spell_menu.h"

#include <algorithm>
#include <cstdint>

#include "battle/attacks.h"
#include "data/attack_format.h"
#include "data/attacks.h"
#include "data/bits.h"
#include "data/hero_format.h"
#include "data/numbers.h"
#include "display/boxes.h"
#include "display/map_layer.h"
#include "display/pages.h"
#include "display/text.h"
#include "game/game.h"
#include "input/controls.h"
#include "inventory/item_use.h"
#include "menu/screen.h"
#include "party/party.h"
#include "party/spells.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"

namespace vellum::menu {
namespace {

// Exit is added after this limit is applied, so menu.lists can hold seven entries.
constexpr int kMostLists = 6;
constexpr int kNameWidth = 10;
// The grid's width also decides which level charge pays for a spell (see level_mp), so it is more
// than a matter of layout.
constexpr int kColumns = 3;
constexpr int kKindMp = 0;
constexpr int kKindLevelMp = 1;

// Text already longer than the width is kept whole, not cut.
std::string padded(std::string text, std::size_t width = kNameWidth) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

// The slot is not checked here: callers pass one they have tested, or a loop index below
// kActiveSlots.
party::StatRows& stats_of(game::Game& game, int slot) {
    return game.party.hero_stats[static_cast<std::size_t>(slot)];
}
const party::StatRows& stats_of(const game::Game& game, int slot) {
    return game.party.hero_stats[static_cast<std::size_t>(slot)];
}

// The range is tested before the array is read, so any number may be passed. Hero ids are stored
// one higher than the definition's number, which leaves 0 for an empty slot.
bool occupied_active(const game::Game& game, int slot) {
    return slot >= 0 && slot < party::kActiveSlots &&
           game.party.hero_ids[static_cast<std::size_t>(slot)] > 0;
}

// Null stands for the Exit entry as well as for a cursor outside the lists. The pointer leads into
// menu.lists, so it must not be kept across build_spell_lists.
const SpellListEntry* current_list(const SpellMenu& menu) {
    if (menu.list_cursor < 0 || menu.list_cursor >= static_cast<int>(menu.lists.size()))
        return nullptr;
    const SpellListEntry& entry = menu.lists[static_cast<std::size_t>(menu.list_cursor)];
    return entry.list >= 0 ? &entry : nullptr;
}

// The price depends on the caster's current focus as well as on the attack. build_spells and cast
// both ask here, so the price shown and the price taken follow one rule.
std::int64_t mp_cost(const game::Game& game, int slot, data::ConstWordSpan attack) {
    return battle::spend_focus_cost(attack[data::kAttackMpCost],
                                    stats_of(game, slot)[party::kCurrent][party::kStatFocus]);
}

// The three spells of a row share one charge: entries 0 to 2 draw on charge 0, entry 7 on charge 2
// and entry 23 on charge 7. A reference is returned so that cast can lower the charge in place.
std::int32_t& level_mp(game::Game& game, int slot, int entry) {
    return game.party
        .level_mp[static_cast<std::size_t>(slot)][static_cast<std::size_t>(entry / kColumns)];
}

void rebuild(game::Game& game, SpellMenu& menu) {
    build_spell_lists(game, menu);
    build_spells(game, menu);
}

// Searches walker_slot backwards; -1 means that no walker stands for the slot.
int sprite_of_slot(const game::Game& game, int slot) {
    for (int w = 0; w < walkabout::kWalkers; ++w) {
        if (walkabout::walker_slot(game, w) == slot) return w;
    }
    return -1;
}

// Adding kActiveSlots before the remainder keeps the slot from going negative: with four slots, a
// step of -1 from slot 0 gives (0 - 1 + 4) % 4 = 3. The last try comes back to the starting slot,
// so a lone hero finds itself.
void step_hero(game::Game& game, SpellMenu& menu, int step) {
    int slot = menu.slot;
    for (int tries = 0; tries < party::kActiveSlots; ++tries) {
        slot = (slot + step + party::kActiveSlots) % party::kActiveSlots;
        if (occupied_active(game, slot)) {
            menu.slot = slot;
            rebuild(game, menu);
            return;
        }
    }
}

// Goes round like step_hero but stops only on heroes the spell can reach. When there are none the
// target stays where it was, and cast then refuses it.
void step_target(const game::Game& game, SpellMenu& menu, int step) {
    const SpellEntry& spell = menu.spells[static_cast<std::size_t>(menu.spell_cursor)];
    int slot = menu.target;
    for (int tries = 0; tries < party::kActiveSlots; ++tries) {
        slot = (slot + step + party::kActiveSlots) % party::kActiveSlots;
        if (valid_spell_target(game, spell, slot)) {
            menu.target = slot;
            return;
        }
    }
}

int count_valid(const game::Game& game, const SpellEntry& spell) {
    int n = 0;
    for (int s = 0; s < party::kActiveSlots; ++s) n += valid_spell_target(game, spell, s) ? 1 : 0;
    return n;
}

// The spell cursor must be on a real entry: kSpellCancel lies one past the end of the array.
void select_all(const game::Game& game, SpellMenu& menu) {
    menu.all_count = count_valid(game, menu.spells[static_cast<std::size_t>(menu.spell_cursor)]);
    menu.all = true;
}

// The cost is paid only once the spell has somewhere to go: a cursor on a hero it cannot reach,
// or "all" with nobody left to reach, casts nothing and costs nothing.
void cast(game::Game& game, SpellMenu& menu) {
    const SpellListEntry* list = current_list(menu);
    const SpellEntry& spell = menu.spells[static_cast<std::size_t>(menu.spell_cursor)];
    if (list == nullptr || spell.attack < 0) return;
    // Counted once, ahead of the loop that applies the attack, so each hero reached is handed the
    // same number.
    const int targets = menu.all ? count_valid(game, spell) : 0;
    if (menu.all ? targets == 0 : !valid_spell_target(game, spell, menu.target)) return;

    data::WordBuffer attack(data::kAttackWords, 0);
    data::load_attack(game.working_directory, game.game_prefix, spell.attack, attack);
    const int caster = menu.slot;
    if (list->kind == kKindMp) {
        auto& stats = stats_of(game, caster);
        const std::int64_t cost = mp_cost(game, caster, attack);
        const std::int64_t mp = stats[party::kCurrent][party::kStatMp];
        // The price is tested again because the targets mode stays open after a cast. With 7 MP
        // and a cost of 4, the first cast leaves 3; the next press of Use finds 3 < 4 and goes
        // back to the spells.
        if (mp < cost) {
            menu.mode = SpellMode::spells;
            return;
        }
        // The result is also held to the maximum, so a current MP above it is cut down: 60 of 50
        // with a cost of 5 leaves 50, not 55.
        stats[party::kCurrent][party::kStatMp] = static_cast<std::int32_t>(std::min<std::int64_t>(
            std::max<std::int64_t>(mp - cost, 0), stats[party::kMaximum][party::kStatMp]));
    } else {
        std::int32_t& charge = level_mp(game, caster, menu.spell_cursor);
        // Tested before the decrement, so a charge never drops below zero here.
        if (charge <= 0) {
            menu.mode = SpellMode::spells;
            return;
        }
        --charge;
    }
    if (menu.all) {
        for (int s = 0; s < party::kActiveSlots; ++s) {
            // Empty slots, and heroes whose HP the spell does not allow, are passed over; they
            // were not in the count either.
            if (valid_spell_target(game, spell, s))
                inventory::apply_attack_outside_battle(game, caster, s, attack, targets);
        }
    } else {
        // A single target is passed with a count of 0, while "all" passes its real count even when
        // that is 1.
        inventory::apply_attack_outside_battle(game, caster, menu.target, attack, 0);
    }
    // Costs and castability are worked out again from what is left. The mode is not changed, so
    // another press of Use casts once more.
    build_spells(game, menu);
}

// Left and right change the hero and rebuild everything; up and down change only the list, so the
// spells alone are rebuilt. The list cursor stops at both ends and does not wrap.
void lists_input(game::Game& game, SpellMenu& menu) {
    if (pressed(game, input::kControlLeft)) step_hero(game, menu, -1);
    if (pressed(game, input::kControlRight)) step_hero(game, menu, 1);
    // Taken after the hero steps above, since another hero may have fewer lists.
    const int last = static_cast<int>(menu.lists.size()) - 1;
    if (pressed(game, input::kControlUp) && menu.list_cursor > 0) {
        --menu.list_cursor;
        build_spells(game, menu);
    }
    if (pressed(game, input::kControlDown) && menu.list_cursor < last) {
        ++menu.list_cursor;
        build_spells(game, menu);
    }
    if (pressed(game, input::kControlMenu)) {
        menu.closed = true;
    } else if (pressed(game, input::kControlUse)) {
        // Null here is the Exit entry, so Use on it leaves the screen just as the menu key does.
        if (current_list(menu) == nullptr) {
            menu.closed = true;
        } else {
            menu.mode = SpellMode::spells;
            menu.spell_cursor = 0;
        }
    }
}

void spells_input(game::Game& game, SpellMenu& menu) {
    if (pressed(game, input::kControlMenu)) {
        menu.mode = SpellMode::lists;
        return;
    }
    int& c = menu.spell_cursor;
    // "(CANCEL)" acts as one more row below the grid: up from the top row lands on it, and down
    // from it returns to entry 0. From the bottom row the min catches the step, as 22 + 3 = 25
    // becomes 24.
    if (pressed(game, input::kControlUp)) c = c < kColumns ? kSpellCancel : c - kColumns;
    if (pressed(game, input::kControlDown))
        c = c == kSpellCancel ? 0 : std::min(c + kColumns, kSpellCancel);
    if (pressed(game, input::kControlLeft)) {
        // Wraps within the row: entry 3 goes to 5. On "(CANCEL)" the sum 24 + 2 is held to 24, so
        // the cursor stays there.
        c = c % kColumns == 0 ? std::min(c + kColumns - 1, kSpellCancel) : c - 1;
    }
    // Entry 5 wraps back to 3. Without the limit, "(CANCEL)" would step to 25, which is neither a
    // spell nor the cancel entry.
    if (pressed(game, input::kControlRight) && c < kSpellCancel)
        c = c % kColumns == kColumns - 1 ? c - (kColumns - 1) : c + 1;
    if (!pressed(game, input::kControlUse)) return;
    if (c == kSpellCancel) {
        menu.mode = SpellMode::lists;
        return;
    }
    const SpellEntry& spell = menu.spells[static_cast<std::size_t>(c)];
    // A class of 0 covers empty places, spells not meant for use outside battle, those the hero
    // cannot pay for, and a caster with no HP.
    if (spell.target_class < 1) return;
    menu.mode = SpellMode::targets;
    // The cursor starts on the caster even when the spell cannot reach it; cast makes that test.
    menu.target = menu.slot;
    menu.all = false;
    menu.all_count = 0;
    // A spell that must hit everyone starts with all selected, and targets_input offers the switch
    // to a single target only for kTargetOneOrAll.
    if (spell.target_setting == data::kTargetAll && spell.target_class != data::kTargetSelf)
        select_all(game, menu);
}

void targets_input(game::Game& game, SpellMenu& menu) {
    if (pressed(game, input::kControlMenu)) {
        menu.mode = SpellMode::spells;
        return;
    }
    const SpellEntry& spell = menu.spells[static_cast<std::size_t>(menu.spell_cursor)];
    const bool self = spell.target_class == data::kTargetSelf;
    // Up and down mean nothing while all are selected.
    if (!self && !menu.all) {
        if (pressed(game, input::kControlUp)) step_target(game, menu, -1);
        if (pressed(game, input::kControlDown)) step_target(game, menu, 1);
    }
    if (spell.target_setting == data::kTargetOneOrAll && !self &&
        (pressed(game, input::kControlLeft) || pressed(game, input::kControlRight))) {
        if (menu.all) {
            // menu.target was left alone while all were selected, so the cursor returns to the
            // hero it was on.
            menu.all = false;
        } else {
            select_all(game, menu);
        }
    }
    // Comes last, so a cast uses the selection as this tick's other keys left it.
    if (pressed(game, input::kControlUse)) cast(game, menu);
}

void text_in(game::Game& game, const std::string& text, int x, int y, int colour) {
    auto& d = game.display;
    display::set_text_colour(d.text, colour, 0);
    display::draw_text(d.video, d.text, text, x, y, d.video.draw_page);
}

// Paints on the tile set page itself, so it may run only while a BorrowedPage is keeping that
// page's contents.
void draw_static_frame(game::Game& game) {
    auto& video = game.display.video;
    const int page = display::kTileSetPage;
    display::draw_box_translucent(video, 160, 100, 304, 184, 1, page);
    display::draw_box(video, 206, 36, 200, 20, 2, page);
    display::draw_box(video, 60, 50, 82, 60, 2, page);
    display::draw_box(video, 160, 135, 280, 80, 2, page);
    display::fill_rect(video, 21, 164, 280, 1, 40, page);
}

// Each slot has a band 20 pixels high starting at y 8, so slot 2 begins at y 48; the bar for "all"
// covers the four bands with its 80.
void draw_targets(game::Game& game, const SpellMenu& menu, int parity, int walk) {
    auto& video = game.display.video;
    display::draw_box(video, 196, 47, 160, 88, 2, video.draw_page);
    if (menu.all) {
        display::fill_rect(video, 120, 8, 152, 80, 2, video.draw_page);
    } else {
        display::fill_rect(video, 120, 8 + 20 * menu.target, 152, 20, 2, video.draw_page);
    }
    for (int s = 0; s < party::kActiveSlots; ++s) {
        const int sprite = sprite_of_slot(game, s);
        if (sprite < 0) continue;
        // With all selected, the heroes the spell can reach are marked, not the whole party.
        // Marked heroes walk in place and their HP flickers between colours 14 and 15.
        const bool cursor =
            menu.all ? valid_spell_target(
                           game, menu.spells[static_cast<std::size_t>(menu.spell_cursor)], s)
                     : s == menu.target;
        walkabout::draw_walkabout_sprite(game, sprite, walkabout::kSouth, cursor ? walk : 0, 125,
                                         8 + 20 * s);
        const auto& stats = stats_of(game, s);
        text_in(game,
                plain_number(stats[party::kCurrent][party::kStatHp]) + "/" +
                    plain_number(stats[party::kMaximum][party::kStatHp]),
                155, 16 + 20 * s, cursor ? 14 + parity : 7);
    }
}

void draw(game::Game& game, const SpellMenu& menu, int walk) {
    auto& video = game.display.video;
    // The copy covers the whole previous frame, so nothing below has to erase old text or boxes.
    display::copy_page(video, game.platform, display::kTileSetPage, video.draw_page);
    const int parity = game.walkabout.tick_parity ? 1 : 0;
    const std::string& name = game.party.hero_names[static_cast<std::size_t>(menu.slot)];
    text_in(game, name, display::center_text_x(name, 206), 31, 15);
    for (int i = 0; i < static_cast<int>(menu.lists.size()); ++i) {
        int colour = 7;
        if (i == menu.list_cursor)
            colour = menu.mode == SpellMode::lists ? 14 + parity : 6 + parity;
        text_in(game, menu.lists[static_cast<std::size_t>(i)].name, 21, 25 + 10 * i, colour);
    }
    // A single entry can only be Exit.
    if (menu.lists.size() <= 1) {
        const std::string text = name + " " + caption(game, 133, "has no spells", 20);
        text_in(game, text, display::center_text_x(text, 160), 120, 15);
    } else {
        for (int e = 0; e < kSpellsShown; ++e) {
            const SpellEntry& spell = menu.spells[static_cast<std::size_t>(e)];
            int colour = spell.target_class >= 1 ? 7 : 8;
            if (menu.mode == SpellMode::spells && e == menu.spell_cursor) colour = 14 + parity;
            // Entry 7 is in column 1 of row 2, so it is drawn at x 24 + 88 = 112 and y 98 + 16 =
            // 114.
            text_in(game, spell.name, 24 + 88 * (e % kColumns), 98 + 8 * (e / kColumns), colour);
        }
    }
    const std::string cancel = caption(game, 51, "(CANCEL)", 10);
    const bool on_cancel = menu.mode == SpellMode::spells && menu.spell_cursor == kSpellCancel;
    text_in(game, cancel, 24, 166, on_cancel ? 14 + parity : 7);
    if (menu.mode == SpellMode::spells && menu.spell_cursor < kSpellCancel) {
        const std::string& cost = menu.spells[static_cast<std::size_t>(menu.spell_cursor)].cost;
        // Ends the cost at x 288, at 8 pixels a character: ten characters start at x 208.
        text_in(game, cost, 288 - 8 * static_cast<int>(cost.size()), 166, 10);
    }
    if (menu.mode == SpellMode::targets) draw_targets(game, menu, parity, walk);
}

}  // namespace

void build_spell_lists(game::Game& game, SpellMenu& menu) {
    menu.lists.clear();
    // An empty slot gets no entries at all, not even Exit; current_list then gives null, and Use
    // closes the screen.
    if (!occupied_active(game, menu.slot)) return;
    const auto slot = static_cast<std::size_t>(menu.slot);
    const data::WordBuffer hero =
        party::load_hero_definition(game, std::int64_t{game.party.hero_ids[slot]} - 1);
    for (const std::int32_t entry : game.party.battle_menu[slot]) {
        if (static_cast<int>(menu.lists.size()) >= kMostLists) break;
        // Values below -4 name lists a hero does not have (-10, the item list, among them).
        if (entry < -party::kSpellLists || entry > -1) continue;
        // Entries -1 to -4 stand for lists 0 to 3, so -3 is list 2.
        const int list = -entry - 1;
        const int kind = hero[static_cast<std::size_t>(data::kHeroListKindBase + list)];
        if (kind != kKindMp && kind != kKindLevelMp) continue;
        std::string name =
            party::character_text(hero, static_cast<std::size_t>(data::hero_list_name_word(list)),
                                  data::kHeroListNameChars);
        // A list without a name is left out, even when it holds spells.
        if (name.empty()) continue;
        menu.lists.push_back({list, kind, padded(std::move(name))});
    }
    // The list number -1 is what makes current_list answer null for this entry.
    menu.lists.push_back({-1, 0, padded(caption(game, 46, "Exit", 10))});
    menu.list_cursor = std::clamp(menu.list_cursor, 0, static_cast<int>(menu.lists.size()) - 1);
}

void build_spells(game::Game& game, SpellMenu& menu) {
    // Clears each place first, so those skipped below keep attack -1 and class 0 and can be
    // neither chosen nor cast.
    menu.spells = {};
    const SpellListEntry* list = current_list(menu);
    if (list == nullptr || !occupied_active(game, menu.slot)) return;
    const auto slot = static_cast<std::size_t>(menu.slot);
    const auto& stats = stats_of(game, menu.slot);
    for (int e = 0; e < kSpellsShown; ++e) {
        const std::int32_t id1 = game.party.spell_lists[slot][static_cast<std::size_t>(list->list)]
                                                       [static_cast<std::size_t>(e)];
        // Ids are stored one higher, so anything below 1 is an empty place. It is skipped, not
        // closed up, because a spell's position decides its row and so its level charge.
        if (id1 < 1) continue;
        SpellEntry& spell = menu.spells[static_cast<std::size_t>(e)];
        data::WordBuffer attack(data::kAttackRecordWords, 0);
        data::load_attack_record(game.game_prefix, id1 - 1, attack);
        spell.attack = id1 - 1;
        const int target_class = attack[data::kAttackTargetClass];
        // A spell that fails this test still gets its name and cost below; it is merely drawn in
        // grey and ignored by Use.
        if (data::read_bit(attack, data::kAttackBitsFirst, data::kBitOutsideBattle) != 0 &&
            target_class >= 1) {
            spell.target_class = target_class;
            spell.target_setting = attack[data::kAttackTargetSetting];
            spell.living_allowed = target_class != data::kTargetDeadAllies;
            spell.dead_allowed = target_class == data::kTargetAlliesWithDead ||
                                 target_class == data::kTargetDeadAllies;
        }
        const std::int64_t cost = mp_cost(game, menu.slot, attack);
        const std::int32_t mp = stats[party::kCurrent][party::kStatMp];
        const int row = e / kColumns;
        const bool affordable =
            list->kind == kKindMp ? mp >= cost : level_mp(game, menu.slot, e) > 0;
        // Only the class is cleared; who may be reached stays set. That lets a targets mode still
        // open after the last affordable cast get as far as the price test in cast.
        if (!affordable || stats[party::kCurrent][party::kStatHp] == 0) spell.target_class = 0;
        spell.name = padded(data::attack_name(attack));
        if (list->kind == kKindMp) {
            spell.cost = data::number_text(cost) + " " + caption(game, 1, "MP", 10) + " " +
                         plain_number(mp) + "/" +
                         plain_number(stats[party::kMaximum][party::kStatMp]);
        } else {
            // Levels count from one: entry 7 lies in row 2 and is shown as level 3.
            spell.cost = caption(game, 43, "Level", 10) + data::number_text(row + 1) + ":  " +
                         data::number_text(level_mp(game, menu.slot, e));
        }
    }
}

bool valid_spell_target(const game::Game& game, const SpellEntry& spell, int slot) {
    if (!occupied_active(game, slot)) return false;
    const std::int32_t hp = stats_of(game, slot)[party::kCurrent][party::kStatHp];
    // A hero at 0 HP needs dead_allowed and one above 0 needs living_allowed. A blank entry allows
    // neither.
    return (hp != 0 || spell.dead_allowed) && (hp <= 0 || spell.living_allowed);
}

// One handler runs per tick even if it changes the mode, so a single press of Use cannot choose a
// list and a spell at once.
void spell_menu_input(game::Game& game, SpellMenu& menu) {
    switch (menu.mode) {
        case SpellMode::lists:
            lists_input(game, menu);
            break;
        case SpellMode::spells:
            spells_input(game, menu);
            break;
        case SpellMode::targets:
            targets_input(game, menu);
            break;
    }
}

void spell_menu(game::Game& game, int slot) {
    if (!occupied_active(game, slot)) return;
    auto& video = game.display.video;
    // Must come before the copy below overwrites page 3; its destructor puts the page back on
    // return.
    const BorrowedPage borrowed(game);
    display::copy_page(video, game.platform, video.draw_page, display::kTileSetPage);
    draw_static_frame(game);

    SpellMenu menu;
    menu.slot = slot;
    rebuild(game, menu);
    int walk = 0;
    while (!menu.closed) {
        begin_screen_tick(game);
        // draw takes its flicker from this flag, so it is flipped once per tick.
        game.walkabout.tick_parity = !game.walkabout.tick_parity;
        walk = (walk + 1) % 4;
        spell_menu_input(game, menu);
        // Leaves at once, without drawing or showing another frame of the closed menu.
        if (menu.closed) break;
        draw(game, menu, walk);
        end_screen_tick(game);
    }
    // Keeps the press that closed this screen from being taken again by the caller's.
    clear_use_and_menu(game);
}

}  // namespace vellum::menu
