// The sell screen: the whole bag in three columns, what the shop gives for the slot under the
// cursor, and one item sold at a time.

#include <algorithm>
#include <string>
#include <vector>

#include "data/numbers.h"
#include "display/boxes.h"
#include "display/pages.h"
#include "game/game.h"
#include "input/controls.h"
#include "inventory/inventory.h"
#include "menu/screen.h"
#include "shop/shop.h"
#include "shop/shop_texts.h"
#include "walkabout/movement.h"

namespace vellum::shop {
namespace {

// 21 rows of three. Rows are 8 pixels apart from y 12, which puts the last at y 172.
constexpr int kShownSlots = 63;
constexpr int kMessageFrames = 10;

// Cuts the entry's name to 8 characters and strips the spaces left at its end, so the message box,
// sized by length, has no blank tail.
std::string sold_message(game::Game& game, int slot) {
    std::string name = inventory::entry_name(game.inventory, slot).substr(0, 8);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return menu::caption(game, 84, "Sold", 10) + " " + name;
}

}  // namespace

// The cursor is a bag slot number and top the first slot shown. Top starts at 0 and moves only by
// 3, so it always begins a row. The refusal of each slot and the offer line are kept between ticks
// and refreshed when a sale or a move changes them.
void sell_screen(game::Game& game, int shop, const ShopRecord& record) {
    const std::string currency = currency_name(game);
    const std::vector<Thing> things = load_things(game, shop, record.things);
    give_starting_stock(game.shop_stock, shop, things);
    auto& video = game.display.video;
    int cursor = 0;
    int top = 0;
    bool flash = false;
    std::string message;
    int message_frames = 0;
    std::vector<bool> refused(inventory::kSlots);
    const auto recompute = [&] {
        for (int s = 0; s < inventory::kSlots; ++s) {
            refused[static_cast<std::size_t>(s)] = sale_terms(game, things, s).refused;
        }
    };
    recompute();
    std::string line = sale_line(game, things, cursor, currency);
    for (;;) {
        menu::begin_screen_tick(game);
        flash = !flash;
        if (menu::pressed(game, input::kControlMenu)) break;
        const int before = cursor;
        if (menu::pressed(game, input::kControlUp) && cursor >= 3) {
            cursor -= 3;
            if (cursor < top) top -= 3;
        }
        // The last row starts at 195, so from 194 the cursor reaches 197 and goes no further.
        if (menu::pressed(game, input::kControlDown) && cursor < 195) {
            cursor += 3;
            // top + 62 is the last slot on show; one row of scrolling is enough because the cursor
            // moved by one row.
            if (cursor > top + 62) top += 3;
        }
        // Left and right wrap inside the row: left from slot 3 goes to 5, and right from 5 back to
        // 3.
        if (menu::pressed(game, input::kControlLeft)) cursor += cursor % 3 > 0 ? -1 : 2;
        if (menu::pressed(game, input::kControlRight)) cursor += cursor % 3 == 2 ? -2 : 1;
        if (menu::pressed(game, input::kControlUse)) {
            // Taken before the sale, since selling can change what the slot holds and so its name.
            const std::string name_before = sold_message(game, cursor);
            const Sold sold = sell(game, shop, things, cursor);
            if (sold == Sold::sold) {
                message = name_before;
                message_frames = kMessageFrames;
                recompute();
                // The cursor has not moved, so the check after the input would not refresh the
                // line.
                line = sale_line(game, things, cursor, currency);
            } else if (sold == Sold::no_room) {
                message = no_room_text() + "trade";
                message_frames = kMessageFrames;
            }
        }
        if (cursor != before) line = sale_line(game, things, cursor, currency);

        const int page = video.draw_page;
        display::copy_page(video, game.platform, display::kTileSetPage, page);
        display::draw_box(video, 160, 92, 304, 176, 1, page);
        for (int s = top; s < std::min(top + kShownSlots, inventory::kSlots); ++s) {
            const bool no = refused[static_cast<std::size_t>(s)];
            int colour = no ? 8 : 7;
            int background = 0;
            if (s == cursor) {
                // A refused slot stays at 14 under the cursor, while one the shop will take
                // flashes between 15 and 14.
                colour = no ? 14 : (flash ? 15 : 14);
                background = 2;
            }
            // With top 3, slot 7 falls in column 1 of the second row, at x 116 and y 20.
            draw_left(game, inventory::entry_name(game.inventory, s), 20 + 96 * (s % 3),
                      12 + 8 * ((s - top) / 3), colour, background);
        }
        display::draw_box_translucent(video, 160, 180, 312, 20, 4, page);
        draw_centred(game, line, 160, 175, 15);
        const std::string gold = data::number_text(game.party.gold) + " " + currency;
        // Moves the start left by 8 pixels a character, so the amount always ends at x 310.
        draw_left(game, gold, 310 - 8 * static_cast<int>(gold.size()), 1, 14);
        if (message_frames > 0) {
            --message_frames;
            display::draw_box(video, 160, 178, 8 * static_cast<int>(message.size()) + 8, 12, 4,
                              page);
            draw_centred(game, message, 160, 173, flash ? 15 : 14);
        }
        menu::end_screen_tick(game);
    }
    walkabout::load_walker_sprites(game);
}

}  // namespace vellum::shop
