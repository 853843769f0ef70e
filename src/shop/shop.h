#pragma once
// Shops and inns: the shop front with its services, buying and hiring, selling, and a night's
// rest. The text box reaches them through the menus' hooks, since shops sit above the walkabout
// whose map they draw over; scripts call them directly.

#include <cstdint>

#include "shop/stock.h"

namespace vellum::game {
struct Game;
}

namespace vellum::shop {

// The shop front of shop 0..99 (another number is logged and ignored). Returns when the
// player leaves, or at once for a shop without services.
void open_shop(game::Game& game, int shop);

// Mode 0 buys items, mode 1 hires heroes, from the shop's list.
void buy_screen(game::Game& game, int shop, int mode, const ShopRecord& record);
void sell_screen(game::Game& game, int shop, const ShopRecord& record);

// The inn's question over the picture on the draw page: true when the party paid.
bool inn_screen(game::Game& game, std::int64_t price);

// The walkabout's doors into this folder (the text box's shop and inn).
void install_shop_hooks(game::Game& game);

}  // namespace vellum::shop
