// How NPCs choose a move each tick and carry it out a few pixels at a time.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

#include "data/numbers.h"
#include "display/map_layer.h"
#include "game/game.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"
#include "walkabout/vehicles.h"

namespace vellum::walkabout {
namespace {

constexpr int kTile = kTileSize;
// A pending move from a file or a script with a speed that runs away from 0 grows every tick;
// it is held here, far beyond any map, rather than overflowing.
constexpr std::int64_t kMoveBound = std::int64_t{1} << 30;

enum MoveType : int {
    kStand = 0,
    kWander = 1,
    kPace = 2,
    kRightTurns = 3,
    kLeftTurns = 4,
    kRandomTurns = 5,
    kChase = 6,
    kAvoid = 7,
};

std::int64_t wrap4(std::int64_t v) {
    return ((v % 4) + 4) % 4;
}

struct Npc {
    MapState& m;
    int i;
    std::int32_t& x() const { return npc_field(m, kNpcX, i); }
    std::int32_t& y() const { return npc_field(m, kNpcY, i); }
    std::int32_t& dir() const { return npc_field(m, kNpcDir, i); }
    std::int32_t& frame() const { return npc_field(m, kNpcFrame, i); }
    std::int32_t& xgo() const { return npc_field(m, kNpcXgo, i); }
    std::int32_t& ygo() const { return npc_field(m, kNpcYgo, i); }
    int definition(int word) const { return npc_definition(m, npc_field(m, kNpcId, i) - 1, word); }
};

Point destination(std::int64_t x, std::int64_t y, std::int64_t xgo, std::int64_t ygo) {
    return {x - data::clamp(xgo, -kTile, kTile), y - data::clamp(ygo, -kTile, kTile)};
}

bool near_leader(const game::Game& game, std::int64_t x, std::int64_t y) {
    const auto& leader = game.walkabout.trail[0];
    return std::llabs(x - leader.x) <= kTile && std::llabs(y - leader.y) <= kTile;
}

int random_direction(game::Game& game) {
    return static_cast<int>(data::random_int(game.random, 4));
}

void start_move(const Npc& npc) {
    set_tile_move(npc.dir(), npc.xgo(), npc.ygo());
}

void turn(game::Game& game, const Npc& npc) {
    const std::int64_t dir = npc.dir();
    switch (npc.definition(kNpcMoveType)) {
        case kPace:
            npc.dir() = static_cast<std::int32_t>(wrap4(dir + 2));
            break;
        case kRightTurns:
            npc.dir() = static_cast<std::int32_t>(wrap4(dir + 1));
            break;
        case kLeftTurns:
            npc.dir() = static_cast<std::int32_t>(wrap4(dir - 1));
            break;
        case kRandomTurns:
            npc.dir() = random_direction(game);
            break;
        default:
            break;
    }
}

// Towards the leader on one axis chosen at random, or anywhere when it lines up on that axis.
int chase_direction(game::Game& game, const Npc& npc) {
    const auto& leader = game.walkabout.trail[0];
    if (data::random_int(game.random, 100) < 50) {
        if (leader.y < npc.y()) return kNorth;
        if (leader.y > npc.y()) return kSouth;
    } else {
        if (leader.x < npc.x()) return kWest;
        if (leader.x > npc.x()) return kEast;
    }
    return random_direction(game);
}

void choose_move(game::Game& game, const Npc& npc) {
    switch (npc.definition(kNpcMoveType)) {
        case kWander: {
            const int chance = near_leader(game, npc.x(), npc.y()) ? 5 : 25;
            if (data::random_int(game.random, 100) < chance) {
                npc.dir() = random_direction(game);
                start_move(npc);
            }
            break;
        }
        case kPace:
        case kRightTurns:
        case kLeftTurns:
        case kRandomTurns:
            start_move(npc);
            break;
        case kChase:
        case kAvoid: {
            int dir = chase_direction(game, npc);
            if (npc.definition(kNpcMoveType) == kAvoid) dir = (dir + 2) % 4;
            npc.dir() = dir;
            start_move(npc);
            break;
        }
        default:
            break;
    }
}

int pass_at(const game::Game& game, std::int64_t tx, std::int64_t ty) {
    return display::read_pass_tile(game.display.map, tx, ty);
}

// True when a wall refuses the move that starts now; the refused axis is cancelled.
bool blocked_by_walls(const game::Game& game, const Npc& npc) {
    const std::int64_t tx = data::floor_div(npc.x(), kTile);
    const std::int64_t ty = data::floor_div(npc.y(), kTile);
    const int cur = pass_at(game, tx, ty);
    bool refused = false;
    if (at_step_start(npc.ygo())) {
        if ((npc.ygo() > 0 && ((cur & kWallNorth) || (pass_at(game, tx, ty - 1) & kWallSouth))) ||
            (npc.ygo() < 0 && ((cur & kWallSouth) || (pass_at(game, tx, ty + 1) & kWallNorth)))) {
            npc.ygo() = 0;
            refused = true;
        }
    }
    if (at_step_start(npc.xgo())) {
        if ((npc.xgo() > 0 && ((cur & kWallWest) || (pass_at(game, tx - 1, ty) & kWallEast))) ||
            (npc.xgo() < 0 && ((cur & kWallEast) || (pass_at(game, tx + 1, ty) & kWallWest)))) {
            npc.xgo() = 0;
            refused = true;
        }
    }
    return refused;
}

Point npc_destination(MapState& m, int i) {
    return destination_tile(npc_field(m, kNpcX, i), npc_field(m, kNpcY, i),
                            npc_field(m, kNpcXgo, i), npc_field(m, kNpcYgo, i));
}

// Where each present NPC's move ends, counted by tile, so that the check at the start of a move
// looks at one tile instead of every other NPC. It is kept true through the step: an NPC's
// entry moves after its turn, and everything is counted again after an activation, which may
// change any NPC. Tiles off the map (a move over its edge) are few and kept in a list. The
// counts are all taken back when the step ends, however it ends.
class Destinations {
  public:
    explicit Destinations(MapState& m) : m_(m), grid_(m.npc_destinations) {
        width_ = std::max(0, map_width(m));
        height_ = std::max(0, map_height(m));
        const auto tiles = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
        if (grid_.size() != tiles) grid_.assign(tiles, 0);
    }
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;
    ~Destinations() { clear(); }

    // Counts every present NPC where it stands now.
    void count_all() {
        clear();
        for (int j = 0; j < kNpcInstances; ++j) {
            if (npc_field(m_, kNpcId, j) > 0) add(j);
        }
        counted_ = true;
    }
    // NPC i's entry again, after its turn changed its move.
    void update(int i) {
        if (!counted_) return;
        remove(i);
        if (npc_field(m_, kNpcId, i) > 0) add(i);
    }
    void forget() { counted_ = false; }
    // Whether another present NPC's move ends where NPC i's does.
    bool taken_by_another(int i) {
        if (!counted_) count_all();
        const Point mine = npc_destination(m_, i);
        int others = 0;
        if (const auto cell = cell_of(mine)) {
            others = grid_[*cell];
        } else {
            for (const int j : off_map_) others += at_[j].x == mine.x && at_[j].y == mine.y;
        }
        if (in_[i] && at_[i].x == mine.x && at_[i].y == mine.y) --others;
        return others > 0;
    }

  private:
    std::optional<std::size_t> cell_of(Point p) const {
        if (p.x < 0 || p.y < 0 || p.x >= width_ || p.y >= height_) return std::nullopt;
        return static_cast<std::size_t>(p.y * width_ + p.x);
    }
    void add(int i) {
        const auto k = static_cast<std::size_t>(i);
        at_[k] = npc_destination(m_, i);
        in_[k] = true;
        entered_.push_back(i);
        if (const auto cell = cell_of(at_[k])) {
            ++grid_[*cell];
        } else {
            off_map_.push_back(i);
        }
    }
    void remove(int i) {
        const auto k = static_cast<std::size_t>(i);
        if (!in_[k]) return;
        in_[k] = false;
        if (const auto cell = cell_of(at_[k])) {
            --grid_[*cell];
        } else {
            std::erase(off_map_, i);
        }
    }
    // Only the NPCs that entered since the last clear can still be in: most slots never are.
    void clear() {
        for (const int j : entered_) remove(j);
        entered_.clear();
        counted_ = false;
    }

    MapState& m_;
    std::vector<std::uint16_t>& grid_;
    std::int64_t width_ = 0;
    std::int64_t height_ = 0;
    bool counted_ = false;
    std::array<Point, kNpcInstances> at_{};
    std::array<bool, kNpcInstances> in_{};
    std::vector<int> entered_;  // may hold an NPC more than once, or one since removed
    std::vector<int> off_map_;
};

void stop(const Npc& npc) {
    npc.xgo() = 0;
    npc.ygo() = 0;
}

// Moves the pending move and the coordinate by speed towards 0, as the walkers do.
void advance(std::int32_t& go, std::int32_t& position, std::int64_t speed) {
    std::int64_t g = go;
    std::int64_t p = position;
    if (g > 0) {
        g -= speed;
        p -= speed;
    } else if (g < 0) {
        g += speed;
        p += speed;
    } else {
        return;
    }
    go = static_cast<std::int32_t>(data::clamp(g, -kMoveBound, kMoveBound));
    position = static_cast<std::int32_t>(data::clamp(p, -kMoveBound, kMoveBound));
}

void keep_inside(game::Game& game, const Npc& npc) {
    const std::int64_t far_x = std::int64_t{map_width(game.map)} * kTile - kTile;
    const std::int64_t far_y = std::int64_t{map_height(game.map)} * kTile - kTile;
    const auto clamp_axis = [&](std::int32_t& position, std::int32_t& go, std::int64_t far) {
        if (position >= 0 && position <= far) return;
        position = position < 0 ? 0 : static_cast<std::int32_t>(far);
        go = 0;
        turn(game, npc);
    };
    clamp_axis(npc.x(), npc.xgo(), far_x);
    clamp_axis(npc.y(), npc.ygo(), far_y);
}

// True when the NPC was activated.
bool touch_check(game::Game& game, const Npc& npc) {
    if (npc.definition(kNpcActivation) == kActivationTouch && game.walkabout.text_box_phase == 0 &&
        near_leader(game, npc.x(), npc.y())) {
        activate_npc_at(game, npc.x(), npc.y());
        return true;
    }
    return false;
}

// The collision checks at the start of a one-tile move; false when the rest of the move is
// skipped for this tick.
bool may_go_on(game::Game& game, const Npc& npc, Destinations& destinations) {
    const auto& gen = game.general_data;
    if (!data::suspended(gen, data::kSuspendNpcWalls) && blocked_by_walls(game, npc)) {
        turn(game, npc);
        return false;
    }
    if (data::suspended(gen, data::kSuspendNpcCollisions)) return true;
    if (destinations.taken_by_another(npc.i)) {
        stop(npc);
        turn(game, npc);
        return false;
    }
    if (npc.definition(kNpcActivation) == kActivationStepOn) return true;
    const auto& s = game.walkabout;
    const auto& leader = s.trail[0];
    const auto& walker = s.walkers[0];
    const Point theirs = destination_tile(leader.x, leader.y, walker.xgo, walker.ygo);
    const Point mine = destination_tile(npc.x(), npc.y(), npc.xgo(), npc.ygo());
    if (theirs.x == mine.x && theirs.y == mine.y) {
        stop(npc);
        if (npc.frame() == 3) {
            turn(game, npc);
            return false;
        }
    }
    const Point to = destination(npc.x(), npc.y(), npc.xgo(), npc.ygo());
    if (to.x == leader.x && to.y == leader.y) stop(npc);
    return true;
}

// True when the NPC was activated.
bool carry_out_move(game::Game& game, const Npc& npc, Destinations& destinations) {
    npc.frame() = npc.frame() >= 0 && npc.frame() < 3 ? npc.frame() + 1 : 0;
    if (at_step_start(npc.xgo()) || at_step_start(npc.ygo())) {
        if (!may_go_on(game, npc, destinations)) return touch_check(game, npc);
    }
    const int speed = npc.definition(kNpcSpeed);
    if (speed != 0) {
        advance(npc.xgo(), npc.x(), speed);
        advance(npc.ygo(), npc.y(), speed);
    } else {
        stop(npc);
    }
    keep_inside(game, npc);
    return touch_check(game, npc);
}

}  // namespace

void npc_step(game::Game& game) {
    auto& m = game.map;
    const bool frozen = data::suspended(game.general_data, data::kSuspendNpcMoves);
    Destinations destinations(m);
    for (int i = 0; i < kNpcInstances; ++i) {
        if (npc_field(m, kNpcId, i) <= 0) continue;
        if (is_vehicle_npc(game, i) && vehicle_npc_follows_leader(game)) {
            // The party carries it.
            const auto& leader = game.walkabout.trail[0];
            npc_field(m, kNpcX, i) = leader.x;
            npc_field(m, kNpcY, i) = leader.y;
            npc_field(m, kNpcDir, i) = leader.dir;
            npc_field(m, kNpcFrame, i) = game.walkabout.walkers[0].frame;
            destinations.update(i);
            continue;
        }
        const Npc npc{m, i};
        const bool idle = npc.xgo() == 0 && npc.ygo() == 0;
        if (idle && npc.definition(kNpcMoveType) > 0 && npc.definition(kNpcSpeed) > 0 &&
            i != game.walkabout.talking_npc && !frozen) {
            choose_move(game, npc);
        }
        if (npc.xgo() != 0 || npc.ygo() != 0) {
            // An activation can show a box that changes the party or the NPCs, but never the
            // instance table's size: the loop goes on with the NPCs as they now stand.
            if (carry_out_move(game, npc, destinations)) {
                destinations.forget();
            }
        }
        destinations.update(i);
    }
}

}  // namespace vellum::walkabout
