/*
 * Lets the player type a hero's name straight into the party's name list. name_hero runs the
 * screen's loop and passes each tick's keys to text_entry, with name_limit setting how long the
 * name may get. Since the stored name itself is edited, a copy taken at the start is what allows
 * the typing to be undone.
 */
#include "menu/naming.h"

#include <algorithm>

#include "data/general_data.h"
#include "data/hero_format.h"
#include "display/boxes.h"
#include "display/palette.h"
#include "display/text.h"
#include "game/game.h"
#include "input/controls.h"
#include "input/keys.h"
#include "input/scan_codes.h"
#include "input/text_keys.h"
#include "menu/screen.h"
#include "party/party.h"

namespace vellum::menu {
namespace {

constexpr int kFirstTextKey = 2;
constexpr int kLastTextKey = 53;
constexpr int kLongestName = data::kHeroNameChars;

}  // namespace

void text_entry(const input::Keyboard& keyboard, std::string& text, int max_length) {
    // A value of 2 or more is a new press. Backspace comes before the length check so that a full
    // name can still be shortened.
    if (input::key_value(keyboard, input::kKeyBackspace) >= 2 && !text.empty()) text.pop_back();
    if (static_cast<int>(text.size()) >= max_length) return;
    if (input::key_value(keyboard, input::kKeySpace) >= 2) {
        text.push_back(' ');
        return;
    }
    const bool shift =
        input::key_value(keyboard, input::kKeyLeftShift) > 0 || input::key_value(keyboard, input::kKeyRightShift) > 0;
    for (int code = kFirstTextKey; code <= kLastTextKey; ++code) {
        if (input::key_value(keyboard, code) < 2) continue;
        const char c = input::text_key(code, shift);
        // Keys that type nothing are passed over, so the search goes on to the next code.
        if (c == 0) continue;
        text.push_back(c);
        return;
    }
}

int name_limit(game::Game& game, int slot) {
    if (slot < 0 || slot >= party::kPartySlots) return kLongestName;
    const std::int32_t id1 = game.party.hero_ids[static_cast<std::size_t>(slot)];
    if (id1 < 1) return kLongestName;
    // Party slots store hero ids one higher than the definition's number, leaving 0 for an empty
    // slot: a stored 5 loads definition 4.
    const data::WordBuffer hero = party::load_hero_definition(game, std::int64_t{id1} - 1);
    const std::int32_t limit = hero[data::kHeroNameMax];
    if (limit == 0) return kLongestName;
    // Odd values are pulled into range: 40 becomes 16 and -3 becomes 1.
    return std::clamp<int>(limit, 1, kLongestName);
}

void name_hero(game::Game& game, int slot) {
    if (slot < 0 || slot >= party::kPartySlots) return;
    if (game.party.hero_ids[static_cast<std::size_t>(slot)] == 0) return;
    auto& video = game.display.video;
    auto& d = game.display;
    std::string& name = game.party.hero_names[static_cast<std::size_t>(slot)];

    const int limit = name_limit(game, slot);
    const std::string title = caption(game, 137, "Name the Hero", 20);
    // As wide as the limit or the present name, whichever is longer, so a name already over the
    // limit still fits on the strip.
    const std::string strip(std::max<std::size_t>(static_cast<std::size_t>(limit), name.size()),
                            ' ');
    const std::string original = name;

    auto& lock = game.general_data[data::kGenCalibrationLock];
    // The lock is held at 1 while the screen runs, and its earlier value must be put back on the
    // way out.
    const std::int32_t saved_lock = lock;
    lock = 1;
    display::copy_page(video, game.platform, video.draw_page, video.show_page);
    // If the screen was dark on entry, it is faded in here and back out at the end, leaving the
    // caller the state it had.
    const bool faded = !d.palettes.faded_in;
    if (faded) display::fade_in(video, d.palettes, game.platform);

    for (;;) {
        begin_screen_tick(game);
        display::draw_box(video, 160, 100, 168, 32, 1, video.draw_page);
        // Space may also count as Use, so while it is down the press types a blank instead of
        // finishing the name.
        if (pressed(game, input::kControlUse) && input::key_value(game.keyboard, input::kKeySpace) == 0)
            break;
        // Menu restores the old name but stays on the screen; only Use leaves it.
        if (pressed(game, input::kControlMenu)) name = original;
        text_entry(game.keyboard, name, limit);
        display::draw_outlined_text(video, d.text, title, display::center_text_x(title, 160), 90,
                                    15, video.draw_page);
        display::set_text_colour(d.text, 1, 1);
        display::draw_text(video, d.text, strip, display::center_text_x(strip, 161), 101,
                           video.draw_page);
        display::draw_outlined_text(video, d.text, name, display::center_text_x(name, 160), 100, 7,
                                    video.draw_page);
        end_screen_tick(game);
    }
    lock = saved_lock;
    if (faded) display::fade_out(video, d.palettes, game.platform, 0, 0, 0);
    clear_use_and_menu(game);
}

}  // namespace vellum::menu
