// Text boxes from arbitrary records: a ".say" lump of the input's bytes, opened, drawn as it
// grows, and closed, following next boxes a few times, with whatever tags, party, backdrops,
// songs and items its words name.
//
// The input is an 8-byte header, then the lump's bytes.
//   0, 1   the highest box (general-data word 39), signed little-endian
//   2      the box shown first
//   3      tags 2 to 9, one a bit (the boxes' conditions mostly name small tags)
//   4      heroes in slots 0 to 3 (low three bits), the living-only restore option (bit 3)
//   5      frames drawn before closing (low four bits), the choice (bit 4)
//   6      the gold, in hundreds
//   7      boxes closed at most (low three bits), the suspend bits' low byte otherwise

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/debug_log.h"
#include "display/pages.h"
#include "display/text.h"
#include "fuzz_game.h"
#include "game/game.h"
#include "game/gold.h"
#include "platform/exit_request.h"
#include "platform/headless/headless_platform.h"
#include "scratch_file.h"
#include "walkabout/text_box.h"

namespace {

namespace fs = std::filesystem;
using namespace vellum;

constexpr std::size_t kHeaderBytes = 8;
constexpr std::int64_t kRunForMs = 2000;

const fs::path* scratch_dir = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    scratch_dir = &vellum::fuzz::enter_scratch_dir(argc, argv, "text_box");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderBytes) return 0;
    const std::uint8_t* header = data;
    vellum::fuzz::write_scratch(*scratch_dir / "fz.say", data + kHeaderBytes, size - kHeaderBytes);
    std::error_code ignored;
    fs::remove(data::kDebugLogName, ignored);

    platform::HeadlessPlatform platform({}, kRunForMs, *scratch_dir);
    game::Game game(platform);
    vellum::fuzz::open_fuzz_game(game, platform);

    auto& gen = game.general_data;
    gen[data::kGenHighestTextBox] = static_cast<std::int16_t>(header[0] | header[1] << 8);
    for (int t = 0; t < 8; ++t) data::set_bit(game.tags, 0, t + 2, (header[3] >> t) & 1);
    for (int h = 0; h < std::min(header[4] & 7, 4); ++h) {
        game.party.hero_ids[static_cast<std::size_t>(h)] = h + 1;
        game.party.hero_names[static_cast<std::size_t>(h)] = std::string(1, char('A' + h));
    }
    data::set_bit(gen, data::kGenOptionBits, data::kOptionRestoreLivingOnly, (header[4] >> 3) & 1);
    game.party.gold = header[6] * 100;
    gen[data::kGenSuspendBits] = header[7] & 0xF8;

    auto& s = game.walkabout;
    try {
        if (walkabout::show_text_box(game, static_cast<std::int8_t>(header[2]))) {
            for (int closed = 0; closed <= (header[7] & 7) && s.text_box_phase > 0; ++closed) {
                for (int f = 0; f < (header[5] & 15); ++f) walkabout::draw_text_box(game);
                s.text_box.cursor = (header[5] >> 4) & 1;
                s.text_box_phase = 1;
                walkabout::close_text_box(game);
            }
        }
    } catch (const platform::ExitRequest&) {
        // The clock ran out in a wait: the run is over.
    }
    if (game.party.gold < 0 || game.party.gold > game::kMostGold) __builtin_trap();
    for (const auto& line : s.text_box.lines) {
        if (line.size() > 38) __builtin_trap();
    }
    return 0;
}
