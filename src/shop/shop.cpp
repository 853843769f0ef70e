/*
 * Runs the shop front: the bits of the shop's record become a list of services, the player picks
 * one, and control passes to that service's screen. A shop with one service skips the list.
 * Otherwise the front loops tick by tick, drawing its boxes over a saved picture of the map, until
 * the player leaves or a service reports that the visit is over. Only the inn can report that,
 * when its script has started. The hooks installed at the end give the text box its own way to the
 * front and to the inn's question.
 */
#include "shop/shop.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "data/debug_log.h"
#include "data/shop_format.h"
#include "display/boxes.h"
#include "display/pages.h"
#include "display/palette.h"
#include "display/text.h"
#include "game/game.h"
#include "input/controls.h"
#include "menu/main_menu.h"
#include "menu/order_team.h"
#include "menu/screen.h"
#include "script/triggers.h"
#include "walkabout/drawing.h"
#include "walkabout/map.h"
#include "walkabout/minimap.h"
#include "walkabout/movement.h"
#include "walkabout/text_box.h"

namespace vellum::shop {
namespace {

using namespace data;

struct ServiceText {
    int index;
    const char* default_text;
};
// In service bit order.
constexpr std::array<ServiceText, kShopServices> kServiceTexts = {{
    {70, "Buy"},
    {71, "Sell"},
    {73, "Hire"},
    {72, "Inn"},
    {63, "Equip"},
    {66, "Save"},
    {68, "Map"},
    {65, "Team"},
}};
// Bit numbers start at 0, so -1 can stand among the services in the same list without being taken
// for one.
constexpr int kExit = -1;
constexpr int kCaptionMax = 10;

// The inn's night: the party is restored, then either the screen darkens and comes back, or
// the shop's inn script runs instead. True when the script started, which ends the visit.
bool stay_the_night(game::Game& game, const ShopRecord& record) {
    // A night not paid for changes nothing, and the front goes on.
    if (!inn_screen(game, record.inn_price)) return false;
    walkabout::restore_party(game);
    // A script number of 0 or below means the shop has no inn script.
    if (record.inn_script < 1) {
        auto& d = game.display;
        display::fade_out(d.video, d.palettes, game.platform, 0, 0, 20);
        // In the front's loop show_pending_fade acts on this 1 after the next finished frame, so
        // the picture that comes back is the front already redrawn. A shop with the inn alone has
        // no such loop and returns with the flag still set.
        d.palettes.fade_in_pending = 1;
        return false;
    }
    // A script that does not start gives false: the party stays restored and the front carries on
    // without a fade.
    return script::start_event_script(game, record.inn_script, "inn") == script::kScriptStarted;
}

// True when the visit ends with the service.
bool run_service(game::Game& game, int shop, int service, const ShopRecord& record) {
    switch (service) {
        case kServiceBuy:
            buy_screen(game, shop, 0, record);
            break;
        case kServiceSell:
            sell_screen(game, shop, record);
            break;
        // Hiring is the buy screen in mode 1; both modes work on the same list of things and the
        // same stock entries.
        case kServiceHire:
            buy_screen(game, shop, 1, record);
            break;
        case kServiceInn:
            return stay_the_night(game, record);
        case kServiceEquip: {
            const int slot = menu::pick_hero(game, menu::caption(game, 108, "Equip Who?", 20), 0);
            // A negative slot means that no hero was picked.
            if (slot >= 0) menu::open_equipment_menu(game, slot);
            break;
        }
        case kServiceSave:
            if (game.menu_hooks.save != nullptr) {
                game.menu_hooks.save(game);
            } else {
                data::log_not_built("Saving from a shop");
            }
            walkabout::load_walker_sprites(game);
            break;
        case kServiceMap:
            // The front copies its background over the tile set page before it runs a service, so
            // the tiles must be loaded again before the minimap is drawn.
            walkabout::load_tile_page(game);
            walkabout::show_minimap(game);
            break;
        case kServiceTeam:
            menu::order_team_screen(game, true);
            break;
        default:
            break;
    }
    return false;
}

// Entries serve only for their count here. Three services and Exit make n = 3 and h = 50; adding h
// / 2 to 104 keeps the box's top at 104 however long the list is, and the captions fall at 109,
// 119, 129 and 139.
void draw_front(game::Game& game, const ShopRecord& record, const std::vector<int>& entries,
                const std::vector<std::string>& captions, int cursor, bool flash) {
    auto& d = game.display;
    auto& video = d.video;
    const int page = video.draw_page;
    const int n = static_cast<int>(entries.size()) - 1;
    const int h = 10 * n + 20;
    display::draw_box(video, 160, h / 2 + 104, 96, h, 1, page);
    display::draw_box(video, 160, 90, 8 * static_cast<int>(record.name.size()) + 8, 16, 1, page);
    display::set_text_colour(d.text, 15, 0);
    display::draw_text(video, d.text, record.name, display::center_text_x(record.name, 160), 85,
                       page);
    for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
        const auto& c = captions[static_cast<std::size_t>(i)];
        // The chosen caption alternates between colours 14 and 15 as flash turns over each tick;
        // the others stay at 7.
        display::set_text_colour(d.text, i == cursor ? (flash ? 15 : 14) : 7, 0);
        display::draw_text(video, d.text, c, display::center_text_x(c, 160), 10 * i + 109, page);
    }
}

// The pending value is a countdown: at 3, two calls bring it to 1 and the third fades in and
// clears it. At 0 nothing happens.
void show_pending_fade(game::Game& game) {
    auto& d = game.display;
    if (d.palettes.fade_in_pending == 1) {
        display::fade_in(d.video, d.palettes, game.platform);
        d.palettes.fade_in_pending = 0;
    } else if (d.palettes.fade_in_pending > 1) {
        --d.palettes.fade_in_pending;
    }
}

void shop_from_box(game::Game& game, int shop) {
    open_shop(game, shop);
}

// Asks and takes payment only. Restoring the party and the fade belong to stay_the_night, so a
// caller of this hook gets no more than the answer.
bool inn_from_box(game::Game& game, std::int64_t price) {
    return inn_screen(game, price);
}

}  // namespace

void open_shop(game::Game& game, int shop) {
    if (!valid_shop(shop, "The shop front")) return;
    const ShopRecord record = load_shop(game, shop);
    std::vector<int> entries;
    std::vector<std::string> captions;
    for (int s = 0; s < kShopServices; ++s) {
        // The shift binds before the mask. Services of 5 (binary 101) list bits 0 and 2, Buy and
        // Hire. Entries and captions grow together, so one index serves both.
        if ((record.services >> s & 1) == 0) continue;
        entries.push_back(s);
        const auto& t = kServiceTexts[static_cast<std::size_t>(s)];
        captions.push_back(menu::caption(game, t.index, t.default_text, kCaptionMax));
    }
    if (entries.empty()) return;
    if (entries.size() == 1) {
        // The result can be dropped, since the visit ends here either way.
        run_service(game, shop, entries.front(), record);
        return;
    }
    // Exit joins after the size checks; earlier, it would make a shop without services look as if
    // it had one.
    entries.push_back(kExit);
    captions.push_back(menu::caption(game, 74, "Exit", kCaptionMax));

    auto& video = game.display.video;
    // The map as it stands, behind every frame of the front; a service may change it (the
    // team, the walkers' sprites), so it is drawn again after each.
    const menu::BorrowedPage keep(game);
    std::vector<std::uint8_t> background;
    const auto draw_background = [&] {
        // Needed on every redraw, because the tile set page was overwritten before the last
        // service ran.
        walkabout::load_tile_page(game);
        // The box that opened the shop has closed as far as the picture goes.
        auto& phase = game.walkabout.text_box_phase;
        const auto shown_phase = phase;
        phase = 0;
        walkabout::display_walkabout(game);
        phase = shown_phase;
        const auto drawn = display::page_pixels(video, video.draw_page);
        // A copy of its own, since the front is drawn over this page afterwards.
        background.assign(drawn.begin(), drawn.end());
    };
    draw_background();
    int cursor = 0;
    bool flash = false;
    const int last = static_cast<int>(entries.size()) - 1;
    for (;;) {
        menu::begin_screen_tick(game);
        flash = !flash;
        if (menu::pressed(game, input::kControlUp)) cursor = std::max(cursor - 1, 0);
        if (menu::pressed(game, input::kControlDown)) cursor = std::min(cursor + 1, last);
        // Menu is looked at before Use, so pressing both in one tick leaves the shop.
        if (menu::pressed(game, input::kControlMenu)) break;
        if (menu::pressed(game, input::kControlUse)) {
            const int service = entries[static_cast<std::size_t>(cursor)];
            if (service == kExit) break;
            auto page = display::page_pixels(video, display::kTileSetPage);
            // The service starts with the clean map picture, without the front's boxes, on the
            // tile set page.
            std::copy(background.begin(), background.end(), page.begin());
            // The inn's script has started: leave at once, without another frame of the front.
            if (run_service(game, shop, service, record)) return;
            draw_background();
        }
        auto page = display::page_pixels(video, video.draw_page);
        std::copy(background.begin(), background.end(), page.begin());
        draw_front(game, record, entries, captions, cursor, flash);
        menu::end_screen_tick(game);
        // After the tick's end, so the front's frame is complete before the palette comes back.
        show_pending_fade(game);
    }
    // Reached through Menu or Exit only; the press that closed the front is cleared here.
    menu::clear_use_and_menu(game);
}

void install_shop_hooks(game::Game& game) {
    game.menu_hooks.shop = shop_from_box;
    game.menu_hooks.inn = inn_from_box;
}

}  // namespace vellum::shop
