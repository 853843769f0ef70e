// Shop and stock records from arbitrary bytes, as the shop's screens read them: a ".sho" and a
// ".stf" lump of the input, the stock given and sold from, every thing bought that is offered,
// the bag's first slot sold, and the buy, hire, sell and inn screens driven by a few keys.
//
// The input is an 8-byte header, then the ".sho" bytes, then the ".stf" bytes.
//   0, 1   the ".sho" part's length, little-endian (cut to what follows)
//   2, 3   the screens' keys: four two-bit choices each (down, up, use, menu)
//   4, 5   the party's gold, little-endian, times 16
//   6      the bag's slot 0: an item id
//   7      the shop number to read (0..127, so that some lie past the table)

#include <cstdint>
#include <filesystem>
#include <vector>

#include "data/debug_log.h"
#include "display/pages.h"
#include "display/text.h"
#include "fuzz_game.h"
#include "game/game.h"
#include "inventory/inventory.h"
#include "key_taps.h"
#include "platform/exit_request.h"
#include "platform/headless/headless_platform.h"
#include "scratch_file.h"
#include "shop/shop.h"
#include "shop/stock.h"

namespace {

namespace fs = std::filesystem;
using namespace vellum;

constexpr std::size_t kHeaderBytes = 8;
constexpr std::int64_t kRunForMs = 700;
constexpr int kKeys[] = {80, 72, 28, 1};  // down, up, Enter, Esc

const fs::path* scratch_dir = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    scratch_dir = &vellum::fuzz::enter_scratch_dir(argc, argv, "shop");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderBytes) return 0;
    const std::uint8_t* h = data;
    vellum::fuzz::write_two_lumps(*scratch_dir, data, size, kHeaderBytes, "fz.sho", "fz.stf");
    std::error_code ignored;
    fs::remove(data::kDebugLogName, ignored);

    platform::HeadlessPlatform platform(vellum::fuzz::key_taps(h[2], h[3], kKeys), kRunForMs,
                                        *scratch_dir);
    game::Game game(platform);
    vellum::fuzz::open_fuzz_game(game, platform);
    inventory::reset_inventory(game);
    game.party.gold = (h[4] | h[5] << 8) * 16;
    game.party.hero_ids[0] = 1;
    inventory::entry(game.inventory, 0) = h[6] == 0 ? 0 : 3 * 256 + h[6];
    inventory::rebuild_name(game, 0);

    const int number = h[7] & 0x7F;
    if (!shop::valid_shop(number, "The fuzzer")) return 0;
    const shop::ShopRecord record = shop::load_shop(game, number);
    const std::vector<shop::Thing> things = shop::load_things(game, number, record.things);
    if (things.size() > 50) __builtin_trap();
    shop::give_starting_stock(game.shop_stock, number, things);
    for (int mode = 0; mode < 2; ++mode) {
        for (int k = 0; k < static_cast<int>(things.size()); ++k) {
            if (shop::offer(game, number, things, k, mode) == shop::Offer::available) {
                shop::buy(game, number, things, k);
            }
        }
    }
    (void)shop::sale_line(game, things, 0, "Gold");
    shop::sell(game, number, things, 0);
    try {
        shop::buy_screen(game, number, h[2] & 1, record);
        shop::sell_screen(game, number, record);
        shop::inn_screen(game, record.inn_price);
    } catch (const platform::ExitRequest&) {
        // The clock ran out with a screen open: the run is over.
    }

    if (game.party.gold < 0) __builtin_trap();
    for (const auto& shop_row : game.shop_stock) {
        for (const std::int32_t entry : shop_row) {
            if (entry > 32767 || entry < -32768) __builtin_trap();
        }
    }
    for (int s = 0; s < inventory::kSlots; ++s) {
        const std::int32_t v = inventory::entry(game.inventory, s);
        if (inventory::slot_count(v) > inventory::kMaxStack) __builtin_trap();
    }
    return 0;
}
