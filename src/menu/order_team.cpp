/*
 * Lets the player pick one position and then another, and swaps the party slots behind them.
 * Positions 0 to 3 are the active slots and 4 + k is row k of a list built by reserve_rows, so
 * slot_of must translate a position before anything touches the party. team_swap_allowed judges
 * each swap first, chiefly to keep at least one hero active and locked heroes in place. The list
 * goes stale with every swap and is rebuilt at once.
 */
#include "menu/order_team.h"

#include <algorithm>

#include "display/boxes.h"
#include "display/map_layer.h"
#include "display/pages.h"
#include "display/text.h"
#include "game/game.h"
#include "input/controls.h"
#include "menu/screen.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"
#include "walkabout/team.h"

namespace vellum::menu {
namespace {

constexpr int kVisibleRows = 8;
constexpr int kArrowGlyph = 24;

// Accepts any slot number, including the -1 that stands for no slot, and answers false outside the
// party.
bool occupied(const game::Game& game, int slot) {
    return slot >= 0 && slot < party::kPartySlots &&
           game.party.hero_ids[static_cast<std::size_t>(slot)] != 0;
}

int active_count(const game::Game& game) {
    int n = 0;
    for (int s = 0; s < party::kActiveSlots; ++s) n += occupied(game, s) ? 1 : 0;
    return n;
}

int sprite_of_slot(const game::Game& game, int slot) {
    for (int w = 0; w < walkabout::kWalkers; ++w) {
        if (walkabout::walker_slot(game, w) == slot) return w;
    }
    return -1;
}

// The party slot a position names: 0..3 themselves, 4 + k the slot behind reserve row k.
int slot_of(const std::vector<ReserveRow>& rows, int position) {
    if (position < party::kActiveSlots) return position;
    const auto k = static_cast<std::size_t>(position - party::kActiveSlots);
    // Gives -1 both for a row past the end and for a "-REMOVE-" row with no empty slot behind it;
    // the swap rules refuse either.
    return k < rows.size() ? rows[k].slot : -1;
}

// With q at -1, meaning the cursor is among the active heroes, this is false.
bool is_remove_row(const std::vector<ReserveRow>& rows, int q) {
    return q >= 0 && static_cast<std::size_t>(q) < rows.size() &&
           rows[static_cast<std::size_t>(q)].remove_row;
}

void draw_plain(game::Game& game, const std::string& text, int x, int y, int colour) {
    auto& d = game.display;
    display::set_text_colour(d.text, colour, 0);
    display::draw_text(d.video, d.text, text, x, y, d.video.draw_page);
}

}  // namespace

std::vector<ReserveRow> reserve_rows(const game::Game& game) {
    std::vector<ReserveRow> rows;
    int empty = -1;
    for (int slot = party::kActiveSlots; slot < party::kPartySlots; ++slot) {
        if (!occupied(game, slot)) {
            // Remembers only the first gap. With heroes in slots 4 and 6, the rows are 4, 6 and
            // then "-REMOVE-" for slot 5.
            if (empty < 0) empty = slot;
            continue;
        }
        // Locked heroes are left out of the list, so they can be neither picked nor replaced from
        // it.
        if (!walkabout::slot_locked(game, slot)) rows.push_back({slot, false});
    }
    // Added last and without condition, so the list always has at least one row.
    rows.push_back({empty, true});
    return rows;
}

bool team_swap_allowed(const game::Game& game, const std::vector<ReserveRow>& rows, int picked,
                       int r, int q) {
    const bool cursor_in_active = q < 0;
    const int under = cursor_in_active ? r : party::kActiveSlots + q;
    if (slot_of(rows, picked) < 0 || slot_of(rows, under) < 0) return false;
    // With one active hero or none, trading an active slot for the empty one could leave nobody on
    // the map.
    const bool few = active_count(game) <= 1;
    if (picked >= party::kActiveSlots) {
        const bool picked_remove = is_remove_row(rows, picked - party::kActiveSlots);
        // Refused for every active slot, even an empty one, since only the number of active heroes
        // is looked at.
        if (picked_remove && cursor_in_active && few) return false;
        if (cursor_in_active && walkabout::slot_locked(game, r)) return false;
        return true;
    }
    // A locked active hero may still change places within the active four; only the move into the
    // reserve is barred.
    if (!cursor_in_active && walkabout::slot_locked(game, picked)) return false;
    // The same rule from the other side: with a lone hero picked in slot 0, putting the cursor on
    // "-REMOVE-" and pressing Use does nothing.
    if (few && is_remove_row(rows, q)) return false;
    return true;
}

void order_team_screen(game::Game& game, bool team_mode) {
    auto& video = game.display.video;
    auto& s = game.walkabout;
    // The tile-set page holds the background while this screen runs. The object must live until
    // the function ends, as its destructor puts the tiles back.
    const BorrowedPage borrowed(game);
    display::copy_page(video, game.platform, video.draw_page, display::kTileSetPage);

    const std::string remove_caption = caption(game, 48, "-REMOVE-", 10);
    std::vector<ReserveRow> rows = reserve_rows(game);
    int r = 0;
    // -1 places the cursor on the active heroes; 0 and up is a row of the list. sel uses -1 for
    // nothing picked.
    int q = -1;
    int top = 0;
    int sel = -1;
    for (;;) {
        begin_screen_tick(game);
        s.tick_parity = !s.tick_parity;
        const int parity = s.tick_parity ? 1 : 0;
        const int count = static_cast<int>(rows.size());
        if (pressed(game, input::kControlMenu)) {
            // The first press of Menu only drops a pick; with nothing picked it closes the screen.
            if (sel < 0) break;
            sel = -1;
        }
        if (team_mode) {
            // The active heroes sit between the list's two ends: Up from them goes to the last
            // row, and Up from row 0 gives -1, back to them.
            if (pressed(game, input::kControlUp)) q = q < 0 ? count - 1 : q - 1;
            if (pressed(game, input::kControlDown)) q = q + 1 >= count ? -1 : q + 1;
            if (q >= 0) {
                if (q < top) top = q;
                // Scrolls just far enough to show the cursor: at q = 8 with top = 0, top becomes 8
                // - 8 + 1 = 1.
                if (q >= top + kVisibleRows) top = q - kVisibleRows + 1;
            }
        }
        if (q < 0) {
            if (pressed(game, input::kControlLeft))
                r = (r + party::kActiveSlots - 1) % party::kActiveSlots;
            if (pressed(game, input::kControlRight)) r = (r + 1) % party::kActiveSlots;
        }
        if (pressed(game, input::kControlUse)) {
            const int under = q < 0 ? r : party::kActiveSlots + q;
            if (sel < 0) {
                sel = under;
            } else if (team_swap_allowed(game, rows, sel, r, q)) {
                // Both positions must be translated with the old rows, before the rebuild below
                // renumbers them.
                walkabout::swap_party_slots(game, slot_of(rows, sel), slot_of(rows, under));
                sel = -1;
                rows = reserve_rows(game);
                const int last = static_cast<int>(rows.size()) - 1;
                // The list may have become shorter, so the cursor and the scroll position are
                // pulled back inside it.
                q = std::min(q, last);
                top = std::clamp(top, 0, std::max(last - kVisibleRows + 1, 0));
            }
        }

        display::copy_page(video, game.platform, display::kTileSetPage, video.draw_page);
        display::draw_box(video, 160, 66, 130, 38, 1, video.draw_page);
        for (int i = 0; i < party::kActiveSlots; ++i) {
            const bool picked = sel == i;
            const int x = 30 * i + 105;
            if (occupied(game, i) || picked)
                display::fill_rect(video, x, 60, 20, 20, 17, video.draw_page);
            const int sprite = sprite_of_slot(game, i);
            if (sprite >= 0) {
                // A picked hero is drawn 6 pixels higher to stand out.
                walkabout::draw_walkabout_sprite(game, sprite, walkabout::kSouth, 0, x,
                                                 picked ? 54 : 60);
            }
        }
        if (q < 0) {
            draw_plain(game, std::string(1, static_cast<char>(kArrowGlyph)), 30 * r + 111, 52,
                       14 + parity);
        }
        if (team_mode) {
            const int shown = std::min(static_cast<int>(rows.size()), kVisibleRows);
            std::size_t longest = remove_caption.size();
            // Measures every row, not just those in view, so the box keeps its width while
            // scrolling.
            for (const auto& row : rows) {
                if (!row.remove_row) {
                    longest = std::max(
                        longest, game.party.hero_names[static_cast<std::size_t>(row.slot)].size());
                }
            }
            display::draw_box(video, 160, 5 * shown + 100, 8 * static_cast<int>(longest) + 16,
                              10 * shown + 10, 1, video.draw_page);
            const bool few = active_count(game) <= 1;
            for (int row = top; row < std::min(top + kVisibleRows, static_cast<int>(rows.size()));
                 ++row) {
                const ReserveRow& entry = rows[static_cast<std::size_t>(row)];
                const std::string text =
                    entry.remove_row ? remove_caption
                                     : game.party.hero_names[static_cast<std::size_t>(entry.slot)];
                const bool picked = sel == party::kActiveSlots + row;
                const bool cursor = q == row;
                const bool barred = sel >= 0 && sel < party::kActiveSlots &&
                                    ((few && entry.remove_row) || walkabout::slot_locked(game, r));
                int colour = 7;
                if (barred) {
                    colour = cursor ? 8 - parity : 8;
                } else if (cursor && picked) {
                    // When the cursor is on the picked row, the colour flickers between the
                    // cursor's 14 and the pick's 6, showing both states.
                    colour = parity ? 14 : 6;
                } else if (cursor) {
                    colour = 14 + parity;
                } else if (picked) {
                    colour = 6;
                }
                draw_plain(game, text, display::center_text_x(text, 160), 10 * (row - top) + 100,
                           colour);
            }
        }
        if (q < 0 && occupied(game, r)) {
            const std::string& name = game.party.hero_names[static_cast<std::size_t>(r)];
            display::draw_box(video, 160, 44, 8 * static_cast<int>(name.size()) + 16, 14, 1,
                              video.draw_page);
            draw_plain(game, name, display::center_text_x(name, 160), 39, 15);
        }
        end_screen_tick(game);
    }
    clear_use_and_menu(game);
}

}  // namespace vellum::menu
