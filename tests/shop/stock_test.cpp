// The rules of a shop without its screens: records read and checked, the stock's coding, what
// is offered, buying, hiring, selling and paying for the night.

#include "shop/stock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/bits.h"
#include "data/debug_log.h"
#include "data/shop_format.h"
#include "game/game.h"
#include "inventory/inventory.h"
#include "support/loaded_game.h"
#include "support/menu_fixture.h"
#include "support/quiet_platform.h"
#include "support/temp_dir.h"

namespace vellum::shop {
namespace {

// Item ids (number + 1).
constexpr int kApple = 1;  // worth 7
constexpr int kSword = 2;
constexpr int kGem = 3;    // cannot be sold
constexpr int kToken = 4;  // a trade item
// One tag serves in turn as the condition for an offer or a buy-back and as the tag a purchase or
// a sale turns on.
constexpr int kTag = 30;

// Each thing stands for one rule: the Apple has limited stock, the Sword costs gold and a Token,
// Ada is a hero, and the Gem is offered only while its tag is on. A thing's number counts from 0,
// but its trade is an item id, one higher.
builder::GameSource shop_game() {
    auto source = test::menu_game();
    source.items.resize(4);
    const char* names[] = {"Apple", "Sword", "Gem", "Token"};
    for (std::size_t i = 0; i < 4; ++i) source.items[i].name = names[i];
    source.items[0].words[data::kItemValue] = 7;
    // This is what makes the Gem unsellable: the sales table expects a refusal for it even with no
    // shop entry.
    source.items[2].consumption = 2;
    builder::Shop shop;
    shop.name = "Corner";
    shop.services = 1 << data::kServiceBuy | 1 << data::kServiceSell;
    shop.things = {
        {.name = "Apple", .number = 0, .stock = 3, .price = 5},
        {.name = "Sword", .number = 1, .price = 40, .trade = kToken},
        {.name = "Ada", .type = 1, .number = 1, .price = 10},
        {.name = "Gem", .number = 2, .offered = kTag, .price = 1},
    };
    source.shops.push_back(shop);
    return source;
}

// The members depend on their order: the game starts first, the reference binds to it, and the
// things are read from its files before the constructor codes their stock.
struct Shop {
    test::StartedGame g{shop_game()};
    game::Game& game = g.game;
    std::vector<Thing> things = load_things(game, 0, load_shop(game, 0).things);

    Shop() { give_starting_stock(game.shop_stock, 0, things); }
    // The coded word, not the number left: 4 means three left, 1 none and -1 unlimited.
    std::int32_t stock(int k) const { return game.shop_stock[0][static_cast<std::size_t>(k)]; }
    // Mode 0 asks as the item list does and mode 1 as the hire list does.
    Offer offer_of(int k, int mode = 0) { return offer(game, 0, things, k, mode); }
    // A slot packs its count above the id's low byte, so two Tokens are 2 * 256 + 4 = 516. The
    // slot's name is kept apart from the entry and must be rebuilt after a direct write.
    void put(int slot, int id, int count) {
        inventory::entry(game.inventory, slot) = count * 256 + id;
        inventory::rebuild_name(game, slot);
    }
    // Adds up every slot holding the item, so tests need not know where a purchase or a trade was
    // put.
    int count_of(int id) const {
        int n = 0;
        for (int s = 0; s < inventory::kSlots; ++s) {
            const auto v = inventory::entry(game.inventory, s);
            if (inventory::slot_item_id(v) == id) n += inventory::slot_count(v);
        }
        return n;
    }
    // With Gems in every slot there is neither an empty slot nor a stack that another item could
    // join.
    void fill_bag() {
        for (int s = 0; s < inventory::kSlots; ++s) put(s, kGem, 99);
    }
};

// A word of 0 means the stock was never set, which is why none left has to be coded as 1. Without
// that, a sold-out thing would be stocked again on the next visit.
TEST(ShopStock, StartingStockIsCodedOnceAndKeptAfter) {
    ShopStock stock{};
    std::vector<Thing> things(3);
    things[0].starting_stock = 3;
    things[1].starting_stock = 0;
    things[2].starting_stock = -1;
    stock[5][1] = 7;  // already set by an earlier visit or a save
    give_starting_stock(stock, 5, things);
    EXPECT_EQ(stock[5][0], 4) << "n + 1 for n left";
    EXPECT_EQ(stock[5][1], 7);
    EXPECT_EQ(stock[5][2], -1) << "unlimited";
    // Clearing the word makes it unset again, so the second call codes it while the other two keep
    // their values.
    stock[5][1] = 0;
    give_starting_stock(stock, 5, things);
    EXPECT_EQ(stock[5][1], 1) << "a starting stock of 0 is gone from the first visit";
}

TEST(ShopStock, RecordsFromAFileAreCheckedBeforeUse) {
    test::TempDir dir;
    // The records and the debug log are named without a directory, so they land in the temporary
    // one.
    test::ScopedCwd cwd(dir.path());
    test::QuietPlatform platform;
    game::Game game(platform);
    // The prefix leads the loaders to x.sho and x.stf, the files stored below.
    game.game_prefix = "x";
    {
        data::WordBuffer shop(data::kShopRecordWords, 0);
        shop[data::kShopLastThing] = 70;
        shop[data::kShopInnPrice] = -40;
        data::RecordTarget target;
        data::set_record_target(target, shop, data::kShopRecordBytes);
        data::store_record(target, "x.sho", 0);
        data::WordBuffer stuff(data::kStuffRecordWords, 0);
        stuff[data::thing_word(0, data::kThingPrice)] = -9;
        // Coding adds one, and 32768 would not fit a signed 16-bit word, so the loader must stop
        // at 32766.
        stuff[data::thing_word(0, data::kThingStartingStock)] = 32767;
        stuff[data::thing_word(1, data::kThingNumber)] = 255;  // no item id holds it
        stuff[data::thing_word(2, data::kThingType)] = 7;
        stuff[data::thing_word(3, data::kThingSaleTrade)] = 300;
        data::set_record_target(target, stuff, data::kStuffRecordBytes);
        data::store_record(target, "x.stf", 0);
    }
    const ShopRecord record = load_shop(game, 0);
    EXPECT_EQ(record.things, 50) << "the list stops at the table's 50 things";
    EXPECT_EQ(record.inn_price, 0) << "an inn never pays the party";
    EXPECT_NE(test::read_file(data::kDebugLogName).find("Shop 0 lists things up to 70"),
              std::string::npos);
    const auto things = load_things(game, 0, record.things);
    EXPECT_EQ(things[0].price, 0) << "buying never adds gold";
    EXPECT_EQ(things[0].starting_stock, 32766) << "n + 1 must fit the saved word";
    // Number 255 would be item id 256, which in a slot entry reads as one piece of item 0.
    EXPECT_FALSE(things[1].usable);
    // Type 7 is neither an item nor a hero.
    EXPECT_FALSE(things[2].usable);
    // No item has id 300, so the thing asks for no trade.
    EXPECT_EQ(things[3].sale_trade, 0);
    EXPECT_TRUE(things[4].usable) << "an empty thing is item 0";

    EXPECT_EQ(load_shop(game, 9).services, 0) << "a missing record is a shop without services";
    EXPECT_FALSE(valid_shop(100, "Text box 3"));
    EXPECT_FALSE(valid_shop(-1, "Text box 3"));
    EXPECT_TRUE(valid_shop(99, "Text box 3"));
}

// Hidden things are left out of the list, while refused ones are listed but cannot be bought. The
// wrong kind, a tag that is off or an empty stock hides; too little gold, a missing trade item or
// a full party refuses.
TEST(Buying, WhatIsOfferedFollowsStockTagsGoldTradesAndTheParty) {
    Shop s;
    auto& party = s.game.party;
    party.gold = 5;
    EXPECT_EQ(s.offer_of(0), Offer::available) << "exactly the gold held";
    EXPECT_EQ(s.offer_of(1), Offer::refused) << "too dear";
    EXPECT_EQ(s.offer_of(2), Offer::hidden) << "a hero in the item list";
    EXPECT_EQ(s.offer_of(0, 1), Offer::hidden) << "an item in the hire list";
    EXPECT_EQ(s.offer_of(3), Offer::hidden) << "its tag is off";
    data::set_bit(s.game.tags, 0, kTag, 1);
    EXPECT_EQ(s.offer_of(3), Offer::available);

    // Gold is now ample, so the missing Token is the only reason left to refuse the Sword.
    party.gold = 1000;
    EXPECT_EQ(s.offer_of(1), Offer::refused) << "no token in the bag";
    s.put(10, kToken, 1);
    EXPECT_EQ(s.offer_of(1), Offer::available);

    EXPECT_EQ(s.offer_of(2, 1), Offer::available);
    // The starting hero holds slot 0, so filling slots 1 to 3 leaves no active slot free.
    for (int slot = 1; slot < 4; ++slot) party.hero_ids[static_cast<std::size_t>(slot)] = 3;
    EXPECT_EQ(s.offer_of(2, 1), Offer::refused) << "the active party is full";
}

// Three Apples at 5 use up the 15 gold and the stock together. The last offer is hidden, not
// refused, so an empty stock counts before an empty purse.
TEST(Buying, LimitedStockRunsOutAndGoldReachesZero) {
    Shop s;
    s.game.party.gold = 15;
    EXPECT_EQ(s.stock(0), 4);
    for (int n = 0; n < 3; ++n) {
        ASSERT_EQ(s.offer_of(0), Offer::available) << n;
        EXPECT_EQ(buy(s.game, 0, s.things, 0), Bought::bought);
    }
    EXPECT_EQ(s.stock(0), 1) << "none left";
    EXPECT_EQ(s.offer_of(0), Offer::hidden);
    EXPECT_EQ(s.game.party.gold, 0);
    EXPECT_EQ(s.count_of(kApple), 3);
}

// The Sword takes 40 gold and one of two Tokens, leaving 60 gold; Ada then takes 10 more.
TEST(Buying, TradesTagsAndHiring) {
    Shop s;
    s.things[1].bought_tag = kTag;
    s.game.party.gold = 100;
    s.put(0, kToken, 2);
    EXPECT_EQ(buy(s.game, 0, s.things, 1), Bought::bought);
    EXPECT_EQ(s.count_of(kToken), 1);
    EXPECT_EQ(s.count_of(kSword), 1);
    EXPECT_EQ(s.game.party.gold, 60);
    // The check gives -1 for a tag that is on.
    EXPECT_EQ(data::check_tag(s.game.tags, kTag, 0), -1);
    EXPECT_EQ(s.stock(1), -1) << "an unlimited stock stays so";

    EXPECT_EQ(buy(s.game, 0, s.things, 2), Bought::bought);
    EXPECT_EQ(s.game.party.hero_ids[1], 2) << "Ada joins in the lowest empty slot";
    EXPECT_EQ(s.game.party.hero_names[1], "Ada");
    EXPECT_EQ(s.game.party.gold, 50);
}

TEST(Buying, APurchaseTheBagCannotHoldTakesNothing) {
    Shop s;
    s.game.party.gold = 100;
    s.fill_bag();
    // A copy of the whole bag, so that a change in any slot would show.
    const auto bag = s.game.inventory.entries;
    EXPECT_EQ(buy(s.game, 0, s.things, 0), Bought::no_room);
    EXPECT_EQ(s.game.party.gold, 100);
    EXPECT_EQ(s.game.inventory.entries, bag);
    EXPECT_EQ(s.stock(0), 4);

    s.put(0, kToken, 1);
    // The Sword fits only because the trade is taken first: the single Token leaves slot 0 empty,
    // and one Sword there is 256 + 2 = 258.
    EXPECT_EQ(buy(s.game, 0, s.things, 1), Bought::bought) << "the traded token makes room";
    EXPECT_EQ(inventory::entry(s.game.inventory, 0), 256 + kSword);
}

// Without an entry for the item the price is half its worth, 7 / 2 = 3. An entry replaces that
// with its own price, even when it is 0. A refusal does not clear the price, so refused cases can
// still report 4.
TEST(Selling, PricesRefusalsAndTheInformationLine) {
    const auto entry = [](int number) {
        Thing t;
        t.number = number;
        t.usable = true;
        return t;
    };
    struct Case {
        const char* what;
        int id;
        std::vector<Thing> things;
        bool refused;
        std::int64_t price;
        std::string line;
    };
    Thing paid_and_traded = entry(0);
    paid_and_traded.buy_back_price = 10;
    paid_and_traded.sale_trade = kToken;
    Thing traded = entry(0);
    traded.sale_trade = kToken;
    Thing refuses = entry(0);
    refuses.buy_back_price = 4;
    refuses.sale_effect = data::kSaleRefused;
    // The tag is off in a new game, so this entry refuses the sale.
    Thing tagged = entry(0);
    tagged.buy_back_tag = kTag;
    tagged.buy_back_price = 4;
    // Two entries for the same item with different prices, to tell which one decides.
    Thing first = entry(0);
    first.buy_back_price = 1;
    Thing last = entry(0);
    last.buy_back_price = 6;
    // It shares number 0 with the Apple, so a lookup that ignored the type would pay 50.
    Thing hero = entry(0);
    hero.type = data::kThingHero;
    hero.buy_back_price = 50;
    const Case cases[] = {
        {"half the worth, rounded down", kApple, {}, false, 3, "Worth 3 Gold"},
        {"nothing for it", kApple, {entry(0)}, false, 0, "Worth Nothing"},
        {"paid and traded", kApple, {paid_and_traded}, false, 10, "Worth 10 Gold and a Token"},
        {"traded only", kApple, {traded}, false, 0, "Trade for Token"},
        {"cannot be sold", kGem, {}, true, 0, "CANNOT SELL"},
        {"the shop refuses it", kApple, {refuses}, true, 4, "CANNOT SELL"},
        {"its buy-back tag is off", kApple, {tagged}, true, 4, "CANNOT SELL"},
        {"the last entry's price counts", kApple, {first, last}, false, 6, "Worth 6 Gold"},
        {"a hero entry is no item", kApple, {hero}, false, 3, "Worth 3 Gold"},
    };
    for (const auto& c : cases) {
        // A new game for each case, with the item in slot 5 and the case's own list in place of
        // the shop's things.
        Shop s;
        s.put(5, c.id, 1);
        const SaleTerms terms = sale_terms(s.game, c.things, 5);
        EXPECT_EQ(terms.refused, c.refused) << c.what;
        EXPECT_EQ(terms.price, c.price) << c.what;
        EXPECT_EQ(sale_line(s.game, c.things, 5, "Gold"), c.line) << c.what;
    }
    Shop s;
    EXPECT_EQ(sale_line(s.game, {}, 5, "Gold"), "") << "an empty slot";
}

// All three things are the Apple, so one sale applies the effects of each: it sets the tag,
// restocks the first, makes the second unlimited and hands over the third's Token.
TEST(Selling, ASaleChangesGoldTagsTradesAndStock) {
    Shop s;
    std::vector<Thing> things(3);
    for (auto& t : things) {
        t.number = 0;
        t.usable = true;
    }
    things[0].buy_back_price = 10;
    things[0].sold_tag = kTag;
    things[0].sale_effect = data::kSaleRestocks;
    things[1].sale_effect = data::kSaleUnlimits;
    things[2].sale_effect = data::kSaleRestocks;
    things[2].sale_trade = kToken;
    auto& stock = s.game.shop_stock[0];
    // Clears the stock coded by the fixture, so only the words set here count.
    stock = {};
    stock[0] = 1;  // none left: a sale brings one back
    stock[1] = 5;
    // The highest value a signed 16-bit word holds; one more would turn negative when saved.
    stock[2] = 32767;
    s.put(7, kApple, 1);
    s.game.party.gold = 2000000000;
    ASSERT_EQ(sell(s.game, 0, things, 7), Sold::sold);
    EXPECT_EQ(s.game.party.gold, 2000000000) << "the cap holds";
    EXPECT_EQ(data::check_tag(s.game.tags, kTag, 0), -1);
    EXPECT_EQ(stock[0], 2);
    EXPECT_EQ(stock[1], -1);
    EXPECT_EQ(stock[2], 32767) << "a saved word that cannot wrap to unlimited";
    EXPECT_EQ(inventory::entry(s.game.inventory, 7), 0) << "the last one empties the slot";
    EXPECT_EQ(s.count_of(kToken), 1);
    EXPECT_EQ(sell(s.game, 0, things, 7), Sold::refused) << "nothing left to sell";
}

// Selling one of two Apples leaves the other in slot 3, so no slot comes free for the Token. The
// sale must be turned down before gold or bag changes.
TEST(Selling, ATradeTheBagCannotHoldSellsNothing) {
    Shop s;
    std::vector<Thing> things(1);
    things[0].usable = true;
    things[0].buy_back_price = 10;
    things[0].sale_trade = kToken;
    s.fill_bag();
    s.put(3, kApple, 2);
    const auto bag = s.game.inventory.entries;
    EXPECT_EQ(sell(s.game, 0, things, 3), Sold::no_room);
    EXPECT_EQ(s.game.inventory.entries, bag);
    EXPECT_EQ(s.game.party.gold, 0);
}

// A price equal to the gold held can be paid. A free night succeeds with an empty purse, and a
// negative price counts as free: 5 gold stay 5.
TEST(Inn, PayingTakesThePriceOnlyWhenThePartyHasIt) {
    const struct {
        std::int32_t gold;
        std::int64_t price;
        bool paid;
        std::int32_t left;
    } cases[] = {{10, 10, true, 0}, {9, 10, false, 9}, {0, 0, true, 0}, {5, -20, true, 5}};
    for (const auto& c : cases) {
        Shop s;
        s.game.party.gold = c.gold;
        EXPECT_EQ(pay_for_inn(s.game, c.price), c.paid) << c.price;
        EXPECT_EQ(s.game.party.gold, c.left) << c.price;
    }
}

}  // namespace
}  // namespace vellum::shop
