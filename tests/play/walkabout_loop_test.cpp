// The walkabout's tick: the order of its steps as the player feels it, and a walk through the
// demo game.

#include "play/walkabout_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/bits.h"
#include "party/party.h"
#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "support/quiet_platform.h"
#include "support/walkabout_fixture.h"
#include "walkabout/map.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"
#include "battle/random_battles.h"
#include "platform/headless/timeline.h"

namespace vellum::walkabout {

using play::walkabout_tick;
namespace {

namespace fs = std::filesystem;
using platform::TimelineAction;
using test::kKeyAlt;
using test::kKeyRight;
using test::kKeyUp;
using test::kTickMs;
using test::Played;

TEST(Tick, HoldingUpAndRightWalksUpOnly) {
    Played p({{0, TimelineAction::Down, kKeyUp}, {0, TimelineAction::Down, kKeyRight}});
    p.ticks(1);
    // One tick takes 4 of a tile's 20 pixels, leaving 16, and a positive ygo is upward. Ten ticks
    // make 40 pixels, so y goes from 60 to 20.
    EXPECT_EQ(p.s.walkers[0].ygo, 16);
    EXPECT_EQ(p.s.walkers[0].xgo, 0);
    p.ticks(9);
    EXPECT_EQ(p.s.trail[0].x, 60);
    EXPECT_EQ(p.s.trail[0].y, 20) << "two steps up";
    EXPECT_EQ(p.s.trail[0].dir, kNorth);
}

TEST(Tick, TheMenuKeyBetweenTilesLeavesTheWalkAlone) {
    const auto walk = [](bool menu) {
        std::vector<platform::TimelineEvent> events = {{0, TimelineAction::Down, kKeyRight}};
        // One millisecond past the second tick falls inside the first tile's five ticks, so the
        // key arrives in mid-step.
        if (menu) events.push_back({2 * kTickMs + 1, TimelineAction::Tap, kKeyAlt});
        Played p(events);
        p.ticks(12);
        // The pair holds copies, because the Played object ends with the lambda.
        return std::pair{p.s.trail, p.s.walkers};
    };
    const auto [trail, walkers] = walk(true);
    const auto [plain_trail, plain_walkers] = walk(false);
    EXPECT_EQ(trail[0].x, 60 + 40 + 8) << "two steps and a bit";
    for (int k = 0; k < kTrailLength; ++k) {
        EXPECT_EQ(trail[static_cast<std::size_t>(k)].x, plain_trail[static_cast<std::size_t>(k)].x);
    }
    EXPECT_EQ(walkers[0].xgo, plain_walkers[0].xgo);
    EXPECT_EQ(walkers[0].frame, plain_walkers[0].frame);
}

TEST(Tick, NoWalkingWhileAFadeTextBoxOrSuspensionHoldsTheControls) {
    // Each row sets one hindrance and leaves the other two at rest; a suspend_bit of -1 means that
    // no bit is set.
    const struct {
        const char* what;
        int fade_in_pending, text_box_phase, suspend_bit;
    } cases[] = {
        {"a fade to come", 2, 0, -1},
        {"a text box", 0, 3, -1},
        {"controls suspended", 0, 0, data::kSuspendControls},
    };
    for (const auto& c : cases) {
        Played p({{0, TimelineAction::Down, kKeyUp}});
        p.game.display.palettes.fade_in_pending = c.fade_in_pending;
        p.s.text_box_phase = c.text_box_phase;
        if (c.suspend_bit >= 0) {
            data::set_bit(p.game.general_data, data::kGenSuspendBits, c.suspend_bit, 1);
        }
        p.ticks(1);
        EXPECT_EQ(p.s.walkers[0].ygo, 0) << c.what;
        EXPECT_EQ(p.s.trail[0].y, 60) << c.what;
    }
}

TEST(Tick, TheNoDebugKeysOptionTurnsTheKeysOff) {
    for (bool off : {false, true}) {
        Played p({{0, TimelineAction::Tap, 87}});  // F11
        // The key is tapped in both runs, so the option alone decides whether the walls change.
        data::set_bit(p.game.general_data, data::kGenOptionBits, data::kOptionNoDebugKeys, off);
        p.ticks(1);
        EXPECT_EQ(p.s.walls_off, !off) << off;
    }
}

TEST(DemoWalk, ThreeHeroesWalkUpThePathInALine) {
    const fs::path demo = VELLUM_DEMO_RPG;
    ASSERT_TRUE(fs::exists(demo)) << demo << " is made by the demo target";
    // Up is let go 10 ms before fifteen ticks have passed: enough for three tiles at five ticks
    // each, but too early to start a fourth. The twenty ticks run below leave spare ones in which
    // the party must stand still.
    const auto loaded = test::load_game(
        demo, {{0, TimelineAction::Down, kKeyUp}, {15 * kTickMs - 10, TimelineAction::Up, kKeyUp}});
    auto& game = loaded->game;
    test::start_new_game(game);
    party::add_hero(game, 2, 1);
    party::add_hero(game, 3, 2);
    data::set_bit(game.general_data, data::kGenOptionBits, data::kOptionFollowers, 1);
    load_walker_sprites(game);
    auto& s = game.walkabout;
    ASSERT_EQ(s.trail[0].x, 15 * 20);
    ASSERT_EQ(s.trail[0].y, 15 * 20);

    for (int t = 0; t < 20; ++t) ASSERT_TRUE(walkabout_tick(game));
    EXPECT_EQ(s.trail[0].x, 300);
    EXPECT_EQ(s.trail[0].y, 12 * 20) << "three tiles up the path";
    // Five trail entries cover one tile, so the followers at 5 and 10 stand one and two tiles
    // behind the leader: y is 240, 260 and 280. Standing still must add no entries, or they would
    // close up on the leader.
    EXPECT_EQ(s.trail[5].y, 13 * 20);
    EXPECT_EQ(s.trail[10].y, 14 * 20);
    for (int w : {0, 5, 10}) {
        EXPECT_EQ(s.trail[static_cast<std::size_t>(w)].x, 300) << w;
        EXPECT_EQ(s.trail[static_cast<std::size_t>(w)].dir, kNorth) << w;
    }

    // The leader's sprite, drawn alone onto a cleared page, against the page last presented.
    auto& video = game.display.video;
    const int sx = s.trail[0].x - s.camera_x;
    const int sy = s.trail[0].y + map_property(game.map, kMapFootOffset) - s.camera_y;
    // The sprite is drawn over colour 0 and then over colour 1. A pixel that differs between the
    // two shows the background, so it is transparent and left out of the comparison. Drawing goes
    // to draw_page, which leaves show_page as the last tick presented it.
    std::vector<int> alone[2];
    for (int background : {0, 1}) {
        display::fill_rect(video, 0, 0, 320, 200, background, video.draw_page);
        draw_walkabout_sprite(game, 0, s.trail[0].dir, s.walkers[0].frame, sx, sy);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                alone[background].push_back(
                    display::get_pixel(video, sx + x, sy + y, video.draw_page));
            }
        }
    }
    int opaque = 0;
    int matching = 0;
    for (int i = 0; i < 400; ++i) {
        if (alone[0][static_cast<std::size_t>(i)] != alone[1][static_cast<std::size_t>(i)])
            continue;
        ++opaque;
        matching += display::get_pixel(video, sx + i % 20, sy + i / 20, video.show_page) ==
                    alone[0][static_cast<std::size_t>(i)];
    }
    // Without a minimum, a sprite that drew nothing would match with 0 of 0.
    EXPECT_GT(opaque, 60) << "the sprite has a body";
    EXPECT_EQ(matching, opaque);
}

// The demo's town with the party placed on a tile, facing one way, and the keys of a timeline
// (times from the moment the game is loaded).
struct DemoJourney {
    // Members are initialized in this order: game refers into what loaded owns, and s into game,
    // so loaded must come first.
    std::unique_ptr<test::LoadedGame> loaded;
    game::Game& game;
    State& s;

    // x and y are in tiles. The new game starts before the party is placed, so its own starting
    // position cannot replace this one. Just the events of the parse are used, and a bad timeline
    // line yields none, so a typo leaves the journey without keys.
    DemoJourney(int x, int y, int dir, std::string_view timeline)
        : loaded(test::load_game(VELLUM_DEMO_RPG, platform::parse_timeline(timeline).events)),
          game(loaded->game),
          s(game.walkabout) {
        test::start_new_game(game);
        s.trail[0] = {x * kTileSize, y * kTileSize, dir, 0};
        reset_trail(s);
        battle::reset_battle_countdown(game);
    }
    std::int64_t now() const { return loaded->platform.now_ms(); }
    // Runs whole ticks until the clock reaches ms, so a long tick can carry it past. The journeys
    // put their quit later than the last time they wait for, since walkabout_tick must keep
    // returning true here.
    void until(std::int64_t ms) {
        while (now() < ms) ASSERT_TRUE(walkabout_tick(game));
    }
    bool at(int x, int y) const { return s.trail[0].x == x * kTileSize && s.trail[0].y == y * kTileSize; }
};

constexpr int kTown = 0;
constexpr int kInn = 1;

TEST(DemoJourneys, TheInnsDoorLeadsInAndItsMatBackOut) {
    // The first hold makes one step from (15, 5) to the door at (15, 4), which leads to the mat at
    // (5, 7). Arriving on the mat does not send the party back; it has to step off and on again,
    // and then returns to the doorway, not to its starting tile.
    DemoJourney j(15, 5, kNorth,
                  "500 hold Up 100\n"     // onto the door under the blue roof
                  "4000 hold Up 100\n"    // into the inn, off its mat
                  "5000 hold Down 100\n"  // and back onto it
                  "9000 quit\n");
    j.until(3900);
    EXPECT_EQ(j.game.map.current, kInn);
    EXPECT_TRUE(j.at(5, 7)) << "on the inn's mat";
    j.until(8900);
    EXPECT_EQ(j.game.map.current, kTown);
    EXPECT_TRUE(j.at(15, 4)) << "in the town's doorway";
}

TEST(DemoJourneys, TheBoatCarriesThePartyAcrossTheLake) {
    // The first Space boards, moving the party from y 12 to 13, and the second deals with the box
    // before the boat sails. Five tiles make 18, and the last Space steps ashore at 19, where the
    // walking speed must be back to its default.
    DemoJourney j(7, 12, kSouth,
                  "500 tap Space\n"        // the boat at the north shore
                  "2000 tap Space\n"       // its box, once aboard
                  "2500 hold Down 1400\n"  // five tiles south, four ticks each
                  "5000 tap Space\n"       // land ahead: off onto it
                  "8000 quit\n");
    j.until(1900);
    EXPECT_TRUE(j.game.vehicle.riding());
    EXPECT_TRUE(j.at(7, 13));
    EXPECT_EQ(j.s.text_box_phase, 1) << "the boat's box";
    j.until(4900);
    EXPECT_TRUE(j.at(7, 18)) << "the south shore; the land beyond refuses the boat";
    j.until(7900);
    EXPECT_FALSE(j.game.vehicle.riding());
    EXPECT_TRUE(j.at(7, 19)) << "walked off onto the land";
    EXPECT_EQ(j.s.walkers[0].speed, kDefaultWalkerSpeed);
}

TEST(DemoJourneys, TheTallGrassByTheLakeHoldsRandomFights) {
    // From the fenced patch's tall grass down and up again until a fight comes; F4 ends each
    // one as a flight.
    std::string timeline;
    // Down and Up alternate every 600 ms from 500 to 4700, which keeps the party between y 16 and
    // 17.
    for (int k = 0; k < 8; ++k) {
        timeline += std::to_string(500 + k * 600) + " hold " + (k % 2 ? "Up" : "Down") + " 100\n";
    }
    for (int t = 1000; t < 60000; t += 300) timeline += std::to_string(t) + " tap F4\n";
    timeline += "60000 quit\n";
    DemoJourney j(11, 16, kSouth, timeline);
    int fights = 0;
    while (j.now() < 5500) {
        const std::int64_t before = j.now();
        ASSERT_TRUE(walkabout_tick(j.game));
        // A fight runs its own ticks inside the walkabout's and leaves a fade-in for the next
        // tick (the fade-in itself is the other long tick).
        if (j.now() - before > 10 * kTickMs && j.game.display.palettes.fade_in_pending == 1) {
            ++fights;
            // The countdown must have been set afresh after the fight. At 40 a step, the highest
            // start of 159 runs out on the fourth: 119, 79, 39, -1.
            EXPECT_GE(j.s.battle_countdown, 40);
            EXPECT_EQ(j.game.map.current, kTown);
            EXPECT_TRUE(j.at(11, 17) || j.at(11, 16));
        }
    }
    EXPECT_GE(fights, 1) << "40 from 40 to 159 steps a step: a fight within four";
}

}  // namespace
}  // namespace vellum::walkabout
