// A save file from arbitrary bytes, as the title's slot menu and a load read it: the slot menu
// drawn over the file and left with Esc, then slot 0 loaded into a game when it holds one. The
// first byte's bit 0 chooses whether the rest stands as the file's start or is repeated over
// the whole of slots 0 and 1, so that short inputs reach the later blocks too; its bit 1 opens
// the menu.
//
// Afterwards every restored value lies in its owner's range.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/debug_log.h"
#include "data/save_format.h"
#include "display/pages.h"
#include "display/text.h"
#include "fuzz_game.h"
#include "game/game.h"
#include "inventory/inventory.h"
#include "platform/exit_request.h"
#include "platform/headless/headless_platform.h"
#include "save/save_file.h"
#include "save/save_game.h"
#include "save/slot_menu.h"
#include "scratch_file.h"

namespace {

namespace fs = std::filesystem;
using namespace vellum;

constexpr std::int64_t kRunForMs = 200;

const fs::path* scratch_dir = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    scratch_dir = &vellum::fuzz::enter_scratch_dir(argc, argv, "save");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool repeat = (data[0] & 1) != 0;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (repeat && !bytes.empty()) {
        std::string whole;
        while (whole.size() < 2 * data::kSaveSlotBytes) whole += bytes;
        bytes = whole;
    }
    std::error_code ignored;
    fs::remove(data::kDebugLogName, ignored);
    fs::remove("fz.sav", ignored);
    if (!bytes.empty()) {
        vellum::fuzz::write_scratch(*scratch_dir / "fz.sav",
                                    reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    bytes.size());
    }

    platform::HeadlessPlatform platform({{20, platform::TimelineAction::Tap, 1}}, kRunForMs,
                                        *scratch_dir);
    game::Game game(platform);
    vellum::fuzz::open_fuzz_game(game, platform);
    game.game_file = "fz.rpg";
    inventory::reset_inventory(game);
    try {
        // The menu's drawing is the slow half: every other input only loads.
        if ((data[0] & 2) != 0) (void)save::slot_menu(game, save::kSlotMenuLoad);
    } catch (const platform::ExitRequest&) {
        // The clock ran out with the menu open: the run goes on to the load.
    }
    for (std::int64_t number = 0; number <= data::kScriptSlots + 1; ++number) {
        (void)save::slot_layout_version(game, number);
    }
    if (const auto words = save::read_loadable_slot(game, 0))
        save::restore_saved_words(game, *words);

    const auto& p = game.party;
    if (p.gold < 0) __builtin_trap();
    for (int s = 0; s < party::kPartySlots; ++s) {
        const auto i = static_cast<std::size_t>(s);
        if (p.hero_ids[i] < 0 || p.hero_ids[i] > 60) __builtin_trap();
        for (const auto e : p.equipment[i]) {
            if (e < 0 || e > inventory::kItemIds) __builtin_trap();
        }
        for (const auto x : p.experience[i]) {
            if (x < 0) __builtin_trap();
        }
    }
    for (int s = 0; s < inventory::kSlots; ++s) {
        const std::int32_t v = inventory::entry(game.inventory, s);
        if (v < 0 || inventory::slot_count(v) > inventory::kMaxStack) __builtin_trap();
        if (inventory::entry_name(game.inventory, s).size() != inventory::kEntryNameLength)
            __builtin_trap();
    }
    const std::int32_t npc = game.vehicle[walkabout::kVehicleNpc];
    if (game.vehicle.riding() && (npc < 0 || npc >= walkabout::kNpcInstances)) __builtin_trap();
    if (game.map.current < 0) __builtin_trap();
    return 0;
}
