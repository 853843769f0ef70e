// shops.txt, built and read back through the player's own shop reader.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "builder/build_error.h"
#include "builder/source_reader.h"
#include "data/shop_format.h"
#include "game/game.h"
#include "shop/stock.h"
#include "support/game_fixture.h"
#include "support/quiet_platform.h"
#include "support/source_tree.h"
#include "support/temp_dir.h"

namespace vellum {
namespace {

using testing::HasSubstr;

// Checks the path of shops.txt from source text to the records the player loads. The fixture's
// read writes a small but complete source tree around the given shop text and parses it. One test
// builds and unpacks that game, then loads its shops through shop::load_shop and
// shop::load_things; the other expects a BuildError for each faulty text.
class ShopSource : public ::testing::Test {
  protected:
    test::TempDir dir;
    // Must stay below dir: members are built in this order, and cwd needs the directory's path.
    // They are destroyed in reverse, so cwd goes first.
    test::ScopedCwd cwd{dir.path()};

    builder::GameSource read(const std::string& shops) {
        // The order of entries here fixes the numbers the tests expect: ren and ada are heroes 0
        // and 1, apple and token are items 0 and 1.
        test::write_files(dir.path(),
                          {{"src/game.txt", "short name: t\n"},
                           {"src/maps/m.txt", "[legend]\n. 0\n[tiles]\n.\n"},
                           {"src/heroes.txt", "[hero ren]\n[hero ada]\n"},
                           {"src/tags.txt", "rich: 40\nsold: 41\n"},
                           {"src/items.txt", "[item apple]\nname: Apple\n[item token]\n"},
                           {"src/shops.txt", shops}});
        const auto black = test::master_colour(builder::default_master_palette(), 0);
        test::write_png(dir / "src/tilesets/t.png", 320, 200, [&](int, int) { return black; });
        return builder::read_source_tree(dir / "src");
    }
};

TEST_F(ShopSource, ShopsAndTheirThingsReachThePlayer) {
    const auto game = read(
        "[shop corner]\nname: The Corner\nservices: buy, sell, hire, inn\ninn price: 12\n"
        "thing: item apple, price 5, stock 3, trade token, if rich, bought: set rich, "
        "buys back for 2, buys back if not rich, sold: clear sold, sale trade token, "
        "sale: restocks\n"
        "thing: hero ada, price 40, name Ada the Bold\n"
        "[shop empty]\n");
    const auto rpg = test::write_test_game(game, dir.path());
    test::unpack_game(rpg, dir / "work");
    // The prefix "t" set below has no directory, so the loaders find the unpacked files only from
    // inside this one.
    test::ScopedCwd in_work(dir / "work");
    test::QuietPlatform platform;
    game::Game g(platform);
    g.game_prefix = "t";
    // This Game is built bare and never loads its general data, so the highest hero number, 1 for
    // ada, is filled in by hand.
    g.general_data[data::kGenHighestHero] = 1;

    const shop::ShopRecord corner = shop::load_shop(g, 0);
    EXPECT_EQ(corner.name, "The Corner");
    EXPECT_EQ(corner.services, 0b1111);
    EXPECT_EQ(corner.inn_price, 12);
    ASSERT_EQ(corner.things, 2);
    const auto things = shop::load_things(g, 0, corner.things);
    const shop::Thing& apple = things[0];
    EXPECT_EQ(apple.name, "Apple") << "the item's own name";
    EXPECT_EQ(apple.type, data::kThingItem);
    EXPECT_EQ(apple.number, 0);
    EXPECT_EQ(apple.price, 5);
    EXPECT_EQ(apple.starting_stock, 3);
    // The token is item 1 but is stored as 2. Trade items are kept plus one, while a thing's own
    // number, checked above, is not.
    EXPECT_EQ(apple.trade_item, 2);
    EXPECT_EQ(apple.offered_tag, 40);
    EXPECT_EQ(apple.bought_tag, 40);
    EXPECT_EQ(apple.buy_back_price, 2);
    // A negative tag stands for "not" in a condition and for "clear" in an effect, hence -40 here
    // and -41 for the sale.
    EXPECT_EQ(apple.buy_back_tag, -40);
    EXPECT_EQ(apple.sold_tag, -41);
    EXPECT_EQ(apple.sale_trade, 2);
    EXPECT_EQ(apple.sale_effect, data::kSaleRestocks);
    EXPECT_EQ(things[1].name, "Ada the Bold");
    EXPECT_EQ(things[1].type, data::kThingHero);
    EXPECT_EQ(things[1].number, 1);
    EXPECT_EQ(things[1].starting_stock, -1) << "unlimited without a stock";
    EXPECT_EQ(shop::load_shop(g, 1).things, 0);
}

TEST_F(ShopSource, MistakesNameTheLine) {
    const std::pair<std::string, const char*> cases[] = {
        {"[shop a]\nservices: buy, steal\n", "unknown service \"steal\""},
        {"[shop a]\nthing: sword\n", "item NAME"},
        {"[shop a]\nthing: item pear\n", "pear"},
        {"[shop a]\nthing: item apple, price -3\n", "shops.txt:2"},
        {"[shop a]\nthing: item apple, haggle\n", "unknown option \"haggle\""},
        {"[shop a]\nthing: item apple, sale: burn\n", "burn"},
        {"[shop a]\nname: A name far too long\n", "shops.txt:1"},
    };
    for (const auto& [text, expected] : cases) {
        try {
            read(text);
            ADD_FAILURE() << text;
        } catch (const builder::BuildError& e) {
            EXPECT_THAT(e.what(), HasSubstr(expected)) << text;
        }
    }
}

}  // namespace
}  // namespace vellum
