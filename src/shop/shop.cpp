#include "shop/shop.h"

#include <string>

#include "data/debug_log.h"

namespace vellum::shop {

void open_shop_from_box(game::Game& /*game*/, int shop, int box) {
    data::log_not_yet("Text box " + std::to_string(box), "shop " + std::to_string(shop));
}

void open_inn_from_box(game::Game& /*game*/, std::int64_t price, int box) {
    data::log_not_yet("Text box " + std::to_string(box), "an inn at " + std::to_string(price));
}

}  // namespace vellum::shop
