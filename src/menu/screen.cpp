/*
 * Holds what the menu screens share: the frame around each tick, tests on the controls, caption
 * lookup and a loan of the tile-set page. A screen's loop calls begin_screen_tick, reacts to the
 * controls, draws on the draw page and then calls end_screen_tick to show it.
 */
#include "menu/screen.h"

#include <algorithm>
#include <utility>

#include "data/global_text.h"
#include "display/map_layer.h"
#include "display/pages.h"
#include "game/controls.h"
#include "game/game.h"
#include "input/controls.h"
#include "input/keys.h"
#include "input/tick.h"
#include "platform/exit_request.h"
#include "game/play_clock.h"

namespace vellum::menu {

void begin_screen_tick(game::Game& game) {
    input::start_tick(game.tick_clock, game.platform, game.tick_clock.speed_ms);
    // Keys must be polled before read_controls, which would otherwise work from the last tick's
    // keys.
    input::poll_keys(game.keyboard, game.platform);
    walkabout::advance_play_time(game);
    game::read_controls(game);
}

void end_screen_tick(game::Game& game) {
    auto& video = game.display.video;
    // The swap comes first, so the page just drawn is the one presented and the old one becomes
    // the next to draw on.
    std::swap(video.draw_page, video.show_page);
    display::present_page(video, game.platform, video.show_page);
    input::end_tick(game.tick_clock, game.platform, game.keyboard);
}

// A value of 2 or more is a new press and 1 a control merely kept down, so a pressed control also
// counts as held.
bool pressed(const game::Game& game, int control) {
    return game.controls[static_cast<std::size_t>(control)] >= 2;
}

bool held(const game::Game& game, int control) {
    return game.controls[static_cast<std::size_t>(control)] >= 1;
}

void clear_use_and_menu(game::Game& game) {
    game.controls[input::kControlUse] = 0;
    game.controls[input::kControlMenu] = 0;
}

int wait_for_new_key(game::Game& game) {
    constexpr int kPollMs = 50;
    for (;;) {
        platform::KeySnapshot down{};
        game.platform.poll_keys(down);
        if (game.platform.close_requested()) throw platform::ExitRequest{0, false};
        // Waits for all keys to be released first, so that a key still down from before is not
        // taken for the new one.
        if (std::none_of(down.begin(), down.end(), [](bool d) { return d; })) break;
        game.platform.sleep_ms(kPollMs);
    }
    return input::wait_for_any_key(game.platform);
}

std::string caption(game::Game& game, int index, std::string_view default_text, int max_length) {
    return data::global_text(game.game_prefix + ".stt", index, default_text, max_length);
}

BorrowedPage::BorrowedPage(game::Game& game) : game_(game) {
    const auto page = display::page_pixels(game.display.video, display::kTileSetPage);
    kept_.assign(page.begin(), page.end());
}

BorrowedPage::~BorrowedPage() {
    auto page = display::page_pixels(game_.display.video, display::kTileSetPage);
    // Copies back only if the page still has the size it had when saved.
    if (page.size() == kept_.size()) std::copy(kept_.begin(), kept_.end(), page.begin());
}

std::string plain_number(std::int64_t n) {
    return std::to_string(n);
}

}  // namespace vellum::menu
