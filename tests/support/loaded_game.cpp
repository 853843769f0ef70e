/*
 * Loads a game archive in the test's process and takes it to the first moments of a new game.
 * StartedGame writes the source to its own directory, load_game unpacks it into a work directory
 * inside the loaded game's, and start_new_game sets up the party and the map.
 */
#include "support/loaded_game.h"

#include "app/player.h"
#include "data/numbers.h"
#include "display/pages.h"
#include "display/text.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "script/memory.h"
#include "support/game_fixture.h"
#include "walkabout/map.h"
#include "walkabout/movement.h"

namespace vellum::test {

LoadedGame::LoadedGame(std::vector<platform::TimelineEvent> events)
    : platform(std::move(events), -1, dir.path()) {}

std::unique_ptr<LoadedGame> load_game(const std::filesystem::path& rpg,
                                      std::vector<platform::TimelineEvent> events) {
    // Built on the heap because the game refers to the platform beside it, so the two must not
    // move.
    auto loaded = std::make_unique<LoadedGame>(std::move(events));
    auto& game = loaded->game;
    const auto work = loaded->dir.path() / "work";
    std::filesystem::create_directories(work);
    game.working_directory = work;
    game.game_file = rpg;
    display::open_display(game.display.video, game.platform);
    display::set_text_colour(game.display.text, 15, 0);
    game.game_prefix = app::unpack_game(rpg, work);
    app::load_game_data(game);
    return loaded;
}

// The order counts: the map number and the hero come before the map is prepared, and each tag
// table is loaded before the tags are updated from it.
void start_new_game(game::Game& game) {
    inventory::reset_inventory(game);
    walkabout::place_at_start(game);
    script::reset_scripts(game.script);
    game.map.current = game.general_data[data::kGenStartMap];
    // Hero ids are number + 1, so this puts hero 0 in slot 0.
    party::add_hero(game, 1, 0);
    walkabout::prepare_map(game);
    party::load_hero_tag_table(game);
    party::update_hero_tags(game);
    inventory::load_item_tag_table(game);
    inventory::update_item_tags(game);
    game.walkabout.force_arrival = true;
    walkabout::movement_step(game);
}

StartedGame::StartedGame(const builder::GameSource& source,
                         std::vector<platform::TimelineEvent> events)
    : loaded(load_game(write_test_game(source, dir.path()), std::move(events))),
      game(loaded->game),
      s(game.walkabout) {
    start_new_game(game);
}

}  // namespace vellum::test
