// The shop's screens driven by keys: the front and its services, buying, selling and the inn.

#include "shop/shop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/shop_format.h"
#include "game/game.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "support/menu_fixture.h"

namespace vellum::shop {
namespace {

using namespace test;
using party::kCurrent;
using party::kMaximum;


// One shop with both kinds of thing, so a single source serves every service. The caller's mask
// decides which services the front offers, and 0 makes a shop with none.
builder::GameSource shop_game(int services) {
    auto source = menu_game();
    source.general.starting_gold = 20;
    source.items.resize(1);
    source.items[0].name = "Apple";
    source.items[0].words[data::kItemValue] = 7;
    builder::Shop shop;
    shop.name = "Corner";
    shop.services = services;
    shop.inn_price = 10;
    shop.things = {
        {.name = "Apple", .number = 0, .price = 5, .buy_back_price = 3},
        {.name = "Ada", .type = 1, .number = 1, .stock = 1, .price = 10},
    };
    source.shops.push_back(shop);
    return source;
}

// The started game is held by pointer because it keeps references into itself. Returning a Visit
// moves only the pointer, and the game stays where it is.
struct Visit {
    std::unique_ptr<StartedGame> g;
    game::Game& game() { return g->game; }
    std::int32_t hp(int slot) {
        return g->game.party.hero_stats[static_cast<std::size_t>(slot)][kCurrent][0];
    }
};

// The keys are the whole visit: open_shop returns once they have led out of the shop, so tests
// look at the state it leaves behind. They must therefore end by leaving.
Visit visit(int services, const std::vector<int>& keys, int gold = 20) {
    Visit v{std::make_unique<StartedGame>(shop_game(services), taps(keys))};
    v.game().party.gold = gold;
    // One hit point, so that a paid night visibly raises it to the maximum.
    v.game().party.hero_stats[0][kCurrent][0] = 1;
    open_shop(v.game(), 0);
    return v;
}

constexpr int bit(int service) {
    return 1 << service;
}

// Enter hires Ada for 10 of the 20 gold and Esc leaves. Her stock of 1 is coded as 2, and hiring
// takes it to 1, which means none left.
TEST(ShopFront, ASingleServiceOpensAtOnceAndReturnsWithIt) {
    auto v = visit(bit(data::kServiceHire), {kEnter, kEsc});
    EXPECT_EQ(v.game().party.hero_ids[1], 2) << "Ada was hired";
    EXPECT_EQ(v.game().party.gold, 10);
    EXPECT_EQ(v.game().shop_stock[0][1], 1) << "and is gone from the list";
}

// Each service takes Enter to open, Enter to act and Esc to return to the front, with Down moving
// on to the next one. The gold goes 20, 15, 18, 8.
TEST(ShopFront, BuyingSellingAndANightAtTheInn) {
    const int services = bit(data::kServiceBuy) | bit(data::kServiceSell) | bit(data::kServiceInn);
    // Buy an apple, sell it back, pay for the night, leave.
    auto v = visit(
        services, {kEnter, kEnter, kEsc, kDown, kEnter, kEnter, kEsc, kDown, kEnter, kEnter, kEsc});
    auto& game = v.game();
    EXPECT_EQ(game.party.gold, 20 - 5 + 3 - 10);
    EXPECT_EQ(inventory::entry(game.inventory, 0), 0) << "the apple went back";
    EXPECT_EQ(v.hp(0), game.party.hero_stats[0][kMaximum][0]) << "rested";
    EXPECT_EQ(game.controls[4], 0) << "the key that left does not act on the map";
}

TEST(Inn, TooLittleGoldLeavesTheScreenUpAndCancelPaysNothing) {
    // Each run starts a fresh game, so gold spent in one cannot reach the next.
    const auto run = [](std::int32_t gold, const std::vector<int>& keys) {
        Visit v{std::make_unique<StartedGame>(shop_game(0), taps(keys))};
        v.game().party.gold = gold;
        const bool paid = inn_screen(v.game(), 10);
        return std::pair{paid, v.game().party.gold};
    };
    EXPECT_EQ(run(9, {kEnter, kEsc}), std::pair(false, 9));
    EXPECT_EQ(run(10, {kEnter}), std::pair(true, 0));
    EXPECT_EQ(run(10, {kDown, kEnter}), std::pair(false, 10)) << "the cancel choice";
}

TEST(ShopFront, AShopWithoutServicesOrOutsideTheTableReturnsAtOnce) {
    for (const int shop : {0, 100, -1}) {
        Visit v{std::make_unique<StartedGame>(shop_game(0), taps({}))};
        // An unchanged clock shows that no screen waited for a tick or a key. Shop 0 exists but
        // has no services; 100 and -1 lie outside the table.
        const auto before = v.g->loaded->platform.now_ms();
        open_shop(v.game(), shop);
        EXPECT_EQ(v.g->loaded->platform.now_ms(), before) << shop;
    }
}

}  // namespace
}  // namespace vellum::shop
