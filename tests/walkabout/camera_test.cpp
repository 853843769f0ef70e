// The camera: following a walker or an NPC, cropped maps, pans and glides.

#include "walkabout/camera.h"

#include <gtest/gtest.h>

#include "support/quiet_platform.h"
#include "support/walkabout_fixture.h"
#include "walkabout/map.h"

namespace vellum::walkabout {

namespace {

using test::Bare;

// Sets a camera mode and its arguments in the general data, calls update_camera on a bare map and
// compares where the camera ends up. Mode 0 follows an entry of the party's trail, 1 follows an
// NPC, 2 pans and 3 glides to a point. Pans and glides carry their state from call to call in the
// general data and put the mode to -1 when they finish. Following recomputes the position from the
// one followed at each call.
TEST(Camera, FollowsAWalkerOrAnNpcAndKeepsInsideCroppedMapsOnly) {
    const struct {
        const char* what;
        int edge_mode;
        int mode, target;
        int x, y;  // of the one followed
        int camera_x, camera_y;
    } cases[] = {
        {"the leader in the middle", 0, 0, 0, 400, 300, 250, 210},
        {"near the top-left corner", 0, 0, 0, 20, 20, 0, 0},
        {"near the bottom-right corner", 0, 0, 0, 780, 580, 480, 400},
        {"wrapping maps show what is beyond", 1, 0, 0, 20, 20, -130, -70},
        {"so do maps with an edge tile", 2, 0, 0, 780, 580, 630, 490},
        {"the third walker", 0, 0, 10, 400, 300, 250, 210},
        {"an NPC", 0, 1, 7, 300, 200, 150, 110},
        {"an NPC by the edge", 0, 1, 7, 700, 10, 480, 0},
    };
    for (const auto& c : cases) {
        Bare b;
        b.game.map.properties[kMapEdgeMode] = c.edge_mode;
        b.gen[data::kGenCameraMode] = c.mode;
        b.gen[data::kGenCameraArg1] = c.target;
        // The target is an index into the trail and not a walker's number: the third walker stands
        // at entry 10.
        if (c.mode == 0) {
            b.s.trail[static_cast<std::size_t>(c.target)].x = c.x;
            b.s.trail[static_cast<std::size_t>(c.target)].y = c.y;
        } else {
            npc_field(b.game.map, kNpcX, c.target) = c.x;
            npc_field(b.game.map, kNpcY, c.target) = c.y;
        }
        update_camera(b.game);
        EXPECT_EQ(b.s.camera_x, c.camera_x) << c.what;
        EXPECT_EQ(b.s.camera_y, c.camera_y) << c.what;
    }
    // Something to follow that is not there leaves the camera alone; so do other modes.
    for (const auto& [mode, target] : {std::pair{0, 16}, {0, -1}, {1, 300}, {-1, 0}, {4, 0}}) {
        Bare b;
        // Following something would move the camera off 33, 44, so these values show that nothing
        // was written. Targets such as 16, -1 and NPC 300 have to be refused before they are used
        // as an index.
        b.s.camera_x = 33;
        b.s.camera_y = 44;
        b.gen[data::kGenCameraMode] = mode;
        b.gen[data::kGenCameraArg1] = target;
        update_camera(b.game);
        EXPECT_EQ(b.s.camera_x, 33) << mode << " " << target;
        EXPECT_EQ(b.s.camera_y, 44) << mode << " " << target;
    }
}

// A room smaller than the screen: wherever the leader walks, the room stays put at the
// screen's top-left rather than jumping by the difference as the leader crosses its middle.
TEST(Camera, ACroppedMapSmallerThanTheScreenStaysPut) {
    for (const int x : {0, 40, 100, 180}) {
        // 10 x 8 tiles are 200 x 160 pixels, so the map less the screen is negative: 200 - 320 =
        // -120. The lower bound of 0 has to win over that upper one.
        Bare b(10, 8);
        b.s.trail[0].x = x;
        b.s.trail[0].y = x / 2;
        update_camera(b.game);
        EXPECT_EQ(b.s.camera_x, 0) << x;
        EXPECT_EQ(b.s.camera_y, 0) << x;
    }
}

TEST(Camera, APanMovesByItsStepsThenStops) {
    const struct {
        int dir;
        int dx, dy;
    } cases[] = {{0, 0, -40}, {1, 40, 0}, {2, 0, 40}, {3, -40, 0}};
    for (const auto& c : cases) {
        Bare b;
        // Arg2 counts the steps still to go and Arg3 is the pixels in each: 10 * 4 = 40.
        b.gen[data::kGenCameraMode] = 2;
        b.gen[data::kGenCameraArg1] = c.dir;
        b.gen[data::kGenCameraArg2] = 10;
        b.gen[data::kGenCameraArg3] = 4;
        // Nine calls leave one step, so the mode still stands. The tenth uses it up and ends the
        // pan, and the eleventh must not move the camera any further.
        for (int t = 0; t < 9; ++t) update_camera(b.game);
        EXPECT_EQ(b.gen[data::kGenCameraMode], 2) << c.dir << ": still panning";
        update_camera(b.game);
        EXPECT_EQ(b.gen[data::kGenCameraMode], -1) << c.dir;
        EXPECT_EQ(b.gen[data::kGenCameraArg2], 0) << c.dir;
        update_camera(b.game);
        EXPECT_EQ(b.s.camera_x, c.dx) << c.dir << ": 40 pixels, not clamped";
        EXPECT_EQ(b.s.camera_y, c.dy) << c.dir;
    }
}

TEST(Camera, AGlideSettlesOnItsPointOrGivesUpFarOutside) {
    const struct {
        const char* what;
        int to_x, to_y, speed_x, speed_y;
        int camera_x, camera_y;  // when it stops
    } cases[] = {
        {"arrives on both axes", 100, 37, 8, 5, 100, 37},
        {"slows down rather than swinging round", 3, -7, 5, 9, 3, -7},
        {"already there", 0, 0, 4, 4, 0, 0},
        {"beyond the left edge", -1000, 0, 8, 1, -328, 0},
        {"below the map", 0, 2000, 1, 50, 0, 650},
    };
    for (const auto& c : cases) {
        Bare b;  // 800 x 600 pixels
        b.gen[data::kGenCameraMode] = 3;
        b.gen[data::kGenCameraArg1] = c.to_x;
        b.gen[data::kGenCameraArg2] = c.to_y;
        b.gen[data::kGenCameraArg3] = c.speed_x;
        b.gen[data::kGenCameraArg4] = c.speed_y;
        int ticks = 0;
        // The bound turns a glide that never ends into a failed expectation instead of a hang.
        while (b.gen[data::kGenCameraMode] == 3 && ticks < 1000) {
            update_camera(b.game);
            ++ticks;
        }
        EXPECT_EQ(b.gen[data::kGenCameraMode], -1) << c.what;
        EXPECT_EQ(b.s.camera_x, c.camera_x) << c.what;
        EXPECT_EQ(b.s.camera_y, c.camera_y) << c.what;
    }
}

}  // namespace
}  // namespace vellum::walkabout
