#pragma once
// A game loaded in the test's own process, as the player loads it before the title: the
// archive unpacked into a temporary working directory, the display open on a headless platform
// and the palette, font and general data read. Walkabout tests then add heroes, prepare a map
// and run ticks, and read the state and the pages directly.

#include <filesystem>
#include <memory>
#include <vector>

#include "builder/game_source.h"
#include "game/game.h"
#include "platform/headless/headless_platform.h"
#include "support/temp_dir.h"

namespace vellum::test {

struct LoadedGame {
    TempDir dir;
    ScopedCwd cwd{dir.path()};
    platform::HeadlessPlatform platform;
    game::Game game{platform};

    explicit LoadedGame(std::vector<platform::TimelineEvent> events = {});
};

// Unpacks and loads the archive. The keys come from the timeline's events.
std::unique_ptr<LoadedGame> load_game(const std::filesystem::path& rpg,
                                      std::vector<platform::TimelineEvent> events = {});

// A new game's first moments: hero 0 in slot 0 at the start position on the start map, the
// map prepared and the first movement step taken, as run_walkabout does before its first tick.
void start_new_game(game::Game& game);

// A game written from the source into a directory of its own, loaded, and started as a new
// game: what the walkabout's tests have in common.
struct StartedGame {
    TempDir dir;
    std::unique_ptr<LoadedGame> loaded;
    game::Game& game;
    walkabout::State& s;

    explicit StartedGame(const builder::GameSource& source,
                         std::vector<platform::TimelineEvent> events = {});
};

}  // namespace vellum::test
