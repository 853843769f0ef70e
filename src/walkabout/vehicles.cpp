/*
 * The ride is a small state machine kept as bits in the vehicle's state word. Boarding copies a
 * record into game.vehicle and sets the approach bit; later ticks clear a finished stage and set
 * the one that follows, and the fixed order of the tests lets several stages pass in one tick.
 * With no bit set the party simply rides, which is when the use and menu buttons are read. Getting
 * off resets game.vehicle, so the saved speed, the tag and the dismount action have to be read
 * from it first.
 */
#include "walkabout/vehicles.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "battle/random_battles.h"
#include "data/bits.h"
#include "data/debug_log.h"
#include "data/general_data.h"
#include "data/numbers.h"
#include "data/records.h"
#include "data/vehicle_format.h"
#include "display/map_layer.h"
#include "game/game.h"
#include "input/controls.h"
#include "party/party.h"
#include "script/triggers.h"
#include "walkabout/map.h"
#include "walkabout/movement.h"
#include "walkabout/text_box.h"

namespace vellum::walkabout {
namespace {

constexpr int kTile = kTileSize;

// Stored speed 3 would never land on a tile.
int walking_speed(std::int64_t speed) {
    // Other speeds are held to 0 to 20: 25 becomes 20 and -1 becomes 0.
    return speed == 3 ? 10 : static_cast<int>(data::clamp(speed, 0, 20));
}

int flags(const game::Game& game) {
    return game.vehicle[kVehicleFlags];
}

bool flag(const game::Game& game, int bit) {
    return (flags(game) & bit) != 0;
}

int& state_bits(game::Game& game) {
    return game.vehicle[kVehicleState];
}

int pass_at(const game::Game& game, std::int64_t x, std::int64_t y) {
    return display::read_pass_tile(game.display.map, x, y);
}

// The vehicle's NPC, when the word names one of the instances.
int vehicle_npc(const game::Game& game) {
    const std::int64_t i = game.vehicle[kVehicleNpc];
    // Callers test for -1 before they index the map's NPC fields with the result.
    return i >= 0 && i < kNpcInstances ? static_cast<int>(i) : -1;
}

// A mount or dismount action as the tick's result: a box comes back as its number + 1.
int action_result(std::int64_t action) {
    // Box 1 becomes 2 because 1 already means the main menu; 0 stays 0 and script -5 stays -5.
    // Adding in 64 bits keeps the largest 32-bit number from overflowing before it is held at 1 <<
    // 30.
    if (action > 0) return static_cast<int>(std::min<std::int64_t>(action + 1, 1 << 30));
    return static_cast<int>(std::max<std::int64_t>(action, -(1 << 30)));
}

void riding_tag(game::Game& game, int value) {
    const std::int64_t tag = game.vehicle[kVehicleRidingTag];
    // A vehicle whose tag word is 0 or 1 changes no tag.
    if (tag > 1) data::set_bit(game.tags, 0, tag, value);
}

std::int64_t wrap(std::int64_t v, std::int64_t n) {
    // A C++ remainder keeps the sign of v, so n is added before the second one: with n 30, -1
    // gives 29 and 30 gives 0. n must not be 0.
    return ((v % n) + n) % n;
}

// Towards (tx, ty), each of the first four party slots with a hero as its own walker; true when
// every one stands there.
bool walk_to(game::Game& game, std::int64_t tx, std::int64_t ty) {
    auto& s = game.walkabout;
    bool all_there = true;
    for (int slot = 0; slot < kWalkers; ++slot) {
        if (game.party.hero_ids[static_cast<std::size_t>(slot)] == 0) continue;
        auto& walker = s.walkers[static_cast<std::size_t>(slot)];
        auto& at = s.trail[static_cast<std::size_t>(slot * kTrailSpacing)];
        // A walker nearer than its speed is set on the target, so that it cannot step past it: at
        // speed 10, x 95 snaps to 100, while x 90 is a full 10 away and walks on. The floor of 4
        // keeps the snap working for very slow walkers.
        const std::int64_t reach = std::max(walker.speed, 4);
        if (std::llabs(at.x - tx) < reach) {
            at.x = static_cast<int>(tx);
            walker.xgo = 0;
            walker.ygo = 0;
        }
        if (std::llabs(at.y - ty) < reach) {
            at.y = static_cast<int>(ty);
            walker.xgo = 0;
            walker.ygo = 0;
        }
        // Snapping one axis clears both directions, so the axis still short of the target gets its
        // direction back here. The sign runs against the coordinate: a walker at x 120 bound for
        // 100 gets +kTile.
        if (walker.xgo == 0 && at.x != tx) walker.xgo = at.x > tx ? kTile : -kTile;
        if (walker.ygo == 0 && at.y != ty) walker.ygo = at.y > ty ? kTile : -kTile;
        if (at.x != tx || at.y != ty) all_there = false;
    }
    return all_there;
}

void stop_walkers(game::Game& game) {
    for (auto& w : game.walkabout.walkers) {
        w.xgo = 0;
        w.ygo = 0;
    }
}

// Every footstep behind walker w takes its height too, so that the trail moving on does not
// hand a follower the height of the ground.
void set_walker_z(State& s, int w, int z) {
    for (int e = w * kTrailSpacing; e < std::min((w + 1) * kTrailSpacing, kTrailLength); ++e) {
        s.trail[static_cast<std::size_t>(e)].z = z;
    }
}

// Half the remaining height, held to 1 to 4 a tick, with halves rounded to even. Rising to 10 goes
// 0, 4, 7, 9, 10: the differences 10, 6, 3 and 1 halve to 5 (held to 4), 3, 1.5 (rounded to 2) and
// 0.5 (rounded to 0, raised to 1). The floor of 1 is what lets the climb end.
int height_step(std::int64_t elevation, std::int64_t z) {
    return static_cast<int>(
        data::clamp(data::round_half_even(static_cast<double>(elevation - z) / 2.0), 1, 4));
}

void rise(game::Game& game) {
    auto& s = game.walkabout;
    const std::int64_t elevation = game.vehicle[kVehicleElevation];
    bool all_up = true;
    for (int w = 0; w < kWalkers; ++w) {
        const int z = s.trail[static_cast<std::size_t>(w * kTrailSpacing)].z;
        if (z >= elevation) continue;
        all_up = false;
        set_walker_z(s, w, z + height_step(elevation, z));
    }
    // The tick that makes the last lift still counts as rising; the bit goes on the next one,
    // which finds no walker below the elevation.
    if (all_up) state_bits(game) &= ~kVehRise;
}

void land(game::Game& game) {
    auto& s = game.walkabout;
    const std::int64_t elevation = game.vehicle[kVehicleElevation];
    bool all_down = true;
    for (int w = 0; w < kWalkers; ++w) {
        const int z = s.trail[static_cast<std::size_t>(w * kTrailSpacing)].z;
        if (z < 1) continue;
        all_down = false;
        // The step comes from the distance below full height, so the fall starts slowly and
        // gathers speed: from 10 the heights are 9, 8, 7, 5, 3 and -1.
        set_walker_z(s, w, z - height_step(elevation, z));
    }
    if (all_down) {
        // The last step can end below 0, so the whole trail is put at exactly 0 before the ground
        // is checked.
        for (auto& e : s.trail) e.z = 0;
        state_bits(game) = (state_bits(game) & ~kVehLand) | kVehCheckSpot;
    }
}

void check_spot(game::Game& game) {
    auto& s = game.walkabout;
    auto& bits = state_bits(game);
    // Cleared first, so one request tests the ground once; after a refusal a button has to ask
    // again.
    bits &= ~kVehCheckSpot;
    const auto& leader = s.trail[0];
    std::int64_t x = data::floor_div(leader.x, kTile);
    std::int64_t y = data::floor_div(leader.y, kTile);
    // The tile ahead is tested only when both bits are set. With dismount-ahead alone the leader's
    // own tile is tested, and the step forward is left to finish.
    if (flag(game, data::kVehDismountAhead) && flag(game, data::kVehWalkOntoAhead)) {
        const Point ahead = step_ahead(game, x, y, leader.dir, 1, map_width(game.map),
                                       map_height(game.map));
        x = wrap(ahead.x, map_width(game.map));
        y = wrap(ahead.y, map_height(game.map));
    }
    if (tile_test(game.vehicle[kVehicleDismountTo], pass_at(game, x, y), true)) {
        reset_trail(s);
        if (flag(game, data::kVehDismountAhead)) {
            bits |= kVehWalkOff;
            s.vehicle_target_x = static_cast<int>(x * kTile);
            s.vehicle_target_y = static_cast<int>(y * kTile);
        } else {
            bits |= kVehFinish;
        }
    } else if (game.vehicle[kVehicleElevation] > 0) {
        // No getting off here: a lifted vehicle climbs back, starting on the next tick because the
        // rise test has already passed, and one on the ground just rides on.
        bits |= kVehRise;
    }
}

int finish(game::Game& game) {
    auto& s = game.walkabout;
    auto& v = game.vehicle;
    // Read before the words are cleared below; the tag, the flags, the saved speed and the NPC's
    // index come from them too.
    const int result = action_result(v[kVehicleDismountAction]);
    riding_tag(game, 0);
    if (flag(game, data::kVehDismountAhead) && !flag(game, data::kVehWalkOntoAhead)) {
        start_step(s, s.trail[0].dir);
    }
    s.walkers[0].speed = walking_speed(v[kVehicleSavedSpeed]);
    if (const int npc = vehicle_npc(game); npc >= 0) {
        // Drops whatever movement the NPC has left, so that it stays where the party got off.
        npc_field(game.map, kNpcXgo, npc) = 0;
        npc_field(game.map, kNpcYgo, npc) = 0;
    }
    v = VehicleState{};
    reset_trail(s);
    battle::reset_battle_countdown(game);
    return result;
}

int buttons(game::Game& game) {
    auto& s = game.walkabout;
    if (data::suspended(game.general_data, data::kSuspendControls)) return 0;
    int result = 0;
    constexpr std::pair<VehicleWord, int> kButtons[] = {
        {kVehicleUseAction, input::kControlUse}, {kVehicleMenuAction, input::kControlMenu}};
    // Use is looked at before menu, so when both give a result the menu's is the one returned.
    for (const auto& [word, control] : kButtons) {
        const bool moving = s.walkers[0].xgo != 0 || s.walkers[0].ygo != 0;
        if (game.controls[control] < 2 || moving) continue;
        // -1 asks for the main menu, 0 begins getting off, and a number above 0 starts that
        // script, 7 coming back as -7. Other negative values do nothing.
        const std::int64_t action = game.vehicle[word];
        if (action == -1) {
            result = 1;
        } else if (action == 0) {
            s.walkers[0].xgo = 0;
            s.walkers[0].ygo = 0;
            // With no elevation there is nothing to land from, so the ground is checked directly.
            // Either bit is acted on in the next tick, as the stages are tested before the
            // buttons.
            state_bits(game) |= game.vehicle[kVehicleElevation] == 0 ? kVehCheckSpot : kVehLand;
        } else if (action > 0) {
            result = static_cast<int>(-action);
        }
    }
    return result;
}

}  // namespace

// The fallback decides what an unknown code means to the caller: boarding and getting off pass
// true and are allowed, while the wall override and the blocked-by test pass false and have no
// effect.
bool tile_test(std::int64_t code, int pass, bool fallback) {
    const bool a = (pass & kPassVehicleA) != 0;
    const bool b = (pass & kPassVehicleB) != 0;
    switch (code) {
        case data::kTestA:
            return a;
        case data::kTestB:
            return b;
        case data::kTestAAndB:
            return a && b;
        case data::kTestAOrB:
            return a || b;
        case data::kTestNotA:
            return !a;
        case data::kTestNotB:
            return !b;
        case data::kTestNeither:
            return !a && !b;
        case data::kTestAlways:
            return true;
        default:
            return fallback;
    }
}

bool board_vehicle(game::Game& game, std::int64_t record, int npc) {
    auto& s = game.walkabout;
    if (record < 0 || npc < 0 || npc >= kNpcInstances) return false;
    data::WordBuffer words(data::kVehicleRecordWords, 0);
    data::RecordTarget target;
    data::set_record_target(target, words, data::kVehicleRecordBytes);
    data::load_record(target, game.game_prefix + ".veh", record);
    const auto& leader = s.trail[0];
    const int here = pass_at(game, data::floor_div(leader.x, kTile), data::floor_div(leader.y, kTile));
    // Tested on the scratch copy, so a refusal leaves game.vehicle and the leader's speed as they
    // were.
    if (!tile_test(words[data::kVehRecordMountFrom], here, true)) return false;

    auto& v = game.vehicle;
    v = VehicleState{};
    // The record and the ride share word numbers over this range; words outside it keep their
    // reset value unless set below.
    for (int w = data::kVehRecordFirstCopied; w <= data::kVehRecordLastCopied; ++w) {
        v.words[static_cast<std::size_t>(w)] = words[static_cast<std::size_t>(w)];
    }
    // As the script commands hold a walking speed.
    v[kVehicleSpeed] = static_cast<std::int32_t>(data::clamp(v[kVehicleSpeed], 0, 20));
    v[kVehicleRiding] = -1;
    v[kVehicleNpc] = npc;
    // Saved before the walk-up speed of 10 replaces it; finish and leave_vehicle_now put it back.
    v[kVehicleSavedSpeed] = s.walkers[0].speed;
    s.walkers[0].speed = 10;
    v[kVehicleState] = kVehApproach;
    // Has to come after the copy, because the tag's number is read from game.vehicle.
    riding_tag(game, 1);
    return true;
}

int vehicle_tick(game::Game& game) {
    if (!riding(game)) return 0;
    auto& s = game.walkabout;
    auto& v = game.vehicle;
    int result = 0;
    if (state_bits(game) & kVehApproach) {
        const int npc = vehicle_npc(game);
        auto& m = game.map;
        const bool npc_moving =
            npc >= 0 && (npc_field(m, kNpcXgo, npc) != 0 || npc_field(m, kNpcYgo, npc) != 0);
        // The walk up waits while the NPC moves, since its position is the target.
        if (!npc_moving) {
            // A vehicle word naming no NPC has the party board where it stands.
            const std::int64_t tx = npc >= 0 ? npc_field(m, kNpcX, npc) : s.trail[0].x;
            const std::int64_t ty = npc >= 0 ? npc_field(m, kNpcY, npc) : s.trail[0].y;
            if (walk_to(game, tx, ty)) {
                state_bits(game) &= ~kVehApproach;
                result = action_result(v[kVehicleMountAction]);
                // The vehicle's own speed applies only once everyone has arrived; until then the
                // leader keeps the speed board_vehicle gave.
                s.walkers[0].speed = walking_speed(v[kVehicleSpeed]);
                stop_walkers(game);
                if (v[kVehicleElevation] > 0) state_bits(game) |= kVehRise;
            }
        }
    }
    // The stages are tested in the order they follow one another, so the last tick of a landing
    // can also check the ground and finish. A finish set by the walk off below waits for the next
    // tick.
    if (state_bits(game) & kVehRise) rise(game);
    if (state_bits(game) & kVehLand) land(game);
    if (state_bits(game) & kVehCheckSpot) check_spot(game);
    if (state_bits(game) & kVehFinish) return finish(game);
    if (state_bits(game) & kVehWalkOff) {
        // Walking off ends in getting off; it does not board again.
        if (walk_to(game, s.vehicle_target_x, s.vehicle_target_y)) {
            state_bits(game) = (state_bits(game) & ~kVehWalkOff) | kVehFinish;
            stop_walkers(game);
        }
    }
    // Boarding a vehicle without elevation reaches this in the same tick, and a button's result
    // then replaces the mount action's.
    if (state_bits(game) == 0) {
        if (const int pressed = buttons(game); pressed != 0) result = pressed;
    }
    return result;
}

bool vehicle_step(game::Game& game) {
    if (!riding(game)) return false;
    const std::int64_t result = vehicle_tick(game);
    if (result < 0) {
        script::start_event_script(game, static_cast<int>(-result), "vehicle");
    } else if (result == 1) {
        return true;
    } else if (result >= 2) {
        // Undoes the + 1 of action_result: a result of 2 shows box 1.
        show_text_box(game, static_cast<int>(result - 1));
    }
    return false;
}

// Does in one call what landing and finish spread over ticks, without testing the ground, so the
// party gets off on whatever tile it is. The action is carried out here, as there is no tick
// result to pass it on.
void leave_vehicle_now(game::Game& game) {
    if (!riding(game)) return;
    auto& s = game.walkabout;
    auto& v = game.vehicle;
    if (flag(game, data::kVehDismountAhead) && !flag(game, data::kVehWalkOntoAhead)) {
        start_step(s, s.trail[0].dir);
    }
    const std::int64_t action = v[kVehicleDismountAction];
    if (action > 0) {
        show_text_box(game, static_cast<int>(action));
    } else if (action < 0) {
        script::start_event_script(game, static_cast<int>(-action), "dismount");
    }
    riding_tag(game, 0);
    s.walkers[0].speed = walking_speed(v[kVehicleSavedSpeed]);
    v = VehicleState{};
    // Down on the ground at once: a party left in the air would float there.
    for (int e = 0; e < kTrailLength; ++e) {
        auto& entry = s.trail[static_cast<std::size_t>(e)];
        if (e > 0) {
            entry.x = s.trail[0].x;
            entry.y = s.trail[0].y;
        }
        entry.z = 0;
    }
    battle::reset_battle_countdown(game);
}

void leave_vehicle_from_script(game::Game& game) {
    leave_vehicle_now(game);
}

void keep_riding_on_same_map(game::Game& game) {
    if (!riding(game)) return;
    auto& s = game.walkabout;
    // The height is set outright instead of through the rise bit, so no climb follows the door. A
    // negative elevation counts as 0 and a large one stops at 32768.
    const auto elevation =
        static_cast<int>(data::clamp(game.vehicle[kVehicleElevation], 0, 1 << 15));
    for (auto& e : s.trail) e.z = elevation;
    s.walkers[0].speed = walking_speed(game.vehicle[kVehicleSpeed]);
}

bool riding(const game::Game& game) {
    return game.vehicle.riding();
}

bool vehicle_animating(const game::Game& game) {
    return riding(game) && game.vehicle[kVehicleState] != 0;
}

bool is_vehicle_npc(const game::Game& game, int i) {
    return riding(game) && i == game.vehicle[kVehicleNpc];
}

bool vehicle_npc_follows_leader(const game::Game& game) {
    // Rising, landing and checking the ground leave this true, as the party is still aboard during
    // them.
    return (game.vehicle[kVehicleState] & (kVehApproach | kVehFinish | kVehWalkOff)) == 0;
}

bool heroes_shown(const game::Game& game) {
    if (!riding(game)) return true;
    // While the party walks to or from the vehicle it is outside, so the heroes show whatever the
    // flags say.
    return flag(game, data::kVehShowLeader | data::kVehShowParty) ||
           (game.vehicle[kVehicleState] & (kVehApproach | kVehFinish | kVehWalkOff)) != 0;
}

bool only_leader_shown(const game::Game& game) {
    return riding(game) && flag(game, data::kVehShowLeader);
}

bool vehicle_shadow(const game::Game& game) {
    return !flag(game, data::kVehNoShadow);
}

bool vehicle_ignores_collisions(const game::Game& game, std::int64_t tile_x, std::int64_t tile_y) {
    if (!riding(game)) return false;
    return flag(game, data::kVehPassWalls) ||
           tile_test(game.vehicle[kVehicleOverrideWalls], pass_at(game, tile_x, tile_y), false);
}

bool vehicle_refuses(const game::Game& game, std::int64_t tile_x, std::int64_t tile_y) {
    return riding(game) &&
           tile_test(game.vehicle[kVehicleBlockedBy], pass_at(game, tile_x, tile_y), false);
}

bool step_on_npcs_work(const game::Game& game, int i) {
    // The ridden NPC shares the leader's place, so without the exclusion it could count as stepped
    // on during its own ride.
    return !riding(game) || (flag(game, data::kVehStepOnNpcs) && !is_vehicle_npc(game, i));
}

}  // namespace vellum::walkabout
