// What ending a game leaves for the next one: a fresh game state and the session as it was.

#include "app/title.h"

#include <gtest/gtest.h>

#include "data/bits.h"
#include "data/general_data.h"
#include "game/game.h"
#include "support/loaded_game.h"

namespace vellum::app {
namespace {

TEST(ResetGameState, TheNextGameStartsFreshAndTheSessionCarriesOn) {
    builder::GameSource source;
    source.general.start_x = 3;
    source.general.start_y = 3;
    test::StartedGame started(source);
    game::Game& game = started.game;
    const auto fresh_general = game.general_data;

    // A game played for a while: every part of its state touched.
    data::set_bit(game.tags, 0, 40, 1);
    game.general_data[data::kGenStartX] = 9;
    game.party.gold = 77;
    game.inventory.entries[5] = 3 * 256 + 2;
    game.globals.values[12] = 5;
    game.script.script_top = 2;
    game.map.current = 4;
    game.walkabout.camera_x = 60;
    game.walkabout.walls_off = true;
    game.walkabout.quit_requested = true;
    // And what belongs to the run, which must stay.
    game.tick_clock.speed_ms = 120;
    game.music.restore_volume = 3;
    game.script_record.unsupported_told[37] = true;
    game.debug_views.tag_cursor = 6;
    game.battle_data.formation_set_frequencies[2] = 11;
    game.random.seed(5);
    (void)game.random.next_unit();

    reset_game_state(game);

    EXPECT_EQ(data::check_tag(game.tags, 40, 0), 0);
    EXPECT_EQ(game.general_data, fresh_general) << "read afresh from the game's file";
    EXPECT_EQ(game.party.gold, 0);
    EXPECT_EQ(game.inventory.entries[5], 0);
    EXPECT_EQ(game.globals.values[12], 0);
    EXPECT_EQ(game.script.script_top, -1);
    EXPECT_EQ(game.map.current, 0);
    EXPECT_EQ(game.walkabout.camera_x, 0);
    EXPECT_FALSE(game.walkabout.walls_off);
    EXPECT_FALSE(game.walkabout.quit_requested);
    EXPECT_TRUE(game.display.map.tiles.empty()) << "the view pointed into the old map";

    EXPECT_EQ(game.tick_clock.speed_ms, 120);
    EXPECT_EQ(game.music.restore_volume, 3);
    EXPECT_TRUE(game.script_record.unsupported_told[37]) << "told once a run, not once a game";
    EXPECT_EQ(game.debug_views.tag_cursor, 6);
    EXPECT_EQ(game.battle_data.formation_set_frequencies[2], 11);
    data::Random same(5);
    (void)same.next_unit();
    EXPECT_EQ(game.random.next_unit(), same.next_unit()) << "one sequence for the whole run";
}

}  // namespace
}  // namespace vellum::app
