// The inn's question: pay for the night or go.

#include <string>

#include "data/numbers.h"
#include "display/boxes.h"
#include "display/pages.h"
#include "display/palette.h"
#include "game/game.h"
#include "input/controls.h"
#include "menu/screen.h"
#include "party/party.h"
#include "shop/shop.h"
#include "shop/shop_texts.h"

namespace vellum::shop {

// Choice 0 pays and 1 cancels. True comes back only when pay_for_inn has accepted the price;
// cancelling and the menu control both return false.
bool inn_screen(game::Game& game, std::int64_t price) {
    auto& d = game.display;
    auto& video = d.video;
    // Constructed before the copy that overwrites kTileSetPage and held until the function
    // returns, after the last use of that page.
    const menu::BorrowedPage keep(game);
    // The picture on screen at entry becomes the background that every tick is redrawn from.
    display::copy_page(video, game.platform, video.draw_page, display::kTileSetPage);
    const std::string currency = currency_name(game);
    const std::string pay = menu::caption(game, 49, "Pay", 10);
    const std::string cancel = menu::caption(game, 50, "Cancel", 10);
    const std::string costs = menu::caption(game, 143, "THE INN COSTS", 20);
    const std::string have = menu::caption(game, 145, "You have", 20);
    int choice = 0;
    bool flash = false;
    bool paid = false;
    for (;;) {
        menu::begin_screen_tick(game);
        flash = !flash;
        if (menu::pressed(game, input::kControlMenu)) break;
        // With two choices any direction simply flips them; two directions pressed on the same
        // tick cancel out.
        for (const int c :
             {input::kControlUp, input::kControlDown, input::kControlLeft, input::kControlRight}) {
            if (menu::pressed(game, c)) choice = 1 - choice;
        }
        if (menu::pressed(game, input::kControlUse)) {
            if (choice == 1) break;
            // If the payment is turned down the loop goes on, and the player can still cancel.
            if (pay_for_inn(game, price)) {
                paid = true;
                break;
            }
        }
        const int page = video.draw_page;
        display::copy_page(video, game.platform, display::kTileSetPage, page);
        for (int s = 0; s < party::kActiveSlots; ++s) {
            const auto u = static_cast<std::size_t>(s);
            // An empty slot is skipped but keeps its row, as y comes from the slot number.
            if (game.party.hero_ids[u] == 0) continue;
            const std::string& name = game.party.hero_names[u];
            // Names end at x 128, whatever their length: five letters start at 88. The hit points
            // follow at 136.
            draw_left(game, name, 128 - 8 * static_cast<int>(name.size()), 10 * s + 5, 15);
            const auto& stats = game.party.hero_stats[u];
            draw_left(game,
                      std::to_string(stats[party::kCurrent][party::kStatHp]) + "/" +
                          std::to_string(stats[party::kMaximum][party::kStatHp]),
                      136, 10 * s + 5, 15);
        }
        display::draw_box_translucent(video, 160, 90, 200, 60, 1, page);
        display::fill_rect(video, 130, 92, 60, 22, 20, page);
        const std::string price_line = costs + data::number_text(price) + " " + currency;
        const std::string gold_line = have + data::number_text(game.party.gold) + " " + currency;
        draw_centred(game, price_line, 160, 70, 15);
        draw_centred(game, gold_line, 160, 80, 15);
        draw_centred(game, pay, 160, 94, choice == 0 ? (flash ? 15 : 14) : 7);
        draw_centred(game, cancel, 160, 102, choice == 1 ? (flash ? 15 : 14) : 7);
        menu::end_screen_tick(game);
        // Runs after the tick's drawing, so the fade reveals a finished screen. A pending count of
        // 3 drops to 2, then 1, and the third pass fades in and sets 0; at 0 nothing happens.
        if (d.palettes.fade_in_pending == 1) {
            display::fade_in(video, d.palettes, game.platform);
            d.palettes.fade_in_pending = 0;
        } else if (d.palettes.fade_in_pending > 1) {
            --d.palettes.fade_in_pending;
        }
    }
    menu::clear_use_and_menu(game);
    return paid;
}

}  // namespace vellum::shop
