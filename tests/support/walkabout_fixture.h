#pragma once
// Fixtures for the walkabout's tests: a bare game state without files, and a small built game
// on a 16 x 10 map of numbered tiles, started at tile (3, 3), that ticks the real loop.

#include <filesystem>
#include <initializer_list>
#include <vector>

#include "game/game.h"
#include "play/walkabout_loop.h"
#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "support/quiet_platform.h"

namespace vellum::test {

inline constexpr int kKeyUp = 72;
inline constexpr int kKeyRight = 77;
inline constexpr int kKeyAlt = 56;  // one of the menu keys
inline constexpr int kKeySpace = 57;
inline constexpr int kTickMs = 55;

// A game without files: for the parts of the walkabout that only read and write its state.
struct Bare {
    test::QuietPlatform platform;
    game::Game game{platform};
    walkabout::State& s = game.walkabout;
    data::WordBuffer& gen = game.general_data;

    Bare(int width = 40, int height = 30) {
        game.map.width = width;
        game.map.height = height;
    }
    void press(std::initializer_list<int> codes) {
        game.keyboard.key_state.fill(0);
        for (int code : codes) game.keyboard.key_state[static_cast<std::size_t>(code)] = 2;
    }
};

// The builder's game on a 16 x 10 map of numbered tiles, started at tile (3, 3).
struct Played : test::StartedGame {
    static builder::GameSource default_source() {
        builder::GameSource source;
        source.general.start_x = 3;
        source.general.start_y = 3;
        return source;
    }
    explicit Played(std::vector<platform::TimelineEvent> events = {},
                    const builder::GameSource& source = default_source())
        : StartedGame(source, std::move(events)) {}
    void ticks(int n) {
        for (int t = 0; t < n; ++t) ASSERT_TRUE(play::walkabout_tick(game));
    }
};

}  // namespace vellum::test
