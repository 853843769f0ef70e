/*
 * Shows one active hero at a time on three pages: stats, elemental effects, and a last page that
 * goes straight into renaming when the hero's bits allow it. status_screen owns the loop: it keeps
 * the backdrop on the borrowed page 3, reads the controls, and has Screen draw the chosen page
 * over a fresh copy. The bits of the hero and its equipment are merged in one place, which serves
 * both the elemental lines and the permission to rename. Those lines are kept between ticks and
 * built again only when the hero changes.
 */
#include "menu/status_screen.h"

#include <algorithm>

#include "data/bits.h"
#include "data/hero_format.h"
#include "data/item_format.h"
#include "data/numbers.h"
#include "display/boxes.h"
#include "display/map_layer.h"
#include "display/pages.h"
#include "display/text.h"
#include "game/game.h"
#include "input/controls.h"
#include "inventory/inventory.h"
#include "menu/naming.h"
#include "menu/screen.h"
#include "party/party.h"

namespace vellum::menu {
namespace {

constexpr int kPages = 3;
// Three groups of eight elements give at most 24 lines, so this limit does not cut the list short.
constexpr int kMostElementLines = 26;
constexpr int kShownElementLines = 11;
constexpr int kElements = 8;
// The eight element names take entries 17 to 24.
constexpr int kElementNameBase = 17;
constexpr int kGoldName = 32;
// Which entry of the text table names stat k.
constexpr int kStatNameEntry[party::kStatCount] = {0, 1, 2, 3, 5, 6, 29, 30, 8, 7, 31, 4};

using party::kCurrent;
using party::kMaximum;

// What a game without a text table calls things; a table replaces them entry by entry.
std::array<std::string, 33> default_names() {
    // Entries 9 to 16 and 25 to 28 get no default and stay empty unless the table fills them.
    std::array<std::string, 33> names;
    const char* stats[] = {"HP",      "MP",    "Attack",  "Accuracy", "Hits",
                           "Defense", "Dodge", "Counter", "Speed"};
    for (std::size_t i = 0; i < std::size(stats); ++i) names[i] = stats[i];
    for (int e = 0; e < kElements; ++e) {
        names[static_cast<std::size_t>(kElementNameBase + e)] = "Element " + std::to_string(e);
    }
    names[29] = "Magic";
    names[30] = "Will";
    names[31] = "Focus";
    names[kGoldName] = "Gold";
    return names;
}

// Takes any nonzero id as a hero, negative ones included, so code that loads the definition must
// check for an id below 1 itself, as list_kinds does.
bool valid_active(const game::Game& game, int slot) {
    return slot >= 0 && slot < party::kActiveSlots &&
           game.party.hero_ids[static_cast<std::size_t>(slot)] != 0;
}

// Wraps both ways: with four slots, a step of 1 from slot 3 gives (3 + 1 + 4) % 4 = 0. When no
// other slot is occupied the starting slot comes back, so the caller sees no change.
int next_occupied(const game::Game& game, int from, int step) {
    int slot = from;
    for (int tries = 0; tries < party::kActiveSlots; ++tries) {
        slot = (slot + step + party::kActiveSlots) % party::kActiveSlots;
        if (valid_active(game, slot)) return slot;
    }
    return from;
}

// Both may be set, since a hero can have lists of each kind; draw_stats then shows both blocks.
struct ListKinds {
    bool mp = false;     // a list paid for with MP
    bool level = false;  // a list paid for with level charges
};

ListKinds list_kinds(game::Game& game, int slot) {
    ListKinds kinds;
    const std::int32_t id1 = game.party.hero_ids[static_cast<std::size_t>(slot)];
    // A damaged save may leave a slot with a number no definition has.
    if (id1 < 1) return kinds;
    const data::WordBuffer hero = party::load_hero_definition(game, std::int64_t{id1} - 1);
    for (const std::int32_t entry : game.party.battle_menu[static_cast<std::size_t>(slot)]) {
        // Only -1 to -4 name spell lists, -2 being list 1; other battle menu entries have no
        // bearing on MP.
        if (entry > -1 || entry < -data::kHeroSpellLists) continue;
        const int list = -entry - 1;
        if (hero[data::hero_list_name_word(list)] <= 0) continue;
        const std::int32_t kind = hero[data::kHeroListKindBase + list];
        if (kind == 0) kinds.mp = true;
        if (kind == 1) kinds.level = true;
    }
    return kinds;
}

// The three captions start empty and must be filled in before draw_header is called. slot changes
// while the screen is open, so drawing looks the hero up afresh each time.
struct Screen {
    Screen(game::Game& g, int s) : game(g), slot(s) {}
    game::Game& game;
    int slot;
    std::array<std::string, 33> names = default_names();
    std::string experience, level, for_next;

    void text(const std::string& s, int x, int y, int colour = 15) {
        auto& d = game.display;
        display::set_text_colour(d.text, colour, 0);
        display::draw_text(d.video, d.text, s, x, y, d.video.draw_page);
    }
    void centred(const std::string& s, int centre_x, int y, int colour = 15) {
        text(s, display::center_text_x(s, centre_x), y, colour);
    }
    // Goes through kStatNameEntry because stats and names are ordered differently: stat 4 takes
    // its name from entry 5, "Defense" by default.
    const std::string& stat_name(int stat) {
        return names[static_cast<std::size_t>(kStatNameEntry[stat])];
    }

    void draw_header() {
        const auto& p = game.party;
        const auto s = static_cast<std::size_t>(slot);
        centred(p.hero_names[s], 160, 20);
        centred(level + data::number_text(p.hero_stats[s][kCurrent][party::kStatLevel]), 160, 30);
        // Widened before subtracting so that extreme values cannot overflow. With 100 needed and
        // 30 gathered, 70 is shown.
        const std::int64_t needed = std::int64_t{p.experience[s][1]} - p.experience[s][0];
        centred(plain_number(needed) + " " + experience + " " + for_next + " " + level, 160, 40);
    }

    void draw_stats() {
        auto& video = game.display.video;
        const auto& p = game.party;
        const auto& stats = p.hero_stats[static_cast<std::size_t>(slot)];
        display::draw_box(video, 84, 120, 140, 120, 4, video.draw_page);
        display::draw_box(video, 236, 120, 140, 120, 4, video.draw_page);
        // HP and MP are left out of this column because they have the box on the right.
        for (int i = 0; i < 10; ++i) {
            const int stat = party::kStatAttack + i;
            text(stat_name(stat), 20, 62 + 10 * i);
            const std::string value = plain_number(stats[kCurrent][stat]);
            // Ends each number at x 148, at 8 pixels a digit: three digits start at x 124.
            text(value, 148 - 8 * static_cast<int>(value.size()), 62 + 10 * i);
        }
        auto pair = [&](int stat) {
            return plain_number(stats[kCurrent][stat]) + "/" + plain_number(stats[kMaximum][stat]);
        };
        centred(stat_name(party::kStatHp), 236, 65);
        centred(pair(party::kStatHp), 236, 75);
        // MP and level charges appear only if the hero has a list paid for that way, so a hero
        // without spells shows neither.
        const ListKinds kinds = list_kinds(game, slot);
        if (kinds.mp) {
            centred(stat_name(party::kStatMp), 236, 95);
            centred(pair(party::kStatMp), 236, 105);
        }
        if (kinds.level) {
            const auto& charges = p.level_mp[static_cast<std::size_t>(slot)];
            // The eight charges are split over two lines, 0 to 3 and 4 to 7.
            auto joined = [&](int first) {
                std::string s;
                for (int k = first; k < first + 4; ++k) {
                    if (k > first) s += "/";
                    s += plain_number(charges[static_cast<std::size_t>(k)]);
                }
                return s;
            };
            centred(level + " " + stat_name(party::kStatMp), 236, 125);
            centred(joined(0), 236, 135);
            centred(joined(4), 236, 145);
        }
        centred(plain_number(p.gold) + " " + names[kGoldName], 236, 167, 14);
    }

    void draw_elements(const std::vector<std::string>& lines, int scroll) {
        auto& video = game.display.video;
        display::draw_box(video, 160, 120, 292, 120, 4, video.draw_page);
        for (int i = 0; i < kShownElementLines; ++i) {
            const int line = scroll + i;
            // Stops at the end of a short list, so fewer than eleven lines are no trouble.
            if (line >= static_cast<int>(lines.size()) || line >= kMostElementLines) break;
            text(lines[static_cast<std::size_t>(line)], 20, 62 + 10 * i);
        }
    }
};

}  // namespace

// Bits are joined with OR, so equipment can add an effect to the hero's own but never take one
// away. A slot outside the party gives all zeros.
std::array<std::int32_t, 5> combatant_bits(game::Game& game, int slot) {
    std::array<std::int32_t, 5> bits{};
    if (slot < 0 || slot >= party::kPartySlots) return bits;
    const auto s = static_cast<std::size_t>(slot);
    bits = game.party.hero_bits[s];
    for (const std::int32_t id : game.party.equipment[s]) {
        // Item ids are stored one higher than the record's number; below 1 nothing is worn in that
        // place.
        if (id < 1) continue;
        const data::WordBuffer item = inventory::load_item_record(game, std::int64_t{id} - 1);
        for (std::size_t w = 0; w < bits.size(); ++w) bits[w] |= item[data::kItemBitsBase + w];
    }
    return bits;
}

// Loads the names itself, so it can be called without an open Screen. The result is never empty.
std::vector<std::string> element_lines(game::Game& game, int slot) {
    std::array<std::string, 33> names = default_names();
    party::load_stat_names(game, names);
    const std::string groups[3] = {caption(game, 127, "Weak to", 10),
                                   caption(game, 128, "Strong to", 10),
                                   caption(game, 129, "Absorbs", 10)};
    const auto bits = combatant_bits(game, slot);
    std::vector<std::string> lines;
    for (int g = 0; g < 3; ++g) {
        for (int e = 0; e < kElements; ++e) {
            // Each group has eight bits in a row: group 1 with element 3 reads bit 11 and gives a
            // "Strong to" line.
            if (data::read_bit(bits, 0, 8 * g + e) == 0) continue;
            lines.push_back(groups[g] + " " +
                            names[static_cast<std::size_t>(kElementNameBase + e)]);
        }
    }
    if (lines.empty()) lines.push_back(caption(game, 130, "No Elemental Effects", 30));
    return lines;
}

void status_screen(game::Game& game, int slot) {
    if (!valid_active(game, slot)) return;
    auto& video = game.display.video;
    // Must be made before the copy to page 3 below, or the tile set would be lost.
    const BorrowedPage borrowed(game);

    Screen screen(game, slot);
    party::load_stat_names(game, screen.names);
    screen.experience = caption(game, 33, "Experience", 10);
    screen.level = caption(game, 43, "Level", 10);
    screen.for_next = caption(game, 47, "for next", 10);
    std::vector<std::string> lines = element_lines(game, slot);

    display::copy_page(video, game.platform, video.draw_page, display::kTileSetPage);
    display::draw_box_translucent(video, 160, 100, 304, 184, 1, display::kTileSetPage);
    display::draw_box(video, 160, 36, 260, 40, 4, display::kTileSetPage);

    int page = 0;
    int scroll = 0;
    for (;;) {
        begin_screen_tick(game);
        display::copy_page(video, game.platform, display::kTileSetPage, video.draw_page);
        if (pressed(game, input::kControlMenu)) break;
        if (pressed(game, input::kControlUse)) {
            // Use goes round the pages, from the last back to the stats.
            page = static_cast<int>(data::wrap_step(page, 0, kPages - 1, 1));
        }
        const int before = screen.slot;
        if (pressed(game, input::kControlLeft)) screen.slot = next_occupied(game, screen.slot, -1);
        if (pressed(game, input::kControlRight)) screen.slot = next_occupied(game, screen.slot, 1);
        if (screen.slot != before) lines = element_lines(game, screen.slot);
        // Fourteen lines allow a scroll of 3; eleven or fewer allow none.
        const int last_scroll = std::max(static_cast<int>(lines.size()) - kShownElementLines, 0);
        if (pressed(game, input::kControlUp)) scroll = std::max(scroll - 1, 0);
        if (pressed(game, input::kControlDown)) scroll = std::min(scroll + 1, last_scroll);
        // Needed even without an up or down press: the hero just switched to may have fewer lines,
        // and the old scroll would run past them.
        scroll = std::min(scroll, last_scroll);

        screen.draw_header();
        if (page == 0) screen.draw_stats();
        if (page == 1) screen.draw_elements(lines, scroll);
        if (page == 2) {
            display::draw_box(video, 160, 120, 292, 120, 4, video.draw_page);
            const auto bits = combatant_bits(game, screen.slot);
            // Reads the merged bits, so a worn item can grant renaming too. No further press is
            // awaited: arriving on this page, or switching to such a hero while on it, starts the
            // renaming; other heroes get an empty box.
            if (data::read_bit(bits, 0, party::kHeroBitRename) != 0) {
                name_hero(game, screen.slot);
                // Without the return to the stats page, the next tick would open the renaming
                // again. The continue also skips showing this half-drawn frame.
                page = 0;
                continue;
            }
        }
        end_screen_tick(game);
    }
    // The press that left this screen must not act on the caller's as well.
    clear_use_and_menu(game);
}

}  // namespace vellum::menu
