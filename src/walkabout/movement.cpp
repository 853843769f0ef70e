/*
 * Moves the party by one tick and draws it. A pending move is the pixels still to go, positive
 * towards smaller coordinates, and it counts down to 0 as the position changes. movement_step
 * first judges the moves that begin a tile, then shifts the trail, moves each walker, handles an
 * arrival and updates the camera; that order matters. Walker w stands at trail entry w *
 * kTrailSpacing, so in caterpillar mode followers need no moves of their own: the leader's old
 * positions reach them through the shift.
 */
#include "walkabout/movement.h"

#include <array>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "data/debug_log.h"
#include "data/numbers.h"
#include "display/palette.h"
#include "display/pictures.h"
#include "display/sprites.h"
#include "game/game.h"
#include "party/party.h"
#include "script/memory.h"
#include "script/triggers.h"
#include "walkabout/camera.h"
#include "walkabout/doors.h"
#include "walkabout/npcs.h"
#include "walkabout/vehicles.h"

namespace vellum::walkabout {
namespace {

constexpr int kTile = kTileSize;

int edge_mode(const game::Game& game) {
    return map_property(game.map, kMapEdgeMode);
}

int pass_at(const game::Game& game, std::int64_t x, std::int64_t y) {
    return display::read_pass_tile(game.display.map, x, y);
}

// Cycles 0, 1, 2, 3 and back to 0; a frame outside that range also restarts at 0.
int next_frame(int frame) {
    return frame >= 0 && frame < 3 ? frame + 1 : 0;
}

void check_walls(game::Game& game, int w) {
    auto& walker = game.walkabout.walkers[static_cast<std::size_t>(w)];
    const auto& at = game.walkabout.trail[static_cast<std::size_t>(w * kTrailSpacing)];
    // Floor division keeps a position just off the map off it: pixel -4 is tile -1, where plain
    // division would give 0.
    const std::int64_t tx = data::floor_div(at.x, kTile);
    const std::int64_t ty = data::floor_div(at.y, kTile);
    const std::int64_t width = map_width(game.map);
    const std::int64_t height = map_height(game.map);
    const auto neighbour = [&](int dir) {
        const Point p = step_ahead(game, tx, ty, dir, 1, width, height);
        return pass_at(game, p.x, p.y);
    };
    // A wall counts from either side: going north is refused by a north wall on this tile or a
    // south wall on the tile above. Only the refused axis is cancelled, so a diagonal move can go
    // on along the other one.
    const int cur = pass_at(game, tx, ty);
    if (at_step_start(walker.ygo)) {
        if (walker.ygo > 0 && ((cur & kWallNorth) || (neighbour(kNorth) & kWallSouth))) {
            walker.ygo = 0;
        } else if (walker.ygo < 0 && ((cur & kWallSouth) || (neighbour(kSouth) & kWallNorth))) {
            walker.ygo = 0;
        }
    }
    if (at_step_start(walker.xgo)) {
        if (walker.xgo > 0 && ((cur & kWallWest) || (neighbour(kWest) & kWallEast))) {
            walker.xgo = 0;
        } else if (walker.xgo < 0 && ((cur & kWallEast) || (neighbour(kEast) & kWallWest))) {
            walker.xgo = 0;
        }
    }
    // Asked again because the walls may have cancelled an axis. The vehicle judges the tile that
    // the remaining move leads to, and its refusal cancels each axis that is about to start.
    if (at_step_start(walker.xgo) || at_step_start(walker.ygo)) {
        const Point to = destination_tile(at.x, at.y, walker.xgo, walker.ygo);
        if (vehicle_refuses(game, to.x, to.y)) {
            if (at_step_start(walker.xgo)) walker.xgo = 0;
            if (at_step_start(walker.ygo)) walker.ygo = 0;
        }
    }
}

// Which push types give way to a push in each facing, and the move it starts.
bool pushable(int push_type, int facing) {
    // Type 1 gives way in all four facings, 2 only north and south, 3 only east and west, and 4 to
    // 7 in one facing each. Type 0 never moves.
    switch (facing) {
        case kNorth:
            return push_type == 1 || push_type == 2 || push_type == 4;
        case kEast:
            return push_type == 1 || push_type == 3 || push_type == 5;
        case kSouth:
            return push_type == 1 || push_type == 2 || push_type == 6;
        case kWest:
            return push_type == 1 || push_type == 3 || push_type == 7;
        default:
            return false;
    }
}

void check_npcs(game::Game& game, int w) {
    auto& walker = game.walkabout.walkers[static_cast<std::size_t>(w)];
    const auto& at = game.walkabout.trail[static_cast<std::size_t>(w * kTrailSpacing)];
    // Taken once, before any collision clears the move, so that later NPCs in the loop are still
    // compared with the tile the walker was heading for.
    const Point mine = destination_tile(at.x, at.y, walker.xgo, walker.ygo);
    auto& m = game.map;
    for (int i = 0; i < kNpcInstances; ++i) {
        const int id = npc_field(m, kNpcId, i);
        if (id <= 0) continue;
        // Instances store the definition number plus one, which leaves 0 for an empty slot.
        const int d = id - 1;
        if (npc_definition(m, d, kNpcActivation) == kActivationStepOn) continue;
        auto& nxgo = npc_field(m, kNpcXgo, i);
        auto& nygo = npc_field(m, kNpcYgo, i);
        const Point theirs =
            destination_tile(npc_field(m, kNpcX, i), npc_field(m, kNpcY, i), nxgo, nygo);
        if (theirs.x != mine.x || theirs.y != mine.y) continue;
        walker.xgo = 0;
        walker.ygo = 0;
        const int push_type = npc_definition(m, d, kNpcPushType);
        // The push follows the leader's facing, even when a follower is the one that bumped. An
        // NPC already moving is not pushed, so its pending move is not overwritten.
        const int facing = game.walkabout.trail[0].dir;
        if (push_type > 0 && nxgo == 0 && nygo == 0 && pushable(push_type, facing)) {
            set_tile_move(facing, nxgo, nygo);
        }
        // Sharing a destination does not mean being close: a leader at pixel 0 heading east and an
        // NPC at 36 with 16 left to go west both end on tile 1, yet they are 36 pixels apart and
        // no touch happens.
        if (w == 0 && npc_definition(m, d, kNpcActivation) == kActivationTouch &&
            std::llabs(std::int64_t{npc_field(m, kNpcX, i)} - at.x) <= kTile &&
            std::llabs(std::int64_t{npc_field(m, kNpcY, i)} - at.y) <= kTile) {
            activate_npc_at(game, npc_field(m, kNpcX, i), npc_field(m, kNpcY, i));
        }
    }
}

// Motion, harm and the edge rule of one walker; true when it moved.
bool move_walker(game::Game& game, int w, const std::array<bool, kWalkers>& moved) {
    auto& s = game.walkabout;
    auto& walker = s.walkers[static_cast<std::size_t>(w)];
    auto& at = s.trail[static_cast<std::size_t>(w * kTrailSpacing)];
    const int old_x = at.x;
    const int old_y = at.y;
    // The move and the position change by the same amount, so the move reaches exactly 0 when
    // speed divides it: 20 pixels at speed 4 take five ticks.
    if (walker.xgo > 0) {
        walker.xgo -= walker.speed;
        at.x -= walker.speed;
    } else if (walker.xgo < 0) {
        walker.xgo += walker.speed;
        at.x += walker.speed;
    }
    if (walker.ygo > 0) {
        walker.ygo -= walker.speed;
        at.y -= walker.speed;
    } else if (walker.ygo < 0) {
        walker.ygo += walker.speed;
        at.y += walker.speed;
    }
    const bool has_moved = at.x != old_x || at.y != old_y;

    const auto& gen = game.general_data;
    const bool independent = data::suspended(gen, data::kSuspendCaterpillar);
    // In caterpillar mode a follower's position was changed by the trail shift, before old_x was
    // taken, so its own has_moved says nothing. The leader's result stands in, which is why the
    // leader must be handled first.
    const int m = independent ? w : 0;
    const bool m_moved = m == w ? has_moved : moved[static_cast<std::size_t>(m)];
    const auto& mw = s.walkers[static_cast<std::size_t>(m)];
    // Harm waits for the whole pending move to end: a 40-pixel move hurts on its last tile only,
    // although arrive runs at both tiles.
    if ((w == 0 || data::general_option(gen, data::kOptionFollowers)) && m_moved && mw.xgo == 0 &&
        mw.ygo == 0 &&
        (pass_at(game, data::floor_div(at.x, kTile), data::floor_div(at.y, kTile)) & kHarmTile)) {
        const int slot = walker_slot(game, w);
        if (slot >= 0) {
            auto& stats = game.party.hero_stats[static_cast<std::size_t>(slot)];
            // The subtraction is done in 64 bits and then held between 0 and the maximum: 5 HP
            // less 8 gives 0, and a negative damage word heals up to the maximum.
            stats[party::kCurrent][party::kStatHp] = static_cast<std::int32_t>(
                data::clamp(static_cast<std::int64_t>(stats[party::kCurrent][party::kStatHp]) -
                                map_property(game.map, kMapHarmDamage),
                            0, stats[party::kMaximum][party::kStatHp]));
        }
        const int flash = map_property(game.map, kMapHarmFlash);
        if (flash != 0) {
            auto& video = game.display.video;
            display::fill_rect(video, 0, 0, display::kPageWidth, display::kPageHeight, flash & 0xFF,
                               video.show_page);
        }
        s.game_over = party::party_all_dead(game.party);
    }

    const std::int64_t limit_x = static_cast<std::int64_t>(map_width(game.map)) * kTile;
    const std::int64_t limit_y = static_cast<std::int64_t>(map_height(game.map)) * kTile;
    // Without wrapping, the last position is one tile short of the limit: 180 on a map 10 tiles
    // wide. Being held there also ends the move on that axis.
    if (edge_mode(game) != kEdgeWrap) {
        if (at.x < 0) {
            at.x = 0;
            walker.xgo = 0;
        } else if (at.x > limit_x - kTile) {
            at.x = static_cast<int>(limit_x - kTile);
            walker.xgo = 0;
        }
        if (at.y < 0) {
            at.y = 0;
            walker.ygo = 0;
        } else if (at.y > limit_y - kTile) {
            at.y = static_cast<int>(limit_y - kTile);
            walker.ygo = 0;
        }
    } else {
        // Wrapping keeps the pending move, so the step finishes on the other side: on a map 10
        // tiles wide, -4 becomes 196 and 200 becomes 0.
        if (at.x < 0) {
            at.x = static_cast<int>(at.x + limit_x);
        } else if (at.x >= limit_x) {
            at.x = static_cast<int>(at.x - limit_x);
        }
        if (at.y < 0) {
            at.y = static_cast<int>(at.y + limit_y);
        } else if (at.y >= limit_y) {
            at.y = static_cast<int>(at.y - limit_y);
        }
    }
    return has_moved;
}

void arrive(game::Game& game) {
    auto& m = game.map;
    const auto& leader = game.walkabout.trail[0];
    // Only an exact pixel match counts, so a step-on NPC that is itself between tiles is not
    // triggered.
    if (!data::suspended(game.general_data, data::kSuspendNpcCollisions)) {
        for (int i = 0; i < kNpcInstances; ++i) {
            const int id = npc_field(m, kNpcId, i);
            if (id > 0 && npc_definition(m, id - 1, kNpcActivation) == kActivationStepOn &&
                npc_field(m, kNpcX, i) == leader.x && npc_field(m, kNpcY, i) == leader.y &&
                step_on_npcs_work(game, i)) {
                activate_npc_at(game, leader.x, leader.y);
            }
        }
    }
    // A door taken here already makes the rest of the arrival the destination's: its fade-in
    // is pending, so no step is counted, and its own each-step script starts.
    check_door(game);
    count_battle_step(game);
    // Both m and leader are references, so after a door the script word and the arguments below
    // come from where the party now is.
    const int each_step = map_property(m, kMapEachStepScript);
    if (each_step > 0 &&
        script::start_event_script(game, each_step, "eachstep") == script::kScriptStarted) {
        script::set_script_arg(game.script, 0, leader.x / kTile);
        script::set_script_arg(game.script, 1, leader.y / kTile);
        script::set_script_arg(game.script, 2, leader.dir);
    }
}

// True at every tile boundary of a longer move, not just at its end: 60 pending pixels pass here
// at 40, 20 and 0.
bool stepped_or_still(int v) {
    return v == 0 || at_step_start(v);
}

}  // namespace

Point destination_tile(std::int64_t x, std::int64_t y, std::int64_t xgo, std::int64_t ygo) {
    // Clamping makes a longer move count as its next tile only. From x 36 with 16 to go the result
    // is tile 1, the same as from x 40 with 20 to go. The result is not wrapped at the map's
    // edges.
    return {data::floor_div(x - data::clamp(xgo, -kTile, kTile), kTile),
            data::floor_div(y - data::clamp(ygo, -kTile, kTile), kTile)};
}

int walker_slot(const game::Game& game, int w) {
    // Empty slots are skipped rather than counted: with heroes in slots 0 and 2, walker 1 is slot
    // 2 and walker 2 gets -1.
    int seen = 0;
    for (int slot = 0; slot < party::kActiveSlots; ++slot) {
        if (game.party.hero_ids[static_cast<std::size_t>(slot)] == 0) continue;
        if (seen == w) return slot;
        ++seen;
    }
    return -1;
}

void place_at_start(game::Game& game) {
    auto& s = game.walkabout;
    const auto& gen = game.general_data;
    for (auto& e : s.trail) {
        // The start words are tiles and the trail holds pixels, so tile 3 becomes 60.
        e = TrailEntry{gen[data::kGenStartX] * kTile, gen[data::kGenStartY] * kTile, kSouth, 0};
    }
    for (auto& w : s.walkers) w = Walker{};
}

void reset_trail(State& state) {
    const TrailEntry first = state.trail[0];
    // The followers end up on the leader's spot and spread out again as its next steps shift the
    // trail.
    for (auto& e : state.trail) e = TrailEntry{first.x, first.y, first.dir, 0};
}

void place_footsteps(State& state, int first, int last, std::int64_t x, std::int64_t y) {
    // A range that lies wholly outside the trail, or has first after last, writes nothing.
    for (int e = std::max(first, 0); e <= std::min(last, kTrailLength - 1); ++e) {
        auto& entry = state.trail[static_cast<std::size_t>(e)];
        entry.x = static_cast<int>(x);
        entry.y = static_cast<int>(y);
    }
}

void rebuild_trail(State& state) {
    auto& t = state.trail;
    for (int i = 0; i < kTrailLength - 1; i += kTrailSpacing) {
        const auto& from = t[static_cast<std::size_t>(i)];
        const auto& to = t[static_cast<std::size_t>(i + kTrailSpacing)];
        const double dx = (to.x - from.x) / 4.0;
        const double dy = (to.y - from.y) / 4.0;
        for (int j = i + 1; j < i + kTrailSpacing; ++j) {
            auto& e = t[static_cast<std::size_t>(j)];
            const auto& before = t[static_cast<std::size_t>(j - 1)];
            // Each footstep starts from the one before it, already rounded, with halves going to
            // the even number: from 0 towards 10 the entries are 2, 4, 6 and 8.
            e.x = static_cast<int>(data::round_half_even(before.x + dx));
            e.y = static_cast<int>(data::round_half_even(before.y + dy));
            e.dir = from.dir;
        }
    }
}

void set_tile_move(int direction, std::int32_t& xgo, std::int32_t& ygo) {
    set_move(direction, kTile, xgo, ygo);
}

bool set_move(std::int64_t direction, std::int64_t distance, std::int32_t& xgo, std::int32_t& ygo) {
    // Limits a distance too big for 32 bits instead of letting it lose its high bits, which could
    // reverse the move. Only the direction's own axis is written; the other keeps its pending
    // move.
    const auto held = [](std::int64_t v) {
        return static_cast<std::int32_t>(data::clamp(v, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
    };
    switch (direction) {
        case kNorth:
            ygo = held(distance);
            return true;
        case kSouth:
            ygo = held(-distance);
            return true;
        case kWest:
            xgo = held(distance);
            return true;
        case kEast:
            xgo = held(-distance);
            return true;
        default:
            return false;
    }
}

void start_step(State& state, int direction) {
    // Nothing changes for a bad direction, so the leader's facing stays one that the sprites and
    // the pushes can use.
    if (direction < kNorth || direction > kWest) return;
    set_tile_move(direction, state.walkers[0].xgo, state.walkers[0].ygo);
    state.trail[0].dir = direction;
}

Point step_ahead(const game::Game& game, std::int64_t x, std::int64_t y, int dir,
                 std::int64_t distance, std::int64_t limit_x, std::int64_t limit_y) {
    switch (dir) {
        case kNorth:
            y -= distance;
            break;
        case kEast:
            x += distance;
            break;
        case kSouth:
            y += distance;
            break;
        case kWest:
            x -= distance;
            break;
        default:
            break;
    }
    // One wrap is enough while distance is no larger than the limit: with a limit of 10, -1
    // becomes 9 and 10 becomes 0. On a cropping map the point may lie outside, and callers must
    // expect that.
    if (edge_mode(game) != kEdgeCrop) {
        if (x < 0) {
            x += limit_x;
        } else if (x >= limit_x) {
            x -= limit_x;
        }
        if (y < 0) {
            y += limit_y;
        } else if (y >= limit_y) {
            y -= limit_y;
        }
    }
    return {x, y};
}

void movement_step(game::Game& game) {
    auto& s = game.walkabout;
    const auto& gen = game.general_data;

    // All walkers are judged before any of them moves. In caterpillar mode followers normally have
    // no pending move and drop out at the first test.
    for (int w = 0; w < kWalkers; ++w) {
        const auto& walker = s.walkers[static_cast<std::size_t>(w)];
        if (!at_step_start(walker.xgo) && !at_step_start(walker.ygo)) continue;
        if (s.walls_off) continue;
        const auto& at = s.trail[static_cast<std::size_t>(w * kTrailSpacing)];
        if (vehicle_ignores_collisions(game, data::floor_div(at.x, kTile),
                                       data::floor_div(at.y, kTile))) {
            continue;
        }
        // Boarding and leaving walk the party over whatever lies between it and the vehicle.
        if (vehicle_animating(game)) continue;
        // Walls go first because check_npcs works out the destination from whatever move they
        // leave; a walker they stopped is compared on its own tile.
        if (!data::suspended(gen, data::kSuspendHeroWalls)) check_walls(game, w);
        if (!data::suspended(gen, data::kSuspendNpcCollisions)) check_npcs(game, w);
    }

    if (!data::suspended(gen, data::kSuspendCaterpillar)) {
        if (s.walkers[0].xgo != 0 || s.walkers[0].ygo != 0) {
            // Runs from the tail so that each entry is copied before it is overwritten. Entry 0
            // keeps its place until move_walker advances it: a leader going east from 100 at speed
            // 4 leaves 100 in entry 1 and reaches 104.
            for (int k = kTrailLength - 1; k >= 1; --k) {
                s.trail[static_cast<std::size_t>(k)] = s.trail[static_cast<std::size_t>(k - 1)];
            }
            for (auto& w : s.walkers) w.frame = next_frame(w.frame);
        }
    } else {
        for (auto& w : s.walkers) {
            if (w.xgo != 0 || w.ygo != 0) w.frame = next_frame(w.frame);
        }
    }

    std::array<bool, kWalkers> moved{};
    for (int w = 0; w < kWalkers; ++w)
        moved[static_cast<std::size_t>(w)] = move_walker(game, w, moved);

    const auto& leader = s.walkers[0];
    // A leader held back by a wall has not moved and does not arrive again each tick;
    // force_arrival asks for an arrival without movement. It is cleared before the call, so a
    // request made during arrive lasts until the next tick.
    if (stepped_or_still(leader.xgo) && stepped_or_still(leader.ygo) &&
        (moved[0] || s.force_arrival)) {
        s.force_arrival = false;
        arrive(game);
    }

    // Last, so that the camera sees the position after edges, doors and scripts have had their
    // turn.
    update_camera(game);
}

void load_walker_sprites(game::Game& game) {
    auto& video = game.display.video;
    const auto& kind = display::kSpriteKinds[4];
    std::vector<display::PaletteRequest> requests;
    for (int w = 0; w < kWalkers; ++w) {
        const int row = w * kSpriteSlotRows;
        // Cleared first, so that a missing picture shows nothing rather than the last one.
        display::fill_rect(video, 0, row, display::kPageWidth, kSpriteSlotRows, 0, kSpritePage);
        const int slot = walker_slot(game, w);
        if (slot < 0) continue;
        const auto& stats = game.party.hero_stats[static_cast<std::size_t>(slot)];
        const int picture = stats[party::kMaximum][party::kStatPicture];
        // A bad picture number is logged and leaves the cleared rows blank, but the palette is
        // still requested.
        if (picture < 0 || picture >= walkabout_pictures(game)) {
            data::debug_log("The hero in party slot " + std::to_string(slot) +
                            " has walkabout picture " + std::to_string(picture) +
                            ", which the game does not have");
        } else {
            data::RecordTarget target;
            display::set_record_target(video, target, {}, kind.record_bytes(), kSpritePage);
            data::load_record(target, game.game_prefix + kind.lump.data(), picture, row);
        }
        requests.push_back({w, stats[party::kMaximum][party::kStatPalette]});
    }
    display::load_sprite_palettes(game.display.palettes.sprite_palettes, requests,
                                  game.game_prefix);
}

void draw_heroes(game::Game& game) {
    auto& s = game.walkabout;
    const int foot = map_property(game.map, kMapFootOffset);
    // Riding, the party sits inside the vehicle unless it shows them.
    if (!heroes_shown(game)) return;
    if (!data::general_option(game.general_data, data::kOptionFollowers) ||
        only_leader_shown(game)) {
        const auto& e = s.trail[0];
        // Elevation is subtracted because screen y grows downwards: a larger z draws the sprite
        // higher.
        draw_walkabout_sprite(game, 0, e.dir, s.walkers[0].frame, e.x - s.camera_x,
                              e.y + foot - s.camera_y - e.z);
        return;
    }
    std::array<bool, kWalkers> drawn{};
    for (int n = 0; n < kWalkers; ++n) {
        int pick = -1;
        // Picks the smallest y not yet drawn, so figures lower on the screen cover those behind
        // them. On a tie the higher walker number goes first, which puts the leader on top when
        // all stand on one spot.
        for (int w = kWalkers - 1; w >= 0; --w) {
            if (drawn[static_cast<std::size_t>(w)]) continue;
            const int y = s.trail[static_cast<std::size_t>(w * kTrailSpacing)].y;
            if (pick < 0 || y < s.trail[static_cast<std::size_t>(pick * kTrailSpacing)].y) pick = w;
        }
        // Marked before the empty-slot test, so each pass uses up one walker and the next always
        // finds one left.
        drawn[static_cast<std::size_t>(pick)] = true;
        if (walker_slot(game, pick) < 0) continue;
        const auto& e = s.trail[static_cast<std::size_t>(pick * kTrailSpacing)];
        int sx = 0;
        int sy = 0;
        if (!screen_position(game, e.x, static_cast<std::int64_t>(e.y) + foot, sx, sy)) continue;
        draw_walkabout_sprite(game, pick, e.dir, s.walkers[static_cast<std::size_t>(pick)].frame,
                              sx, sy - e.z);
    }
}

}  // namespace vellum::walkabout
