/*
 * Runs the main menu as a loop of its own on top of the map: each tick reads the controls, redraws
 * the map, moves the cursor and lays the entry list over the picture. Pressing Use hands the entry
 * under the cursor to run_entry, whose screens run nested loops and come back to the list when
 * they finish. The loop ends on the Menu control, when run_entry returns true, or when the
 * walkabout's quit_requested flag is set, which is how the quit prompt reports its answer. Spells,
 * Equip and Save go through hooks in the game that may be null.
 */
#include "menu/main_menu.h"

#include <algorithm>
#include <cstdlib>

#include "audio/music.h"
#include "data/debug_log.h"
#include "data/general_data.h"
#include "display/boxes.h"
#include "display/palette.h"
#include "display/text.h"
#include "game/controls.h"
#include "game/game.h"
#include "input/controls.h"
#include "input/keys.h"
#include "input/tick.h"
#include "inventory/inventory.h"
#include "menu/equip_menu.h"
#include "menu/item_menu.h"
#include "menu/naming.h"
#include "menu/order_team.h"
#include "menu/screen.h"
#include "menu/spell_menu.h"
#include "menu/status_screen.h"
#include "party/party.h"
#include "walkabout/drawing.h"
#include "walkabout/map.h"
#include "walkabout/minimap.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"
#include "game/play_clock.h"
#include "walkabout/text_box.h"

namespace vellum::menu {
namespace {

constexpr int kCaptionMax = 10;
constexpr int kTitleMax = 20;
constexpr int kPointerGlyph = 25;

// Ties an entry code to its caption's index in the game's texts and to the caption handed over as
// the default. The order on screen comes from the table below, not from the codes.
struct EntryText {
    int code;
    int text_index;
    const char* default_caption;
};
// In the order the menu lists them.
constexpr EntryText kEntryTexts[] = {
    {kEntryItems, 60, "Items"}, {kEntrySpells, 61, "Spells"}, {kEntryStatus, 62, "Status"},
    {kEntryEquip, 63, "Equip"}, {kEntryOrder, 64, "Order"},   {kEntryMap, 68, "Map"},
    {kEntrySave, 66, "Save"},   {kEntryQuit, 67, "Quit"},     {kEntryVolume, 69, "Volume"},
};

// The parity flips once a tick, so adding it to a colour makes text flicker: 14 + parity
// alternates between 14 and 15.
int parity(const game::Game& game) {
    return game.walkabout.tick_parity ? 1 : 0;
}

// Draws on the hidden draw page, so the text appears only once end_screen_tick has swapped the
// pages.
void draw_plain(game::Game& game, const std::string& text, int x, int y, int colour) {
    auto& d = game.display;
    display::set_text_colour(d.text, colour, 0);
    display::draw_text(d.video, d.text, text, x, y, d.video.draw_page);
}

// A stored id of 0 marks an empty slot. The slot indexes the array unchecked, so it must be a
// valid party slot.
bool occupied(const game::Game& game, int slot) {
    return game.party.hero_ids[static_cast<std::size_t>(slot)] != 0;
}

// The active slot's walkabout sprite: the walkers' sprites are loaded by occupied slot.
int sprite_of_slot(const game::Game& game, int slot) {
    for (int w = 0; w < walkabout::kWalkers; ++w) {
        if (walkabout::walker_slot(game, w) == slot) return w;
    }
    // An empty slot has no walker, and callers must skip drawing on -1.
    return -1;
}

// Steps around the active slots until it meets a hero. Adding kActiveSlots keeps the sum from
// going negative: with four slots, stepping left from 0 gives (0 - 1 + 4) % 4 = 3. The last try
// lands on the starting slot again, so a lone hero keeps the cursor.
int next_occupied(const game::Game& game, int from, int step) {
    int slot = from;
    for (int tries = 0; tries < party::kActiveSlots; ++tries) {
        slot = (slot + step + party::kActiveSlots) % party::kActiveSlots;
        if (occupied(game, slot)) return slot;
    }
    return from;
}

void close_menu(game::Game& game) {
    input::poll_keys(game.keyboard, game.platform);
    // Without this the press that closed the menu would still stand in the controls for whatever
    // runs later in the same tick.
    for (int c = 0; c < 8; ++c) game.controls[static_cast<std::size_t>(c)] = 0;
    game.walkabout.game_over = party::party_all_dead(game.party);
}

// What one entry does; true when the menu closes after it.
bool run_entry(game::Game& game, int code) {
    // Only Items can return true. The cases that break share the tag refresh at the bottom and
    // keep the menu open; Quit also returns false and relies on the caller to look at
    // quit_requested.
    switch (code) {
        case kEntryItems: {
            const int result = item_menu(game);
            // This path returns early, so it refreshes the tags itself, and does so before the
            // text box opens. A result of 12 shows box 12 and closes the menu, -1 closes it
            // without a box, and 0 returns to the list.
            if (result != 0) {
                party::update_hero_tags(game);
                inventory::update_item_tags(game);
                if (result > 0) walkabout::show_text_box(game, result);
                return true;
            }
            break;
        }
        case kEntryStatus: {
            const int slot = pick_hero(game, caption(game, 104, "Whose Status?", kTitleMax), 0);
            if (slot >= 0) status_screen(game, slot);
            break;
        }
        case kEntrySpells:
            // With no hook there is no screen to choose a hero for, so the picker is skipped and
            // slot -1 leads straight to the log line.
            if (game.menu_hooks.spells == nullptr) {
                open_spells_menu(game, -1);
                break;
            }
            if (const int slot = pick_hero(game, caption(game, 106, "Whose Spells?", kTitleMax), 0);
                slot >= 0) {
                open_spells_menu(game, slot);
            }
            break;
        case kEntryEquip:
            // Same order as for Spells: check the hook first, then ask for a hero, and open
            // nothing when the picker returns -1.
            if (game.menu_hooks.equip == nullptr) {
                open_equipment_menu(game, -1);
                break;
            }
            if (const int slot = pick_hero(game, caption(game, 108, "Equip Whom?", kTitleMax), 0);
                slot >= 0) {
                open_equipment_menu(game, slot);
            }
            break;
        case kEntrySave:
            if (game.menu_hooks.save != nullptr) {
                game.menu_hooks.save(game);
            } else {
                data::log_not_built("Saving from the main menu");
            }
            break;
        case kEntryMap:
            walkabout::show_minimap(game);
            break;
        case kEntryOrder:
            order_team_screen(game,
                              data::general_option(game.general_data, data::kOptionAlwaysShowTeam));
            break;
        case kEntryQuit:
            quit_prompt(game);
            break;
        // Volume ends up here: pressing Use on it only refreshes the tags, as main_menu handles
        // its Left and Right itself.
        default:
            break;
    }
    party::update_hero_tags(game);
    inventory::update_item_tags(game);
    return false;
}

void draw_menu(game::Game& game, const std::vector<MenuEntry>& entries, int cursor) {
    auto& video = game.display.video;
    const int n = static_cast<int>(entries.size());
    // Rows are 10 pixels apart and the box grows with them. Nine entries give a height of 100,
    // which puts the first caption at y = 0 - 50 + 106 = 56 and the last at 136.
    const int height = 10 * (n - 1) + 20;
    display::draw_box_translucent(video, 160, 100, 120, height, 1, video.draw_page);
    const int volume = game.music.restore_volume;
    for (int i = 0; i < n; ++i) {
        const auto& entry = entries[static_cast<std::size_t>(i)];
        // The bar is drawn before the caption so that the text stays readable on top. It is 6
        // pixels wide per volume step, 30 at volume 5, and is left out at 0.
        if (entry.code == kEntryVolume && volume > 0) {
            display::draw_box(video, 160, 10 * i - height / 2 + 110, 6 * volume, 10, 1,
                              video.draw_page);
        }
        const int colour = i == cursor ? 14 + parity(game) : 7;
        draw_plain(game, entry.caption, display::center_text_x(entry.caption, 160),
                   10 * i - height / 2 + 106, colour);
    }
}

}  // namespace

std::vector<MenuEntry> menu_entries(game::Game& game) {
    std::vector<MenuEntry> entries;
    const bool team = data::general_option(game.general_data, data::kOptionAlwaysShowTeam);
    // Skipped entries close the gap, so a row's position does not give its code; callers must read
    // the code from the entry.
    for (const EntryText& e : kEntryTexts) {
        if (e.code == kEntryMap && walkabout::map_property(game.map, data::kMapMinimapAllowed) == 0)
            continue;
        if (e.code == kEntrySave && walkabout::map_property(game.map, data::kMapSaveAllowed) == 0)
            continue;
        // The option changes only the caption here. The code stays kEntryOrder, and run_entry
        // reads the option again to choose the screen's mode.
        std::string text = e.code == kEntryOrder && team
                               ? caption(game, 65, "Team", kCaptionMax)
                               : caption(game, e.text_index, e.default_caption, kCaptionMax);
        entries.push_back({e.code, std::move(text)});
    }
    return entries;
}

void main_menu_step(game::Game& game) {
    const auto& s = game.walkabout;
    // Any one of these keeps the menu shut: no new press, an open text box, a pending fade-in,
    // suspended controls, a leader whose xgo or ygo is not yet 0, or a ride in a vehicle.
    if (!pressed(game, input::kControlMenu) || s.text_box_phase != 0 ||
        game.display.palettes.fade_in_pending != 0 ||
        data::suspended(game.general_data, data::kSuspendControls) || s.walkers[0].xgo != 0 ||
        s.walkers[0].ygo != 0 || game.vehicle.riding()) {
        return;
    }
    main_menu(game);
    inventory::update_item_tags(game);
    walkabout::update_npc_presence(game);
}

void main_menu(game::Game& game) {
    auto& s = game.walkabout;
    // Built once per opening, so the cursor stays valid through the loop. At most Map and Save
    // drop out of the table, so n is never 0 and the modulo below is sound.
    const std::vector<MenuEntry> entries = menu_entries(game);
    const int n = static_cast<int>(entries.size());
    int cursor = 0;
    for (;;) {
        input::start_tick(game.tick_clock, game.platform, game.tick_clock.speed_ms);
        input::poll_keys(game.keyboard, game.platform);
        s.tick_parity = !s.tick_parity;
        walkabout::advance_play_time(game);
        game::read_controls(game);
        walkabout::display_walkabout(game);
        // Tested before the cursor and Use, so Menu wins when several controls are pressed in the
        // same tick.
        if (pressed(game, input::kControlMenu) || s.quit_requested) break;
        // Adding n - 1 steps back without going negative: with nine entries, 0 becomes 8 % 9 = 8.
        if (pressed(game, input::kControlUp)) cursor = (cursor + n - 1) % n;
        if (pressed(game, input::kControlDown)) cursor = (cursor + 1) % n;
        const int code = entries[static_cast<std::size_t>(cursor)].code;
        if (code == kEntryVolume) {
            int volume = game.music.restore_volume;
            if (pressed(game, input::kControlLeft)) volume = std::max(volume - 1, 0);
            if (pressed(game, input::kControlRight)) {
                volume = std::min(volume + 1, audio::kMaxMusicVolume);
            }
            // The music is touched only on a real change; pressing Right at the maximum or Left at
            // 0 does nothing.
            if (volume != game.music.restore_volume) {
                game.music.restore_volume = volume;
                audio::set_music_volume(game.music, game.platform, volume);
            }
        }
        if (pressed(game, input::kControlUse)) {
            // The flag must be checked as well, because run_entry returns false after the quit
            // prompt.
            if (run_entry(game, code) || s.quit_requested) break;
        }
        draw_menu(game, entries, cursor);
        end_screen_tick(game);
    }
    close_menu(game);
}

int pick_hero(game::Game& game, const std::string& title, int mode) {
    int cursor = -1;
    int count = 0;
    for (int slot = 0; slot < party::kActiveSlots; ++slot) {
        if (!occupied(game, slot)) continue;
        // The cursor starts on the lowest occupied slot, and from here on it always rests on a
        // hero.
        if (cursor < 0) cursor = slot;
        ++count;
    }
    // With nobody active there is nobody to pick.
    if (cursor < 0) return -1;
    // Any mode other than 0 shows the picker even for a single hero, which leaves the player a
    // chance to cancel.
    if (mode == 0 && count <= 1) return cursor;

    auto& video = game.display.video;
    auto& s = game.walkabout;
    display::copy_page(video, game.platform, video.draw_page, video.show_page);
    // A private copy is needed because the two pages swap every tick and both get drawn on; each
    // frame starts again from this picture.
    const std::vector<std::uint8_t> background(display::page_pixels(video, video.show_page).begin(),
                                               display::page_pixels(video, video.show_page).end());
    int walk = 0;
    for (;;) {
        begin_screen_tick(game);
        s.tick_parity = !s.tick_parity;
        walk = (walk + 1) % 4;
        if (pressed(game, input::kControlMenu)) {
            cursor = -1;
            break;
        }
        if (pressed(game, input::kControlLeft)) cursor = next_occupied(game, cursor, -1);
        if (pressed(game, input::kControlRight)) cursor = next_occupied(game, cursor, 1);
        if (pressed(game, input::kControlUse)) break;

        auto page = display::page_pixels(video, video.draw_page);
        std::copy(background.begin(), background.end(), page.begin());
        display::draw_box(video, 160, 100, 140, 52, 1, video.draw_page);
        for (int slot = 0; slot < party::kActiveSlots; ++slot) {
            const int sprite = sprite_of_slot(game, slot);
            if (sprite < 0) continue;
            // Only the hero under the cursor walks, through frames 0 to 3; the others stand on
            // frame 0. Slots lie 30 pixels apart, from x = 100 to 190.
            walkabout::draw_walkabout_sprite(game, sprite, walkabout::kSouth,
                                             slot == cursor ? walk : 0, 30 * slot + 100, 100);
        }
        draw_plain(game, std::string(1, static_cast<char>(kPointerGlyph)), 30 * cursor + 106, 90,
                   14 + parity(game));
        draw_plain(game, title, display::center_text_x(title, 160), 80, 15);
        end_screen_tick(game);
    }
    // Keeps the press that ended the picker from also acting on the screen that opens next.
    clear_use_and_menu(game);
    return cursor;
}

void quit_prompt(game::Game& game) {
    auto& video = game.display.video;
    auto& s = game.walkabout;
    display::copy_page(video, game.platform, video.draw_page, video.show_page);
    const auto shown = display::page_pixels(video, video.show_page);
    const std::vector<std::uint8_t> background(shown.begin(), shown.end());
    const std::string title = caption(game, 55, "Quit Playing?", kTitleMax);
    const std::string yes = caption(game, 57, "Yes", kCaptionMax);
    const std::string no = caption(game, 58, "No", kCaptionMax);
    // The leader is always the first walker's sprite.
    const int leader = walkabout::walker_slot(game, 0) >= 0 ? 0 : -1;
    // The leader's distance from the middle: negative towards "Yes", positive towards "No".
    int offset = 0;
    int facing = s.trail[0].dir;
    for (;;) {
        begin_screen_tick(game);
        s.tick_parity = !s.tick_parity;
        // A reference to the leader's own frame, so the steps taken here carry over to the map.
        auto& frame = s.walkers[0].frame;
        frame = (frame + 1) % 4;
        if (pressed(game, input::kControlMenu)) {
            s.quit_requested = false;
            break;
        }
        // Use answers only beyond 20 pixels, while walking beyond 50 answers by itself. At 5
        // pixels a tick, Left reaches -25 after five ticks, where Use counts, and -55 after
        // eleven, which quits on the next tick's test.
        if ((pressed(game, input::kControlUse) && std::abs(offset) > 20) || std::abs(offset) > 50) {
            if (offset < 0) {
                s.quit_requested = true;
                display::fade_out(video, game.display.palettes, game.platform, 0, 0, 0);
            }
            break;
        }
        // Uses held, not pressed, so the leader keeps walking while the control is down. With both
        // held the moves cancel out and the leader faces east.
        if (held(game, input::kControlLeft)) {
            offset -= 5;
            facing = walkabout::kWest;
        }
        if (held(game, input::kControlRight)) {
            offset += 5;
            facing = walkabout::kEast;
        }
        auto page = display::page_pixels(video, video.draw_page);
        std::copy(background.begin(), background.end(), page.begin());
        display::draw_box(video, 160, 95, 200, 42, 15, video.draw_page);
        if (leader >= 0) {
            walkabout::draw_walkabout_sprite(game, leader, facing, frame, offset + 150, 90);
        }
        draw_plain(game, title, display::center_text_x(title, 160), 80, 15);
        const int flash = s.tick_parity ? 15 : 10;
        // The captions light up past the same 20 pixels at which Use starts to count, so a
        // flashing word is the answer Use would give.
        draw_plain(game, yes, 70, 96, offset < -20 ? flash : 7);
        // Pins the caption's right end at x = 256, at 8 pixels a character: "No" starts at 240.
        draw_plain(game, no, 256 - 8 * static_cast<int>(no.size()), 96, offset > 20 ? flash : 7);
        end_screen_tick(game);
    }
    clear_use_and_menu(game);
}

void open_equipment_menu(game::Game& game, int slot) {
    // A negative slot never reaches the hook; it ends at the log line, as a null hook does.
    if (game.menu_hooks.equip != nullptr && slot >= 0) {
        game.menu_hooks.equip(game, slot);
        return;
    }
    data::log_not_built("The equipment menu");
}

void open_spells_menu(game::Game& game, int slot) {
    if (game.menu_hooks.spells != nullptr && slot >= 0) {
        game.menu_hooks.spells(game, slot);
        return;
    }
    data::log_not_built("The spells menu");
}

// Must run before the menu can open Spells or Equip. The save hook is not set here, and while it
// is null choosing Save only writes a log line.
void install_menu_hooks(game::Game& game) {
    game.menu_hooks.name_hero = name_hero;
    game.menu_hooks.spells = spell_menu;
    game.menu_hooks.equip = equipment_menu;
}

}  // namespace vellum::menu
