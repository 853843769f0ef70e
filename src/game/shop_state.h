#pragma once
// What every shop has left to sell. It lives as long as the game and goes into saved games.

#include <array>
#include <cstdint>

namespace vellum::shop {

inline constexpr int kShops = 100;
inline constexpr int kShopThings = 50;

// Per shop, per thing: 0 not yet set (the shop's starting stock is given when a shop screen
// first opens), below 0 unlimited, 1 none left, n + 1 n left.
using ShopStock = std::array<std::array<std::int32_t, kShopThings>, kShops>;

}  // namespace vellum::shop
