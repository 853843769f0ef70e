// Whole battles of arbitrary data: a formation, enemies and attacks from the input, a party of
// up to four heroes, and a bounded number of ticks driven by the input's own keys. The fight
// must never read outside a table, leave the command stack deeper or shallower than it found
// it, or run past its bound. A fight still going after its ticks has its enemies struck down,
// so that every input also runs the payment, the level-ups and the reward screens: the ".dt6"
// bytes double as the heroes' definitions and the ".dt1" bytes as the item records.
//
// The input is a 12-byte header, then the lumps' bytes, then one byte of controls a tick.
//   0, 1   the length of the ".for" bytes, little-endian
//   2, 3   the length of the ".dt1" bytes
//   4, 5   the length of the ".dt6" bytes
//   6, 7   the length of attack.bin's bytes (its record size is always 120)
//   8      the formation fought (signed)
//   9      heroes in slots 0 to 3 (low two bits: 1 to 4 heroes), then the HP scale
//   10     the heroes' other stats
//   11     the general data's option bits' low byte, the damage cap's high bit in bit 7
// A control byte: bits 0..6 press controls 0..6 for the tick; bit 7 also presses F4..F11 keys.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "battle/combatants.h"
#include "battle/setup.h"
#include "battle/turns.h"
#include "data/attack_format.h"
#include "data/bits.h"
#include "data/debug_log.h"
#include "data/general_data.h"
#include "display/pages.h"
#include "display/text.h"
#include "game/game.h"
#include "platform/exit_request.h"
#include "platform/headless/headless_platform.h"
#include "scratch_file.h"
#include "script/memory.h"

namespace {

namespace fs = std::filesystem;
using namespace vellum;

constexpr std::size_t kHeaderBytes = 12;
constexpr int kMostTicks = 80;
constexpr int kMostRewardTicks = 150;

const fs::path* scratch_dir = nullptr;

std::size_t length_at(const std::uint8_t* header, int at) {
    return header[at] | header[at + 1] << 8;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    scratch_dir = &vellum::fuzz::enter_scratch_dir(argc, argv, "battle");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderBytes) return 0;
    const std::uint8_t* header = data;
    std::size_t at = kHeaderBytes;
    const char* const lumps[] = {"fz.for", "fz.dt1", "fz.dt6", data::kAttackExtensionLump};
    std::size_t lump_at[4] = {};
    std::size_t lump_size[4] = {};
    for (int l = 0; l < 4; ++l) {
        const std::size_t n = std::min(length_at(header, 2 * l), size - at);
        lump_at[l] = at;
        lump_size[l] = n;
        vellum::fuzz::write_scratch(*scratch_dir / lumps[l], data + at, n);
        at += n;
    }
    // The same bytes as hero and item records: level-ups and found items read garbage too.
    vellum::fuzz::write_scratch(*scratch_dir / "fz.itm", data + lump_at[1], lump_size[1]);
    vellum::fuzz::write_scratch(*scratch_dir / "fz.dt0", data + lump_at[2], lump_size[2]);
    const std::uint8_t sizes[] = {data::kAttackExtensionWords * 2, 0};
    vellum::fuzz::write_scratch(*scratch_dir / data::kExtensionSizesLump, sizes, 2);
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
        display::set_text_colour(g.display.text, 15, 0);
        return g;
    }();
    game.state() = game::GameState{};
    game.random.seed(0);
    game.keyboard = {};
    game.display.palettes.sprite_palettes.assign(game.display.palettes.sprite_palettes.size(), 0);
    script::create_stack(game.script);
    auto& gen = game.general_data;
    gen[data::kGenHighestEnemy] = 40;
    gen[data::kGenOptionBits] = header[11] & 0x7F;
    gen[data::kGenDamageCap] = (header[11] & 0x80) != 0 ? 999 : 0;
    const int heroes = (header[9] & 3) + 1;
    for (int h = 0; h < heroes; ++h) {
        const auto slot = static_cast<std::size_t>(h);
        game.party.hero_ids[slot] = 1;
        game.party.hero_names[slot] = std::string(1, static_cast<char>('A' + h));
        auto& stats = game.party.hero_stats[slot];
        for (int s = 0; s < 12; ++s) {
            stats[0][static_cast<std::size_t>(s)] = stats[1][static_cast<std::size_t>(s)] =
                header[10] % 50;
        }
        stats[0][0] = stats[1][0] = 1 + (header[9] >> 2) * 4;
        game.party.battle_menu[slot] = {1, -1, -10, 0, 0, 0};
        game.party.spell_lists[slot][0] = {1, 2, 3, 4};
        // A short way to the next level, so that rewards raise heroes often.
        game.party.experience[slot] = {0, 1 + header[10] % 50};
    }

    const auto b = std::make_unique<battle::BattleState>();
    const std::size_t keys = at;
    try {
        battle::prepare_battle(game, *b, static_cast<std::int8_t>(header[8]));
        const int base = b->base_depth;
        for (int tick = 0; tick < kMostTicks && !b->ended; ++tick) {
            const std::uint8_t k = keys + static_cast<std::size_t>(tick) < size
                                       ? data[keys + static_cast<std::size_t>(tick)]
                                       : 0;
            for (int c = 0; c < 7; ++c)
                game.controls[static_cast<std::size_t>(c)] = (k >> c & 1) != 0 ? 2 : 0;
            game.keyboard.key_state.fill(0);
            if ((k & 0x80) != 0) {
                for (int code : {62, 63, 73, 81, 87})
                    game.keyboard.key_state[static_cast<std::size_t>(code)] = k & 2;
            }
            battle::battle_step(game, *b);
            if (game.script.stack_words < base) __builtin_trap();
            if (game.script.stack_overflowed) __builtin_trap();
        }
        if (!b->ended && b->battle_end == 0) {
            for (int c = battle::kFirstEnemy; c < battle::kCombatants; ++c)
                battle::stat(*b, c, 0) = 0;
            battle::death_checks(game, *b);
        }
        // The enemies' death displays, then the screens, pressed on by the input's keys again.
        for (int tick = 0; tick < kMostRewardTicks && !b->ended; ++tick) {
            const std::size_t n = size - keys;
            const std::uint8_t k = n > 0 ? data[keys + static_cast<std::size_t>(tick) % n] : 0;
            for (int c = 0; c < 7; ++c)
                game.controls[static_cast<std::size_t>(c)] = (k >> c & 1) != 0 ? 2 : 0;
            // Every fourth tick use is pressed whatever the input says, so the screens end.
            if (tick % 4 == 3) game.controls[4] = 2;
            game.keyboard.key_state.fill(0);
            battle::battle_step(game, *b);
            if (game.script.stack_words < base) __builtin_trap();
        }
        battle::finish_battle(game, *b);
        if (game.script.stack_words != 0) __builtin_trap();
    } catch (const platform::ExitRequest&) {
        // A notice waited for a key past the clock's end: the run is over.
    }
    return 0;
}
