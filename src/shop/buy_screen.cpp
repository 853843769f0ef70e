// The buy screen, which also hires heroes: the list on the left, what the thing under the
// cursor is on the right, the price below.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/hero_format.h"
#include "data/item_format.h"
#include "data/numbers.h"
#include "data/shop_format.h"
#include "display/boxes.h"
#include "display/pages.h"
#include "display/text.h"
#include "game/game.h"
#include "input/controls.h"
#include "inventory/inventory.h"
#include "menu/screen.h"
#include "party/party.h"
#include "shop/shop.h"
#include "shop/shop_texts.h"
#include "walkabout/movement.h"

namespace vellum::shop {
namespace {

// Rows start at y 15 and lie 10 pixels apart, so the fifteenth is drawn at y 155, clear of the
// message line at 173.
constexpr int kRows = 15;
// Counted in passes of the screen loop: a message set in one pass is drawn in that pass and the
// nine after it.
constexpr int kMessageFrames = 10;
// Indexed by (step / 2) % 16, so an entry lasts two ticks and the whole cycle 32.
constexpr int kHeroPictureCycle[16] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 3, 3, 0};

// The captions, read once before the loop. Mode 0 picks the wording for goods, any other mode the
// wording for hiring.
struct BuyTexts {
    std::string trade;
    std::string refusal;
    std::string weapon;
    std::string done;
    std::string in_stock;
    std::string joiner;
    std::string equip;
    std::string currency;
    std::array<std::string, 33> stat_names;
};

BuyTexts read_texts(game::Game& game, int mode) {
    BuyTexts t;
    // The trailing space belongs to the text, because describe puts the item's name straight after
    // it; refusal gets one for the same reason.
    t.trade =
        menu::caption(game, mode == 0 ? 85 : 87, mode == 0 ? "Trade for" : "Joins for", 20) + " ";
    t.refusal =
        menu::caption(game, mode == 0 ? 89 : 91, mode == 0 ? "Cannot Afford" : "Cannot Hire", 20) +
        " ";
    t.weapon = menu::caption(game, 38, "Weapon", 10);
    t.done = mode == 0 ? menu::caption(game, 93, "Purchased", 20)
                       : menu::caption(game, 95, "Joined!", 20);
    t.in_stock = menu::caption(game, 97, "in stock", 20);
    t.joiner = menu::caption(game, 81, "and a", 10);
    t.equip = menu::caption(game, 99, "Equip:", 10);
    t.stat_names = default_stat_names();
    party::load_stat_names(game, t.stat_names);
    // Taken only after load_stat_names has had the table, so the currency shown is whatever name
    // that call leaves there.
    t.currency = t.stat_names[kCurrencyName];
    return t;
}

// What the right-hand panel and the price box show for one thing. It is built by describe when the
// cursor moves or a purchase goes through, not on every tick.
struct Info {
    std::vector<std::pair<std::string, int>> lines;  // text, colour
    std::string price;
    // -1 means no picture, which is how items leave the picture box undrawn.
    int hero_picture = -1;
    int hero_palette = 0;
};

// Mode 0 reads thing.number as an item, any other mode as a hero definition. The stock passed in
// is the stored value, one higher than the number displayed.
Info describe(game::Game& game, const BuyTexts& texts, const Thing& thing, std::int32_t stock,
              int mode) {
    Info info;
    if (thing.price >= 1)
        info.price = data::number_text(thing.price).substr(1) + " " + texts.currency;
    // trade_item is the item number plus one, and below 1 means no trade. With a price of 50 and
    // trade_item 8 the text is the amount, the currency, the "and a" caption and the name of item
    // 7; without a price it opens with the trade caption instead.
    if (thing.trade_item >= 1) {
        info.price += info.price.empty() ? texts.trade : " " + texts.joiner + " ";
        info.price += inventory::item_name(game, thing.trade_item - 1);
    }
    info.lines.push_back({thing.name, 7});
    if (mode == 0) {
        const data::WordBuffer item = inventory::load_item_record(game, thing.number);
        const auto [first, second] = split_description(
            party::character_text(item, data::kItemDescriptionLength, data::kItemDescriptionMax));
        info.lines.push_back({first, 8});
        info.lines.push_back({second, 8});
        const std::int32_t place = item[data::kItemEquipPlace];
        if (place == 1) info.lines.push_back({texts.equip + " " + texts.weapon, 7});
        // Places 2 to 5 take their names from stat_names 25 to 28, so place 3 reads entry 26. A
        // place outside 1 to 5 adds no equip line.
        if (place >= 2 && place <= 5) {
            info.lines.push_back(
                {texts.equip + " " + texts.stat_names[static_cast<std::size_t>(23 + place)], 7});
        }
    } else {
        const data::WordBuffer hero = party::load_hero_definition(game, thing.number);
        std::int64_t level = hero[data::kHeroStartLevel];
        // A negative start level means the hero joins at the party's average level, so the hit
        // points shown depend on the present party.
        if (level < 0) level = party::average_party_level(game.party);
        const data::WordBuffer weapon =
            inventory::load_item_record(game, hero[data::kHeroDefaultWeapon]);
        // Stat 0 at that level, plus the bonus word of the hero's default weapon, so the figure
        // counts the weapon in.
        const std::int64_t hp = party::stat_at_level(level, hero[data::hero_stat_word(0, false)],
                                                     hero[data::hero_stat_word(0, true)]) +
                                weapon[data::kItemStatBonusBase];
        info.lines.push_back({std::to_string(hp) + " " + texts.stat_names[0], 7});
        info.hero_picture = hero[data::kHeroBattlePicture];
        info.hero_palette = hero[data::kHeroBattlePalette];
    }
    // A stored stock of 4 is shown as 3. At 1 or below there is no stock line at all.
    if (stock > 1) {
        info.lines.push_back(
            {data::number_text(std::int64_t{stock} - 1) + " " + texts.in_stock + " ", 7});
    }
    // The drawing loop moves down 10 pixels for each entry, so an empty name or description line
    // would leave a gap in the panel.
    std::erase_if(info.lines, [](const auto& l) { return l.first.empty(); });
    return info;
}

}  // namespace

// The cursor is an index into things, while visible lists the indexes on show; moving and
// scrolling work on places in visible, buying and describing on the index itself. A purchase
// rebuilds offers and visible before the screen is drawn again.
void buy_screen(game::Game& game, int shop, int mode, const ShopRecord& record) {
    const BuyTexts texts = read_texts(game, mode);
    const std::vector<Thing> things = load_things(game, shop, record.things);
    // Has to come before stock_of is first used, since that reads game.shop_stock directly.
    give_starting_stock(game.shop_stock, shop, things);
    std::vector<Offer> offers(things.size());
    std::vector<int> visible;
    // Offers stay parallel to things, hidden ones included. Visible is refilled in rising order,
    // which the upper_bound search after a purchase relies on.
    const auto recompute = [&] {
        visible.clear();
        for (int k = 0; k < static_cast<int>(things.size()); ++k) {
            offers[static_cast<std::size_t>(k)] = offer(game, shop, things, k, mode);
            if (offers[static_cast<std::size_t>(k)] != Offer::hidden) visible.push_back(k);
        }
    };
    recompute();
    // Leaves before anything is drawn, and keeps visible.front() below from reading an empty list.
    if (visible.empty()) return;

    auto& d = game.display;
    auto& video = d.video;
    HeroPicture picture(game);
    int cursor = visible.front();  // a thing's index in the list
    int top = 0;                   // the first row shown, as a place among the visible
    bool flash = false;
    int step = 0;
    std::string message;
    int message_style = 0;
    int message_frames = 0;
    const auto stock_of = [&](int k) {
        return game.shop_stock[static_cast<std::size_t>(shop)][static_cast<std::size_t>(k)];
    };
    Info info =
        describe(game, texts, things[static_cast<std::size_t>(cursor)], stock_of(cursor), mode);
    for (;;) {
        menu::begin_screen_tick(game);
        flash = !flash;
        ++step;
        if (menu::pressed(game, input::kControlMenu)) break;
        // Where the cursor stands among the visible things. The cursor must be one of them:
        // otherwise the result is visible.size(), one past the last place.
        const auto place = [&] {
            return static_cast<int>(std::find(visible.begin(), visible.end(), cursor) -
                                    visible.begin());
        };
        // The cursor as it was before this tick's input; a difference further down means the panel
        // must be described anew.
        int moved = cursor;
        if (menu::pressed(game, input::kControlUp)) {
            const int p = place();
            cursor = visible[static_cast<std::size_t>(std::max(p - 1, 0))];
            top = std::min(top, std::max(p - 1, 0));
        }
        if (menu::pressed(game, input::kControlDown)) {
            const int p = place();
            cursor = visible[static_cast<std::size_t>(
                std::min(p + 1, static_cast<int>(visible.size()) - 1))];
        }
        if (menu::pressed(game, input::kControlUse)) {
            const Thing& t = things[static_cast<std::size_t>(cursor)];
            // Uses the offer worked out by the last recompute, so buy is not called for a refused
            // thing.
            if (offers[static_cast<std::size_t>(cursor)] == Offer::refused) {
                message = texts.refusal + t.name;
                message_style = 3;
                message_frames = kMessageFrames;
            } else if (buy(game, shop, things, cursor) == Bought::no_room) {
                message = no_room_text() + t.name;
                message_style = 3;
                message_frames = kMessageFrames;
            } else {
                message = mode == 0 ? texts.done + " " + t.name : t.name + " " + texts.done;
                message_style = 4;
                message_frames = kMessageFrames;
                recompute();
                // Nothing left to show ends the screen; the cursor search below also needs at
                // least one visible thing.
                if (visible.empty()) break;
                if (offers[static_cast<std::size_t>(cursor)] == Offer::hidden) {
                    // The bought thing has left the list, so the cursor goes to the nearest one
                    // before it, or to the new first if there is none. With 2, 5 and 9 visible,
                    // buying away 5 lands on 2, and buying away 2 lands on 5.
                    const auto after = std::upper_bound(visible.begin(), visible.end(), cursor);
                    cursor = after == visible.begin() ? *after : *(after - 1);
                }
                // No index is -1, so the panel is rebuilt even when the cursor stays put and only
                // the stock has changed.
                moved = -1;
            }
        }
        // Looked up again because both the cursor and the list may have changed. The window then
        // moves just far enough to hold the cursor: with top 0, place 15 gives top 1.
        const int p = place();
        if (p < top) top = p;
        if (p >= top + kRows) top = p - kRows + 1;
        if (moved != cursor) {
            info = describe(game, texts, things[static_cast<std::size_t>(cursor)], stock_of(cursor),
                            mode);
        }

        const int page = video.draw_page;
        // Starting from the background page each tick wipes the boxes and text of the tick before.
        display::copy_page(video, game.platform, display::kTileSetPage, page);
        display::draw_box(video, 80, 94, 150, 168, 1, page);
        display::draw_box(video, 240, 94, 150, 168, 1, page);
        const std::string gold = data::number_text(game.party.gold) + " " + texts.currency;
        display::draw_box(video, 240, 20, 8 * static_cast<int>(gold.size()) + 8, 12, 4, page);
        draw_centred(game, gold, 240, 15, 15);
        int y = 30;
        for (const auto& [line, colour] : info.lines) {
            draw_centred(game, line, 240, y, colour);
            y += 10;
        }
        if (info.hero_picture >= 0) {
            display::draw_box(video, 240, 130, 36, 44, 4, page);
            picture.draw(info.hero_picture, info.hero_palette, kHeroPictureCycle[(step / 2) % 16],
                         224, 110);
        }
        for (int row = 0; row < kRows && top + row < static_cast<int>(visible.size()); ++row) {
            const int k = visible[static_cast<std::size_t>(top + row)];
            const bool refused = offers[static_cast<std::size_t>(k)] == Offer::refused;
            const bool here = k == cursor;
            // Refused things are colour 8 and others 7. Under the cursor the colour alternates
            // each tick, 8 with 7 or 15 with 14, so a refused thing still looks different when
            // selected.
            const int colour =
                refused ? (here ? (flash ? 8 : 7) : 8) : (here ? (flash ? 15 : 14) : 7);
            draw_left(game, things[static_cast<std::size_t>(k)].name, 10, 10 * row + 15, colour);
        }
        if (!info.price.empty()) {
            display::draw_box(video, 160, 190, 8 * static_cast<int>(info.price.size()) + 8, 12, 1,
                              page);
            draw_centred(game, info.price, 160, 185, 15);
        }
        // Drawn last, so it lies over the boxes and the price. Style 3 marks a refusal or lack of
        // room, style 4 a completed deal.
        if (message_frames > 0) {
            --message_frames;
            display::draw_box(video, 160, 178, 8 * static_cast<int>(message.size()) + 8, 12,
                              message_style, page);
            draw_centred(game, message, 160, 173, flash ? 15 : 14);
        }
        menu::end_screen_tick(game);
    }
    walkabout::load_walker_sprites(game);
}

}  // namespace vellum::shop
