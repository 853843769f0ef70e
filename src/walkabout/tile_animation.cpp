/*
 * Runs a small looping program per pattern that shifts animated tiles through the tile set.
 * step_tile_animation reads codes and operands from the map's tile_animation words and updates
 * each pattern's step, offset and delay; tile_animation_offset adds the pattern's base to the
 * offset reached so far. Delays count calls, so stepping twice in a tick would halve the waits.
 */
#include "walkabout/tile_animation.h"

#include <cstdint>

#include "data/map_format.h"
#include "game/game.h"

namespace vellum::walkabout {
namespace {

// Bounds the codes run in one call: a pattern that never sets a delay, such as code 0 at step 0,
// would otherwise loop forever.
constexpr int kMaxStepsPerTick = 10;

// A pattern without an end code keeps moving for as long as the map is shown. Past this bound
// no tile byte can reach the tile set any more, and stopping there keeps the sum from
// overflowing.
constexpr std::int64_t kOffsetBound = std::int64_t{1} << 30;

int pattern_word(const MapState& m, int pattern, int word) {
    return m.tile_animation[data::tile_animation_word(pattern, word)];
}

void move_offset(int& offset, std::int64_t by) {
    offset = static_cast<int>(data::clamp(offset + by, -kOffsetBound, kOffsetBound));
}

}  // namespace

int tile_animation_offset(const MapState& map, int pattern) {
    return pattern_word(map, pattern, data::kAnimationStartOffset) +
           map.animation[static_cast<std::size_t>(pattern)].offset;
}

void step_tile_animation(game::Game& game) {
    auto& m = game.map;
    for (int p = 0; p < data::kTileAnimationPatterns; ++p) {
        auto& a = m.animation[static_cast<std::size_t>(p)];
        // A disabled pattern keeps its step, offset and delay, so it later resumes where it
        // stopped.
        if (data::check_tag(game.tags, pattern_word(m, p, data::kAnimationDisableTag), 0) != 0)
            continue;
        // With an operand of 3 the delay reads 2, 1, 0 over the next three ticks, and codes run
        // again on the third.
        a.delay = a.delay > 0 ? a.delay - 1 : 0;
        if (a.delay > 0) continue;
        for (int n = 0; n < kMaxStepsPerTick && a.delay == 0; ++n) {
            const int code = pattern_word(m, p, data::kAnimationCodeFirst + a.step);
            const int operand = pattern_word(m, p, data::kAnimationOperandFirst + a.step);
            bool advance = true;
            switch (code) {
                case 0:
                    a.step = 0;
                    a.offset = 0;
                    advance = false;
                    break;
                case 1:
                    move_offset(a.offset, -std::int64_t{operand} * 16);
                    break;
                case 2:
                    move_offset(a.offset, std::int64_t{operand} * 16);
                    break;
                case 3:
                    move_offset(a.offset, operand);
                    break;
                case 4:
                    move_offset(a.offset, -std::int64_t{operand});
                    break;
                case 5:
                    a.delay = operand;
                    break;
                case 6:
                    if (data::check_tag(game.tags, operand, 0) == 0) {
                        a.step = 0;
                        a.offset = 0;
                        advance = false;
                    }
                    break;
                default:
                    break;
            }
            // Wrapping past the last step keeps the offset; only codes 0 and 6 return it to zero.
            if (advance) a.step = a.step >= data::kTileAnimationSteps - 1 ? 0 : a.step + 1;
        }
    }
}

}  // namespace vellum::walkabout
