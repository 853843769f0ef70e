// The commands that open a shop and the equipment menu.

#include <gtest/gtest.h>

#include <initializer_list>

#include "data/shop_format.h"
#include "game/game.h"
#include "interpreter/commands.h"
#include "menu/main_menu.h"
#include "party/party.h"
#include "support/menu_fixture.h"

namespace vellum::interpreter {
namespace {

using namespace test;

// The services word has just the hire bit set, so one Enter in the shop is enough to hire Ada.
builder::GameSource hiring_game() {
    auto source = menu_game();
    builder::Shop shop;
    shop.services = 1 << data::kServiceHire;
    shop.things = {{.name = "Ada", .type = 1, .number = 1}};
    source.shops.push_back(shop);
    return source;
}

struct Commands {
    StartedGame g;
    explicit Commands(const std::vector<int>& keys) : g(hiring_game(), taps(keys)) {
        menu::install_menu_hooks(g.game);
    }
    void run(int number, std::int32_t a0) {
        g.game.script.args[0] = a0;
        run_command(g.game, number);
    }
    // Key taps begin at kKeysFrom. A command that returns at once leaves the clock before that
    // time, so a later clock means that some screen waited for keys.
    bool screen_shown() const { return g.loaded->platform.now_ms() >= kKeysFrom; }
};

TEST(ShopCommands, OpenShopOpensShopsOfTheTableOnly) {
    for (const std::int32_t shop : {-1, 100, 5000}) {
        Commands c({kEnter});
        c.run(37, shop);
        EXPECT_FALSE(c.screen_shown()) << shop;
    }
    Commands c({kEnter, kEsc});
    c.run(37, 0);
    // The thing's number 1 ends up as id 2 in the second party slot.
    EXPECT_EQ(c.g.game.party.hero_ids[1], 2) << "hired in the shop's only service";
}

TEST(ShopCommands, TheEquipmentMenuOnlyForActiveSlotsThatHoldAHero) {
    // Slot 1 is active but empty, as the hire above fills it; 4 is the first slot past the active
    // ones, and -1 and 41 are no party slots.
    for (const std::int32_t slot : {-1, 1, 4, 41}) {
        Commands c({kEsc});
        c.run(154, slot);
        EXPECT_FALSE(c.screen_shown()) << slot;
    }
    Commands c({kEsc});
    c.run(154, 0);
    EXPECT_TRUE(c.screen_shown());
}

}  // namespace
}  // namespace vellum::interpreter
