// Item and attack records from arbitrary bytes, as the item menu and the status screen read
// them: an ".itm" lump and a ".dt6" lump of the input, a bag and a party the header describes,
// the marks and the sort, every item's attack applied to every hero outside battle, the heroes'
// element lines, and the item menu itself driven by a few keys until its clock runs out.
//
// The input is a 12-byte header, then the ".itm" bytes, then the ".dt6" bytes.
//   0, 1   the ".itm" part's length, little-endian (cut to what follows)
//   2..5   the bag's slots 0..3: an item id each (0 empty)
//   6      the counts of those slots (two bits each, plus one)
//   7      the heroes in slots 0..3 (low four bits, one a slot)
//   8      the heroes' HP (each hero's current is this, its maximum twice this)
//   9      what slot 0 wears in place 1 (an item id)
//   10, 11 the item menu's keys: four two-bit choices each (down, right, use, left)

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/attacks.h"
#include "data/debug_log.h"
#include "display/pages.h"
#include "display/text.h"
#include "fuzz_game.h"
#include "game/game.h"
#include "inventory/inventory.h"
#include "inventory/item_use.h"
#include "key_taps.h"
#include "menu/item_menu.h"
#include "menu/status_screen.h"
#include "platform/exit_request.h"
#include "platform/headless/headless_platform.h"
#include "scratch_file.h"

namespace {

namespace fs = std::filesystem;
using namespace vellum;

constexpr std::size_t kHeaderBytes = 12;
constexpr std::int64_t kRunForMs = 800;
constexpr int kKeys[] = {80, 77, 28, 75};  // down, right, Enter, left

const fs::path* scratch_dir = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    scratch_dir = &vellum::fuzz::enter_scratch_dir(argc, argv, "items");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderBytes) return 0;
    const std::uint8_t* h = data;
    vellum::fuzz::write_two_lumps(*scratch_dir, data, size, kHeaderBytes, "fz.itm", "fz.dt6");
    std::error_code ignored;
    fs::remove(data::kDebugLogName, ignored);

    platform::HeadlessPlatform platform(vellum::fuzz::key_taps(h[10], h[11], kKeys), kRunForMs,
                                        *scratch_dir);
    game::Game game(platform);
    vellum::fuzz::open_fuzz_game(game, platform);
    inventory::reset_inventory(game);

    for (int s = 0; s < 4; ++s) {
        const int count = ((h[6] >> (2 * s)) & 3) + 1;
        inventory::entry(game.inventory, s) = h[2 + s] == 0 ? 0 : count * 256 + h[2 + s];
        inventory::rebuild_name(game, s);
    }
    auto& party = game.party;
    for (int s = 0; s < 4; ++s) {
        if (((h[7] >> s) & 1) == 0) continue;
        party.hero_ids[static_cast<std::size_t>(s)] = s + 1;
        auto& stats = party.hero_stats[static_cast<std::size_t>(s)];
        for (int k = 0; k < party::kStatCount; ++k) {
            stats[party::kCurrent][k] = h[8];
            stats[party::kMaximum][k] = 2 * h[8];
        }
    }
    party.equipment[0][1] = h[9];

    inventory::MarkTable marks = inventory::build_marks(game);
    inventory::autosort(game, marks);
    for (int s = 0; s < 4; ++s) {
        const data::WordBuffer item = inventory::load_item_record(
            game, inventory::slot_item_id(inventory::entry(game.inventory, s)) - 1);
        data::WordBuffer attack(data::kAttackWords, 0);
        data::load_attack(game.working_directory, game.game_prefix, item[inventory::kItemUse] - 1,
                          attack);
        (void)data::attack_name(attack);
        for (int target = 0; target < 4; ++target) {
            inventory::apply_attack_outside_battle(game, -1, target, attack, s);
            inventory::apply_attack_outside_battle(game, target, s, attack, 0);
        }
    }
    (void)menu::element_lines(game, 0);
    try {
        menu::item_menu(game);
    } catch (const platform::ExitRequest&) {
        // The clock ran out with the menu open: the run is over.
    }

    for (int s = 0; s < party::kPartySlots; ++s) {
        for (int k = 0; k < party::kStatCount; ++k) {
            if (party.hero_stats[static_cast<std::size_t>(s)][party::kCurrent][k] < 0)
                __builtin_trap();
        }
    }
    for (int s = 0; s < inventory::kSlots; ++s) {
        const std::int32_t v = inventory::entry(game.inventory, s);
        if (inventory::slot_count(v) > inventory::kMaxStack) __builtin_trap();
        if (inventory::entry_name(game.inventory, s).size() != inventory::kEntryNameLength)
            __builtin_trap();
    }
    return 0;
}
