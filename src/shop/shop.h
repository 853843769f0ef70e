#pragma once
// Shops and inns: buying, selling, hiring and a night's rest.

#include <cstdint>

namespace vellum::game {
struct Game;
}

namespace vellum::shop {

// A text box's shop and inn actions. Neither is part of this player yet: one debug-log line.
void open_shop_from_box(game::Game& game, int shop, int box);
void open_inn_from_box(game::Game& game, std::int64_t price, int box);

}  // namespace vellum::shop
