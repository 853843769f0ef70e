// NPCs: choosing moves by type, walls and collisions, turning, the map's edges, and what
// activating one does, by the use key, by touch and by stepping on it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>

#include "data/bits.h"
#include "game/walkabout_state.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "support/temp_dir.h"
#include "walkabout/map.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"
#include "walkabout/text_box.h"

namespace vellum::walkabout {
namespace {

enum Move { kStand = 0, kWander, kPace, kRightTurns, kLeftTurns, kRandomTurns, kChase, kAvoid };

// A 10 x 8 map of tile 100 with the party at tile (3, 3), and one box that NPCs may show.
builder::GameSource npc_game(std::vector<builder::NpcDefinition> definitions,
                             std::vector<builder::NpcInstance> npcs) {
    builder::GameSource source;
    source.maps[0] = builder::Map(10, 8, 100);
    source.general.start_x = 3;
    source.general.start_y = 3;
    source.maps[0].npc_definitions = std::move(definitions);
    source.maps[0].npcs = std::move(npcs);
    builder::TextBox box;
    box.lines[0] = "Hello.";
    source.text_boxes = {builder::TextBox{}, box};
    builder::Item potion;
    potion.name = "Potion";
    source.items = {potion};
    return source;
}

struct Npcs : test::StartedGame {
    MapState& m = game.map;

    explicit Npcs(const builder::GameSource& source) : StartedGame(source) {}
    std::int32_t& at(int array, int i) { return npc_field(m, array, i); }
    void ticks(int n) {
        for (int t = 0; t < n; ++t) {
            movement_step(game);
            npc_step(game);
        }
    }
    void use() {
        s.activation_mode = kByUse;
        activate_npc(game);
    }
    void suspend(int bit) { data::set_bit(game.general_data, data::kGenSuspendBits, bit, 1); }
};

TEST(NpcMoves, EachMoveTypeStartsAndTurnsAsItShould) {
    // Each NPC faces a wall on the west side of its own tile, so its first move is refused.
    const struct {
        const char* what;
        int move_type;
        int dir_after_wall;  // facing once a west wall has refused the move
    } cases[] = {
        {"pace reverses", kPace, kEast},
        {"right turns turn right", kRightTurns, kNorth},
        {"left turns turn left", kLeftTurns, kSouth},
    };
    for (const auto& c : cases) {
        auto source =
            npc_game({{.move_type = c.move_type, .speed = 4}}, {{.x = 6, .y = 5, .dir = kWest}});
        source.maps[0].pass(6, 5) = builder::kWallWest;
        Npcs n(source);
        n.ticks(1);
        EXPECT_EQ(n.at(kNpcX, 0), 120) << c.what << ": the wall refuses the move";
        EXPECT_EQ(n.at(kNpcDir, 0), c.dir_after_wall) << c.what;
        EXPECT_EQ(n.at(kNpcXgo, 0), 0) << c.what;
        n.ticks(1);
        EXPECT_NE(n.at(kNpcX, 0) * 1000 + n.at(kNpcY, 0), 120 * 1000 + 100)
            << c.what << ": walks off on the next tick";
    }
}

TEST(NpcMoves, APacingNpcWalksBackAndForthBetweenWalls) {
    auto source = npc_game({{.move_type = kPace, .speed = 4}}, {{.x = 5, .y = 5, .dir = kEast}});
    source.maps[0].pass(6, 5) = builder::kWallEast;
    source.maps[0].pass(4, 5) = builder::kWallWest;
    Npcs n(source);
    std::vector<int> xs;
    for (int t = 0; t < 30; ++t) {
        n.ticks(1);
        xs.push_back(n.at(kNpcX, 0));
    }
    // East one tile, refused at the wall, back west two, refused, and so on.
    EXPECT_EQ(*std::max_element(xs.begin(), xs.end()), 120);
    EXPECT_EQ(*std::min_element(xs.begin(), xs.end()), 80);
    EXPECT_EQ(n.at(kNpcY, 0), 100);
    EXPECT_EQ(xs[4], 120) << "one tile east in five ticks";
    EXPECT_EQ(xs[5], 120) << "the wall refuses the next";
    EXPECT_EQ(xs[6], 116) << "and it walks back on the tick after";
}

TEST(NpcMoves, SpeedZeroCancelsEvenAGivenMove) {
    Npcs n(npc_game({{.move_type = kPace, .speed = 0}}, {{.x = 6, .y = 5, .dir = kEast}}));
    n.ticks(3);
    EXPECT_EQ(n.at(kNpcX, 0), 120) << "speed 0 never chooses a move";
    n.at(kNpcXgo, 0) = -20;  // as a script would
    n.ticks(1);
    EXPECT_EQ(n.at(kNpcX, 0), 120);
    EXPECT_EQ(n.at(kNpcXgo, 0), 0);
}

TEST(NpcMoves, StandersTalkersAndSuspensionChooseNoMove) {
    const struct {
        const char* what;
        int move_type;
        bool talking;
        bool suspended;
        bool moves;
    } cases[] = {
        {"a stander stands", kStand, false, false, false},
        {"a pacer paces", kPace, false, false, true},
        {"the NPC being talked to waits", kPace, true, false, false},
        {"suspended NPC moves", kPace, false, true, false},
    };
    for (const auto& c : cases) {
        Npcs n(
            npc_game({{.move_type = c.move_type, .speed = 4}}, {{.x = 6, .y = 5, .dir = kEast}}));
        if (c.talking) n.s.talking_npc = 0;
        if (c.suspended) n.suspend(data::kSuspendNpcMoves);
        n.ticks(2);
        EXPECT_EQ(n.at(kNpcX, 0) != 120, c.moves) << c.what;
    }
}

// How often a wandering NPC sets off, far from the leader and next to it.
TEST(NpcMoves, WanderingIsRarerNextToTheLeader) {
    for (const bool near : {false, true}) {
        // Walled in on its tile, so it turns and tries again but never leaves.
        auto source = npc_game({{.move_type = kWander, .speed = 4}},
                               {{.x = near ? 4 : 8, .y = 3, .dir = kSouth}});
        source.maps[0].pass(near ? 4 : 8, 3) = builder::kWalls;
        Npcs n(source);
        n.game.random.seed(7);
        int starts = 0;
        constexpr int kTicks = 4000;
        for (int t = 0; t < kTicks; ++t) {
            const int before = n.at(kNpcFrame, 0);
            n.ticks(1);
            if (n.at(kNpcFrame, 0) != before) ++starts;
        }
        const double expected = near ? 0.05 : 0.25;
        EXPECT_NEAR(starts / double(kTicks), expected, 0.02) << (near ? "near" : "far");
    }
}

TEST(NpcMoves, ChasersCloseInAndAvoidersGetAway) {
    for (const int type : {kChase, kAvoid}) {
        Npcs n(npc_game({{.move_type = type, .speed = 4}}, {{.x = 6, .y = 3}}));
        n.game.random.seed(3);
        const auto distance = [&] {
            return std::abs(n.at(kNpcX, 0) - n.s.trail[0].x) +
                   std::abs(n.at(kNpcY, 0) - n.s.trail[0].y);
        };
        const int before = distance();
        n.ticks(40);
        if (type == kChase) {
            EXPECT_LT(distance(), before) << "chase";
            EXPECT_LE(distance(), 40) << "chase ends beside the leader";
        } else {
            EXPECT_GT(distance(), before) << "avoid";
        }
    }
}

TEST(NpcMoves, TwoNpcsHeadingForOneTileStopAndTheMapKeepsThemIn) {
    // 0 sets off east into the tile 1 means to walk west into: 1, choosing its move after 0
    // has made its own, finds the tile taken, stops and turns back.
    Npcs n(npc_game({{.move_type = kPace, .speed = 4}},
                    {{.x = 6, .y = 6, .dir = kEast}, {.x = 8, .y = 6, .dir = kWest}}));
    n.ticks(1);
    EXPECT_EQ(n.at(kNpcX, 0), 124);
    EXPECT_EQ(n.at(kNpcX, 1), 160);
    EXPECT_EQ(n.at(kNpcDir, 1), kEast) << "a pacer turns back";
    n.ticks(1);
    EXPECT_EQ(n.at(kNpcX, 1), 164) << "and walks off the other way";

    // Whatever the edge mode, an NPC stays on the map.
    for (const int edge : {kEdgeCrop, kEdgeWrap}) {
        auto source =
            npc_game({{.move_type = kPace, .speed = 4}}, {{.x = 9, .y = 1, .dir = kEast}});
        source.maps[0].properties.edge_mode = edge;
        Npcs e(source);
        e.ticks(1);
        EXPECT_EQ(e.at(kNpcX, 0), 180) << edge;
        EXPECT_EQ(e.at(kNpcDir, 0), kWest) << edge;
    }
}

// A crowd on a small map, every one of them wandering or turning at random over and over
// against the others, the walls of the map's edges and the party: no two of them ever head for
// one tile, and none leaves the map.
TEST(NpcMoves, ACrowdNeverShareATile) {
    std::vector<builder::NpcInstance> crowd;
    for (int k = 0; k < 40; ++k) {
        if (k == 13) continue;  // (3, 3), where the party stands
        crowd.push_back({.x = k % 10, .y = k / 10 * 2 + 1, .definition = k % 2});
    }
    Npcs n(npc_game({{.move_type = kWander, .speed = 4}, {.move_type = kRandomTurns, .speed = 5}},
                    crowd));
    int moved = 0;
    for (int t = 0; t < 400; ++t) {
        const auto before = n.m.npc_instances;
        n.ticks(1);
        moved += before != n.m.npc_instances;
        std::set<std::pair<std::int64_t, std::int64_t>> tiles;
        for (int i = 0; i < static_cast<int>(crowd.size()); ++i) {
            const Point to = destination_tile(n.at(kNpcX, i), n.at(kNpcY, i), n.at(kNpcXgo, i),
                                              n.at(kNpcYgo, i));
            EXPECT_TRUE(tiles.insert({to.x, to.y}).second) << "tick " << t << " NPC " << i;
            EXPECT_TRUE(n.at(kNpcX, i) >= 0 && n.at(kNpcX, i) <= 180 && n.at(kNpcY, i) >= 0 &&
                        n.at(kNpcY, i) <= 140)
                << "tick " << t << " NPC " << i;
        }
        if (testing::Test::HasFailure()) break;
    }
    EXPECT_GT(moved, 300) << "the crowd must really move";
}

TEST(NpcMoves, TheLeadersTileStopsAnNpc) {
    // The leader stands at (3, 3); an NPC pacing west from (4, 3) stops rather than walking in.
    Npcs n(npc_game({{.move_type = kPace, .speed = 4}}, {{.x = 4, .y = 3, .dir = kWest}}));
    n.ticks(3);
    EXPECT_EQ(n.at(kNpcX, 0), 80);
    EXPECT_EQ(n.at(kNpcY, 0), 60);
}

TEST(Activation, TheUseKeyTalksToTheNpcInFront) {
    const struct {
        const char* what;
        int activation;
        int npc_x;
        bool talks;
    } cases[] = {
        {"the NPC in front", kActivationUse, 4, true},
        {"a touch NPC answers the use key too", kActivationTouch, 4, true},
        {"a step-on NPC does not", kActivationStepOn, 4, false},
        {"an NPC two tiles off does not", kActivationUse, 5, false},
    };
    for (const auto& c : cases) {
        Npcs n(npc_game({{.text_box = 1, .activation = c.activation}}, {{.x = c.npc_x, .y = 3}}));
        n.s.trail[0].dir = kEast;
        n.use();
        EXPECT_EQ(n.s.text_box_phase > 0, c.talks) << c.what;
        if (c.talks) {
            EXPECT_EQ(n.s.text_box.lines[0], "Hello." + std::string(32, ' ')) << c.what;
            EXPECT_EQ(n.s.talking_npc, 0) << c.what;
        }
    }
}

TEST(Activation, TheLowerNumberedOfTwoNpcsNearThePointWins) {
    Npcs n(npc_game({{.text_box = 0}, {.text_box = 1}},
                    {{.x = 4, .y = 3, .definition = 1}, {.x = 4, .y = 3, .definition = 0}}));
    auto& m = n.m;
    npc_field(m, kNpcX, 0) = 90;  // within 15 pixels of (80, 60)
    npc_field(m, kNpcX, 1) = 70;
    n.s.trail[0].dir = kEast;
    n.use();
    EXPECT_EQ(n.s.text_box_phase, 8) << "instance 0 is the one with the box";
    EXPECT_EQ(n.s.talking_npc, 0);
    npc_field(m, kNpcX, 0) = 96;  // 16 pixels: out of reach
    n.s.text_box_phase = 0;
    n.use();
    EXPECT_EQ(n.s.text_box_phase, 0) << "instance 1 has no box";
    EXPECT_EQ(n.s.talking_npc, -1) << "and no box means nobody is talking";
}

TEST(Activation, FacingGiftsAndOneTimeNpcs) {
    // Facing 0 turns to the leader, 1 turns to it and back after the box, 2 keeps its facing.
    for (const int facing : {0, 1, 2}) {
        Npcs n(npc_game({{.text_box = 1, .facing = facing}}, {{.x = 4, .y = 3, .dir = kNorth}}));
        n.s.trail[0].dir = kEast;
        n.use();
        EXPECT_EQ(n.at(kNpcDir, 0), facing == 2 ? kNorth : kWest) << facing;
        n.s.text_box_phase = 1;
        close_text_box(n.game);
        EXPECT_EQ(n.at(kNpcDir, 0), facing == 0 ? kWest : kNorth) << facing;
    }

    // An item is given on every activation; a one-time NPC leaves once its box closes, and at
    // once when it has none.
    for (const int box : {1, 0}) {
        Npcs n(npc_game({{.text_box = box, .item = 1, .one_time = 3}}, {{.x = 4, .y = 3}}));
        n.s.trail[0].dir = kEast;
        n.use();
        EXPECT_EQ(inventory::entry(n.game.inventory, 0), 256 + 1) << box;
        EXPECT_EQ(data::check_tag(n.game.tags, 1003, 0), -1) << box;
        if (box != 0) {
            EXPECT_GT(n.at(kNpcId, 0), 0) << "stays while its box is up";
            n.s.text_box_phase = 1;
            close_text_box(n.game);
        }
        EXPECT_LT(n.at(kNpcId, 0), 0) << box;
        // And stays away when the map is entered again.
        prepare_map(n.game);
        update_npc_presence(n.game);
        EXPECT_LT(n.at(kNpcId, 0), 0) << box;
    }
}

TEST(Activation, WalkingIntoATouchNpcOrOntoAStepOnNpc) {
    const struct {
        const char* what;
        int activation;
        bool suspended;
        int end_x;  // tiles
        bool at_once;
        bool talks;
    } cases[] = {
        {"touch: blocked and activated at once", kActivationTouch, false, 3, true, true},
        {"touch, NPC collisions suspended: walks through", kActivationTouch, true, 4, false, false},
        {"step on: walks on and activates on arrival", kActivationStepOn, false, 4, false, true},
        {"step on, suspended: walks on only", kActivationStepOn, true, 4, false, false},
        {"use: blocked only", kActivationUse, false, 3, false, false},
    };
    for (const auto& c : cases) {
        Npcs n(npc_game({{.text_box = 1, .activation = c.activation}}, {{.x = 4, .y = 3}}));
        if (c.suspended) n.suspend(data::kSuspendNpcCollisions);
        start_step(n.s, kEast);
        n.ticks(4);
        EXPECT_EQ(n.s.text_box_phase > 0, c.at_once) << c.what;
        n.ticks(1);
        EXPECT_EQ(n.s.trail[0].x, c.end_x * 20) << c.what;
        EXPECT_EQ(n.s.text_box_phase > 0, c.talks) << c.what;
    }
}

TEST(Activation, AStepOnNpcUnderTheStartIsActivatedAtOnce) {
    Npcs n(npc_game({{.text_box = 1, .activation = kActivationStepOn}}, {{.x = 3, .y = 3}}));
    EXPECT_EQ(n.s.text_box_phase, 8) << "the first movement step's arrival";
}

TEST(Activation, AWanderingTouchNpcThatBumpsIntoTheLeaderActivates) {
    Npcs n(
        npc_game({{.move_type = kPace, .speed = 4, .text_box = 1, .activation = kActivationTouch}},
                 {{.x = 5, .y = 3, .dir = kWest}}));
    n.ticks(4);
    EXPECT_EQ(n.s.text_box_phase, 0) << "still a tile off";
    n.ticks(1);
    EXPECT_EQ(n.s.text_box_phase, 8) << "beside the leader";
    EXPECT_EQ(n.s.talking_npc, 0);
}

}  // namespace
}  // namespace vellum::walkabout
