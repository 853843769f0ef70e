// The commands that open a shop and the equipment menu.

#include <string>

#include "game/game.h"
#include "interpreter/commands.h"
#include "menu/main_menu.h"
#include "party/party.h"
#include "shop/shop.h"
#include "walkabout/map.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"

namespace vellum::interpreter {

using namespace script;
namespace {

void open_shop(game::Game& game) {
    const std::int32_t shop = game.script.args[0];
    if (shop < 0 || !shop::valid_shop(shop, "Script command 37")) return;
    shop::open_shop(game, shop);
    // The shop's screens drew over the sprites and the tile set.
    walkabout::load_npc_sprites(game);
    walkabout::load_walker_sprites(game);
    walkabout::load_tile_page(game);
}

void equipment_menu(game::Game& game) {
    const std::int32_t slot = game.script.args[0];
    if (slot < 0 || slot >= party::kActiveSlots ||
        game.party.hero_ids[static_cast<std::size_t>(slot)] == 0) {
        return;
    }
    menu::open_equipment_menu(game, slot);
}

constexpr Command kRows[] = {
    {37, "open_shop", 1, 1, open_shop},
    {154, "equipment_menu", 1, 1, equipment_menu},
};
static_assert(numbers_rise_and_names_differ(kRows));

}  // namespace

std::span<const Command> shop_commands() {
    return kRows;
}

}  // namespace vellum::interpreter
