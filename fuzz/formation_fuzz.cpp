// Formations and enemies from arbitrary lumps: a ".for" and a ".dt1" of the input's bytes set
// up as a battle (every slot's enemy loaded, the boss rule, the end check), then enemies
// spawned into it by arbitrary ids and the death checks run over it.
//
// The input is a 4-byte header, then the lumps' bytes.
//   0, 1   the length of the ".for" bytes, little-endian; the ".dt1" takes the rest
//   2      the formation (signed)
//   3      the highest enemy of general data (signed), and the id spawned

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "battle/combatants.h"
#include "battle/setup.h"
#include "data/debug_log.h"
#include "data/general_data.h"
#include "display/pages.h"
#include "game/game.h"
#include "platform/exit_request.h"
#include "platform/headless/headless_platform.h"
#include "scratch_file.h"
#include "script/memory.h"

namespace {

namespace fs = std::filesystem;
using namespace vellum;

const fs::path* scratch_dir = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    scratch_dir = &vellum::fuzz::enter_scratch_dir(argc, argv, "formation");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t formations = std::min<std::size_t>(data[0] | data[1] << 8, size - 4);
    vellum::fuzz::write_scratch(*scratch_dir / "fz.for", data + 4, formations);
    vellum::fuzz::write_scratch(*scratch_dir / "fz.dt1", data + 4 + formations,
                                size - 4 - formations);
    // Palettes of zeros behind the lump's header (mark 4444, highest 40), so that no battle
    // reports a missing lump.
    static const std::uint8_t kPalettes[1024] = {0x5C, 0x11, 40};
    vellum::fuzz::write_scratch(*scratch_dir / "fz.pal", kPalettes, sizeof kPalettes);
    std::error_code ignored;
    fs::remove(data::kDebugLogName, ignored);

    // One player for every run, its game made fresh each time: opening the display afresh
    // for each of thousands of battles would cost more than the battles.
    static platform::HeadlessPlatform platform({}, -1, *scratch_dir);
    static game::Game& game = []() -> game::Game& {
        static game::Game g(platform);
        g.working_directory = *scratch_dir;
        g.game_prefix = (*scratch_dir / "fz").string();
        display::open_display(g.display.video, platform);
        return g;
    }();
    game.state() = game::GameState{};
    game.random.seed(0);
    script::create_stack(game.script);
    game.general_data[data::kGenHighestEnemy] = static_cast<std::int8_t>(data[3]);
    game.party.hero_ids[0] = 1;
    game.party.hero_stats[0][0][0] = game.party.hero_stats[0][1][0] = 10;

    const auto b = std::make_unique<battle::BattleState>();
    try {
        battle::prepare_battle(game, *b, static_cast<std::int8_t>(data[2]));
        for (int n = 0; n < 3; ++n)
            battle::spawn_enemies(game, *b, static_cast<std::int8_t>(data[3]) + n, 3);
        battle::death_checks(game, *b);
        for (int c = battle::kFirstEnemy; c < battle::kCombatants; ++c) {
            if (b->names[static_cast<std::size_t>(c)].size() > 16) __builtin_trap();
            const auto& s = b->sprites[static_cast<std::size_t>(c)];
            if (s.visible && s.width != 34 && s.width != 50 && s.width != 80) __builtin_trap();
        }
        battle::finish_battle(game, *b);
    } catch (const platform::ExitRequest&) {
    }
    return 0;
}
