#pragma once
// A shop as the screens use it: its record and its things read and checked, the stock the game
// keeps for it, and the rules of buying, hiring and selling, apart from any drawing.

#include <cstdint>
#include <string>
#include <vector>

#include "game/shop_state.h"

namespace vellum::game {
struct Game;
}

namespace vellum::shop {

struct ShopRecord {
    std::string name;
    int things = 0;              // how many of the list's things take part, 0..50
    int services = 0;            // bit per data::ShopService
    std::int64_t inn_price = 0;  // never below 0
    int inn_script = 0;
};

struct Thing {
    std::string name;
    int type = 0;            // data::ThingType; any other value is neither an item nor a hero
    int number = 0;          // item 0..254 or hero number; a thing naming neither is never offered
    bool usable = false;     // the number names something the party can hold
    int starting_stock = 0;  // -1 unlimited, 0..32766
    int offered_tag = 0;
    int buy_back_tag = 0;
    int bought_tag = 0;
    int sold_tag = 0;
    std::int64_t price = 0;  // never below 0
    int trade_item = 0;      // item id taken when bought, 0 none
    int sale_effect = 0;
    std::int64_t buy_back_price = 0;  // never below 0
    int sale_trade = 0;  // item id given when sold, 0 none (or not an id the bag can hold)
};

// A shop number from a text box or a script: false (and one debug-log line) outside 0..99.
bool valid_shop(int shop, const std::string& asked_by);

// The shop's record; a record the file lacks reads as a shop with nothing and no services.
ShopRecord load_shop(game::Game& game, int shop);
// The first `count` things of the shop's list.
std::vector<Thing> load_things(game::Game& game, int shop, int count);

// Every thing whose stock entry is still 0 gets its starting stock.
void give_starting_stock(ShopStock& stock, int shop, const std::vector<Thing>& things);

enum class Offer { hidden, refused, available };
// What the buy screen does with thing k in mode 0 (items) or 1 (heroes).
Offer offer(game::Game& game, int shop, const std::vector<Thing>& things, int k, int mode);

enum class Bought { bought, no_room };
// Buys thing k (which the caller found available): stock, tag, gold, trade item, and the item
// into the bag or the hero into the party. An item the bag has no room for is not bought, and
// nothing changes.
Bought buy(game::Game& game, int shop, const std::vector<Thing>& things, int k);

struct SaleTerms {
    bool refused = false;
    std::int64_t price = 0;
};
// What the shop pays for the item in the bag's slot, and whether it takes it at all.
SaleTerms sale_terms(game::Game& game, const std::vector<Thing>& things, int slot);
// The sell screen's line for the slot: empty for an empty slot.
std::string sale_line(game::Game& game, const std::vector<Thing>& things, int slot,
                      const std::string& currency);

enum class Sold { sold, refused, no_room };
// Sells one item of the slot: gold, the sale tags, trade items, the stock, the bag. When a trade
// item finds no room in the bag, nothing is sold.
Sold sell(game::Game& game, int shop, const std::vector<Thing>& things, int slot);

// Pays for the night: true and the gold taken when the party has enough.
bool pay_for_inn(game::Game& game, std::int64_t price);

}  // namespace vellum::shop
