/*
 * Reads a shop's records into checked values and applies the rules of trade to the party's gold,
 * bag, tags and the shop's stock. A thing's index in the loaded list is also the index of its
 * stock entry, so the list must never be filtered or reordered. A stock entry of 0 means not yet
 * stocked, n + 1 means n left, and -1 means unlimited. Starting stock therefore has to be given
 * before offers are judged, and buy relies on offer having said available. The sale line and the
 * sale itself take their terms from the same function, so the price shown is the price paid.
 */
#include "shop/stock.h"

#include <algorithm>

#include "data/bits.h"
#include "data/debug_log.h"
#include "data/general_data.h"
#include "data/global_text.h"
#include "data/numbers.h"
#include "data/records.h"
#include "data/shop_format.h"
#include "game/game.h"
#include "game/gold.h"
#include "inventory/inventory.h"
#include "party/party.h"

namespace vellum::shop {
namespace {

using namespace data;

// The stock entry holds n + 1 in a saved 16-bit word, so a count stops one short of its top.
constexpr std::int32_t kMostStockEntry = 32767;
// Item numbers count from 0 and item ids from 1, so number 254 is id 255, the highest the bag can
// hold.
constexpr int kHighestItemNumber = inventory::kItemIds - 2;
constexpr int kHireSlots = 38;

WordBuffer load_words(game::Game& game, const char* extension, int shop, int words) {
    // Starts as zeros, so words that the load does not fill read as 0. Each word takes two bytes
    // in the record.
    WordBuffer record(static_cast<std::size_t>(words), 0);
    RecordTarget target;
    set_record_target(target, record, words * 2);
    load_record(target, game.game_prefix + extension, shop);
    return record;
}

std::int64_t price_from(std::int32_t word) {
    return std::max<std::int64_t>(word, 0);
}

// An item id the bag can hold (1..255), or 0.
int item_id_from(std::int32_t word) {
    return word >= 1 && word <= kHighestItemNumber + 1 ? word : 0;
}

// Does no range check: shop must have passed valid_shop, and k must be an index into the shop's
// list.
std::int32_t& stock_entry(ShopStock& stock, int shop, int k) {
    return stock[static_cast<std::size_t>(shop)][static_cast<std::size_t>(k)];
}

// The sign chooses the action: 12 sets tag 12, -12 clears it, 0 does nothing. The value is widened
// before it is negated, so the lowest 32-bit number cannot overflow.
void change_tag(game::Game& game, int change) {
    if (change > 0) set_bit(game.tags, 0, change, 1);
    if (change < 0) set_bit(game.tags, 0, -std::int64_t{change}, 0);
}

bool bag_holds(const game::Game& game, int item_id) {
    for (int slot = 0; slot < inventory::kSlots; ++slot) {
        const std::int32_t v = inventory::entry(game.inventory, slot);
        if (inventory::slot_item_id(v) == item_id && inventory::slot_count(v) >= 1) return true;
    }
    return false;
}

bool active_party_full(const party::Party& party) {
    for (int s = 0; s < party::kActiveSlots; ++s) {
        if (party.hero_ids[static_cast<std::size_t>(s)] == 0) return false;
    }
    return true;
}

bool matches(const Thing& thing, int item_id) {
    // Compares a number with an id, hence the + 1: item number 4 matches id 5.
    return thing.type == kThingItem && thing.usable && thing.number + 1 == item_id;
}

}  // namespace

bool valid_shop(int shop, const std::string& asked_by) {
    if (shop >= 0 && shop < kShops) return true;
    debug_log(asked_by + " asks for shop " + std::to_string(shop) + ", which no game has");
    return false;
}

ShopRecord load_shop(game::Game& game, int shop) {
    const WordBuffer r = load_words(game, ".sho", shop, kShopRecordWords);
    ShopRecord record;
    record.name = party::character_text(r, kShopNameLength, kShopNameMax);
    const std::int32_t last = r[kShopLastThing];
    if (last >= kShopThingsMax) {
        debug_log("Shop " + std::to_string(shop) + " lists things up to " + std::to_string(last) +
                  "; a shop has at most " + std::to_string(kShopThingsMax));
    }
    // The record stores the index of the last thing, not a count: -1 gives 0 things, 49 gives 50,
    // and 60 is logged above and cut to 50. Widening first keeps the + 1 from overflowing.
    record.things = static_cast<int>(clamp(std::int64_t{last} + 1, 0, kShopThingsMax));
    record.services = r[kShopServiceBits] & 0xFF;
    record.inn_price = price_from(r[kShopInnPrice]);
    record.inn_script = r[kShopInnScript];
    return record;
}

std::vector<Thing> load_things(game::Game& game, int shop, int count) {
    const WordBuffer r = load_words(game, ".stf", shop, kStuffRecordWords);
    std::vector<Thing> things;
    const int highest_hero = game.general_data[kGenHighestHero];
    for (int k = 0; k < std::clamp(count, 0, kShopThingsMax); ++k) {
        const auto w = [&](int word) { return r[static_cast<std::size_t>(thing_word(k, word))]; };
        Thing t;
        t.name = party::character_text(
            ConstWordSpan(r).subspan(static_cast<std::size_t>(thing_word(k, 0)), kThingWords),
            kThingNameLength, kThingNameMax);
        t.type = w(kThingType);
        t.number = w(kThingNumber);
        // What counts as usable depends on the type: items are bounded by the bag's ids, heroes by
        // the highest hero the game defines. Other types are kept in the list, unusable, so that
        // the indexes still match the stock.
        t.usable = t.type == kThingItem   ? t.number >= 0 && t.number <= kHighestItemNumber
                   : t.type == kThingHero ? t.number >= 0 && t.number <= highest_hero
                                          : false;
        // Anything below -1 becomes -1, unlimited. The top is 32766 because the entry stores one
        // more.
        t.starting_stock = static_cast<int>(clamp(w(kThingStartingStock), -1, kMostStockEntry - 1));
        t.offered_tag = w(kThingOfferedTag);
        t.buy_back_tag = w(kThingBuyBackTag);
        t.bought_tag = w(kThingBoughtTag);
        t.sold_tag = w(kThingSoldTag);
        t.price = price_from(w(kThingPrice));
        // Kept as read: an id the bag does not hold only makes offer refuse the thing. The sale
        // trade below is checked, since sell adds that item to the bag.
        t.trade_item = w(kThingTradeItem);
        t.sale_effect = w(kThingSaleEffect);
        t.buy_back_price = price_from(w(kThingBuyBackPrice));
        t.sale_trade = item_id_from(w(kThingSaleTrade));
        things.push_back(std::move(t));
    }
    return things;
}

void give_starting_stock(ShopStock& stock, int shop, const std::vector<Thing>& things) {
    for (std::size_t k = 0; k < things.size(); ++k) {
        auto& e = stock_entry(stock, shop, static_cast<int>(k));
        // Sold out is 1, not 0, so a thing that has run out is not stocked again on the next
        // visit.
        if (e != 0) continue;
        const int start = things[k].starting_stock;
        // A start of 5 is stored as 6 and 0 as 1 (sold out from the beginning), while -1 stays -1.
        e = start >= 0 ? start + 1 : start;
    }
}

Offer offer(game::Game& game, int shop, const std::vector<Thing>& things, int k, int mode) {
    const Thing& t = things[static_cast<std::size_t>(k)];
    const int wanted = mode == 0 ? kThingItem : kThingHero;
    // These tests hide a thing altogether; the ones below leave it on show but refuse it. An entry
    // of 1 means none left.
    if (stock_entry(game.shop_stock, shop, k) == 1 || t.type != wanted || !t.usable ||
        check_tag(game.tags, t.offered_tag, -1) == 0) {
        return Offer::hidden;
    }
    if (game.party.gold < t.price) return Offer::refused;
    if (t.trade_item >= 1 && !bag_holds(game, t.trade_item)) return Offer::refused;
    // Hiring needs a free slot in the active party; empty slots beyond it do not count.
    if (t.type == kThingHero && active_party_full(game.party)) return Offer::refused;
    return Offer::available;
}

Bought buy(game::Game& game, int shop, const std::vector<Thing>& things, int k) {
    const Thing& t = things[static_cast<std::size_t>(k)];
    if (t.type == kThingItem) {
        // The bag decides first: a purchase it cannot hold takes neither gold nor trade.
        const inventory::Inventory before = game.inventory;
        // The trade item goes first, so the room it frees can take the purchase. If that still
        // fails, the copy brings it back.
        if (t.trade_item >= 1) inventory::remove_item(game, t.trade_item);
        if (!inventory::add_item(game, t.number + 1)) {
            game.inventory = before;
            return Bought::no_room;
        }
    } else {
        if (t.trade_item >= 1) inventory::remove_item(game, t.trade_item);
        // Takes the first empty slot, an id of 0, and stops there, so the hero joins once. Since
        // offer has found a free active slot, the hero lands in the active party.
        for (int slot = 0; slot < kHireSlots; ++slot) {
            if (game.party.hero_ids[static_cast<std::size_t>(slot)] != 0) continue;
            party::add_hero(game, t.number + 1, slot);
            break;
        }
    }
    auto& e = stock_entry(game.shop_stock, shop, k);
    // Going from 6 to 5 sells one of five, and 2 to 1 sells the last. An entry of 1 must not drop
    // to 0, which would count as not yet stocked; -1 stays unlimited.
    if (e > 1) --e;
    change_tag(game, t.bought_tag);
    game::change_gold(game.party, -t.price);
    // Both updates come last, so that the tags follow the new party and bag.
    party::update_hero_tags(game);
    inventory::update_item_tags(game);
    return Bought::bought;
}

SaleTerms sale_terms(game::Game& game, const std::vector<Thing>& things, int slot) {
    SaleTerms terms;
    const int id = inventory::slot_item_id(inventory::entry(game.inventory, slot));
    // An empty slot gives price 0 and no refusal, so callers have to check for it themselves.
    if (id < 1) return terms;
    const WordBuffer item = inventory::load_item_record(game, id - 1);
    terms.refused = item[kItemConsumption] == 2;
    // Without a matching thing the shop pays half the item's value, rounded down: 25 brings 12.
    terms.price = price_from(item[kItemValue]) / 2;
    // The loop runs through all matches: the last one's price counts, but a refusal by any of them
    // stands. Two entries buying at 30 and 40 pay 40.
    for (const Thing& t : things) {
        if (!matches(t, id)) continue;
        // A buy-back tag of 0 sets no condition.
        if (t.buy_back_tag != 0 && check_tag(game.tags, t.buy_back_tag, 0) == 0) {
            terms.refused = true;
        }
        terms.price = t.buy_back_price;
        if (t.sale_effect == kSaleRefused) terms.refused = true;
    }
    return terms;
}

std::string sale_line(game::Game& game, const std::vector<Thing>& things, int slot,
                      const std::string& currency) {
    const int id = inventory::slot_item_id(inventory::entry(game.inventory, slot));
    if (id < 1) return "";
    const std::string cap = game.game_prefix + ".stt";
    const SaleTerms terms = sale_terms(game, things, slot);
    if (terms.refused) return global_text(cap, 75, "CANNOT SELL", 20);
    std::string line;
    if (terms.price >= 1) {
        line = global_text(cap, 77, "Worth", 20) + number_text(terms.price) + " " + currency;
    }
    for (const Thing& t : things) {
        if (!matches(t, id) || t.sale_trade < 1) continue;
        // The first trade opens with "Trade for" when no price came before it; later ones, or one
        // after a price, are joined with "and a".
        line += line.empty() ? global_text(cap, 79, "Trade for", 20) + " "
                             : " " + global_text(cap, 81, "and a", 10) + " ";
        line += inventory::item_name(game, t.sale_trade - 1);
    }
    return line.empty() ? global_text(cap, 82, "Worth Nothing", 20) : line;
}

Sold sell(game::Game& game, int shop, const std::vector<Thing>& things, int slot) {
    const int id = inventory::slot_item_id(inventory::entry(game.inventory, slot));
    if (id < 1) return Sold::refused;
    const SaleTerms terms = sale_terms(game, things, slot);
    if (terms.refused) return Sold::refused;
    // The bag changes first, so that a trade item with no room leaves everything as it was.
    const inventory::Inventory before = game.inventory;
    // Using up the item first can free its slot for what is given in return.
    inventory::use_up_slot(game, slot);
    // Each matching thing gives its own trade item. If the second finds no room, the copy also
    // takes back the first and returns the item sold.
    for (const Thing& t : things) {
        if (!matches(t, id) || t.sale_trade < 1) continue;
        if (!inventory::add_item(game, t.sale_trade)) {
            game.inventory = before;
            return Sold::no_room;
        }
    }
    // Gold, tags and stock change only from here on, once nothing can fail any more.
    game::change_gold(game.party, terms.price);
    for (std::size_t k = 0; k < things.size(); ++k) {
        const Thing& t = things[k];
        if (!matches(t, id)) continue;
        change_tag(game, t.sold_tag);
        auto& e = stock_entry(game.shop_stock, shop, static_cast<int>(k));
        if (t.sale_effect == kSaleUnlimits) e = -1;
        // Only counted stock grows: 1 becomes 2, which puts a sold-out thing back on offer, and
        // the top entry stays where it is. Unlimited (-1) and unstocked (0) entries are left
        // alone.
        if (t.sale_effect == kSaleRestocks && e >= 1) e = std::min(e + 1, kMostStockEntry);
    }
    inventory::rebuild_name(game, slot);
    inventory::update_item_tags(game);
    return Sold::sold;
}

bool pay_for_inn(game::Game& game, std::int64_t price) {
    // A negative price would otherwise add gold when it is taken off, so it costs nothing instead.
    const std::int64_t cost = std::max<std::int64_t>(price, 0);
    // Having exactly the price is enough.
    if (game.party.gold < cost) return false;
    game::change_gold(game.party, -cost);
    return true;
}

}  // namespace vellum::shop
