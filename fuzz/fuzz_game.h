#pragma once
// A game for a fuzz target to run in its scratch directory: its lumps are files named fz.*
// there, and its display is open with white text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "display/pages.h"
#include "display/text.h"
#include "game/game.h"
#include "platform/platform.h"
#include "scratch_file.h"

namespace vellum::fuzz {

inline void open_fuzz_game(game::Game& game, platform::Platform& platform) {
    // Relative names, as the run is in the scratch directory: every record read opens its
    // lump afresh, and a short path is cheaper to open.
    game.working_directory = ".";
    game.game_prefix = "fz";
    display::open_display(game.display.video, platform);
    display::set_text_colour(game.display.text, 15, 0);
}

// The input after a header of header_bytes as two lumps: the first as long as the header's
// first two bytes say (at most all of the rest), the second what follows.
inline void write_two_lumps(const std::filesystem::path& dir, const std::uint8_t* data,
                            std::size_t size, std::size_t header_bytes, const char* first,
                            const char* second) {
    const std::size_t rest = size - header_bytes;
    const std::size_t split = std::min<std::size_t>(data[0] | data[1] << 8, rest);
    write_scratch(dir / first, data + header_bytes, split);
    write_scratch(dir / second, data + header_bytes + split, rest - split);
}

}  // namespace vellum::fuzz
