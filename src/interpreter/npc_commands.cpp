// The commands that move, turn, place, find, create and free the map's NPCs and read and change
// their definitions. An NPC is named by a reference (npc_reference); a command whose reference
// names nothing does nothing, and a command that finds an NPC gives its reference back as
// -(instance + 1).

#include <cstdint>
#include <limits>

#include "data/numbers.h"
#include "game/game.h"
#include "game/walkabout_state.h"
#include "interpreter/commands.h"
#include "interpreter/waits.h"
#include "walkabout/map.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"

namespace vellum::script {
namespace {

using walkabout::kNpcDefinitions;
using walkabout::kNpcDefinitionWords;
using walkabout::kNpcDir;
using walkabout::kNpcFrame;
using walkabout::kNpcId;
using walkabout::kNpcInstances;
using walkabout::kNpcX;
using walkabout::kNpcXgo;
using walkabout::kNpcY;
using walkabout::kNpcYgo;
using walkabout::MapState;
using walkabout::npc_field;

constexpr std::int64_t kTile = walkabout::kTileSize;
// The copy argument of the find commands that asks for how many there are instead.
constexpr std::int64_t kCountThem = -1;

// Positions and moves come from script arithmetic on arguments; a tile count far off the map
// is held at the edge of what a field keeps rather than wrapped round to the other side.
std::int32_t field_value(std::int64_t v) {
    return static_cast<std::int32_t>(data::clamp(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

std::int32_t reference_of(int instance) {
    return -(instance + 1);
}

bool valid_definition(std::int64_t d) {
    return d >= 0 && d < kNpcDefinitions;
}

bool valid_field(std::int64_t word) {
    return word >= 0 && word < kNpcDefinitionWords;
}

// A present or a hidden instance's definition; -1 for a free one.
int definition_of(MapState& m, int i) {
    const std::int32_t id = npc_field(m, kNpcId, i);
    if (id == 0) return -1;
    return (id > 0 ? id : -id) - 1;
}

// The definition commands 182 and 78 work on: a definition by number, or that of the instance a
// reference names; -1 for none.
int named_definition(game::Game& game, std::int64_t a) {
    if (valid_definition(a)) return static_cast<int>(a);
    if (a >= -kNpcInstances && a <= -1) return definition_of(game.map, npc_reference(game, a));
    return -1;
}

bool moving(MapState& m, int i) {
    return npc_field(m, kNpcXgo, i) != 0 || npc_field(m, kNpcYgo, i) != 0;
}

// Movement in the walkers' signs: a positive ygo goes north, a positive xgo west.
void walk(MapState& m, int i, std::int64_t dir, std::int64_t tiles) {
    if (walkabout::set_move(dir, tiles * kTile, npc_field(m, kNpcXgo, i),
                            npc_field(m, kNpcYgo, i))) {
        npc_field(m, kNpcDir, i) = static_cast<std::int32_t>(dir);
    }
}

std::int32_t facing_of(std::int64_t a) {
    return static_cast<std::int32_t>((a < 0 ? -a : a) % 4);
}

// Whole tiles as the NPC commands give them: to the nearest tile, halves to the even one.
std::int32_t nearest_tile(std::int32_t pixels) {
    return static_cast<std::int32_t>(data::round_half_even(static_cast<double>(pixels) / kTile));
}

// The copy-th present instance (in instance order) that the test accepts: its reference, or 0
// when there are fewer; with copy -1, how many there are.
template <typename Test>
std::int32_t find_instance(MapState& m, std::int64_t copy, Test accepts) {
    std::int64_t seen = 0;
    for (int i = 0; i < kNpcInstances; ++i) {
        if (npc_field(m, kNpcId, i) <= 0 || !accepts(i)) continue;
        if (seen == copy) return reference_of(i);
        ++seen;
    }
    return copy == kCountThem ? static_cast<std::int32_t>(seen) : 0;
}

// The highest free or hidden instance becomes a still instance of definition d at the tile.
void create_npc(game::Game& game) {
    auto& m = game.map;
    auto& result = game.script.script_value;
    const auto& a = game.script.args;
    result = 0;
    if (!valid_definition(a[0])) return;
    for (int i = kNpcInstances - 1; i >= 0; --i) {
        if (npc_field(m, kNpcId, i) >= 1) continue;
        npc_field(m, kNpcId, i) = a[0] + 1;
        npc_field(m, kNpcX, i) = field_value(std::int64_t{a[1]} * kTile);
        npc_field(m, kNpcY, i) = field_value(std::int64_t{a[2]} * kTile);
        npc_field(m, kNpcDir, i) = facing_of(a[3]);
        npc_field(m, kNpcXgo, i) = 0;
        npc_field(m, kNpcYgo, i) = 0;
        result = reference_of(i);
        return;
    }
}

void set_definition_field(game::Game& game) {
    const auto& a = game.script.args;
    if (!valid_field(a[1])) return;
    const int d = named_definition(game, a[0]);
    if (d < 0) return;
    const auto word = static_cast<int>(a[1]);
    game.map.npc_definitions[data::npc_definition_word(d, word)] = a[2];
    // The sprite store holds what the definition named at map entry: show the new one.
    if (word == walkabout::kNpcPicture) walkabout::load_npc_picture(game, d);
    if (word == walkabout::kNpcPalette) walkabout::load_npc_palette(game, d);
}

// The commands on one instance, once its reference has named it.
void run_on_instance(game::Game& game, std::int32_t number, int i) {
    auto& m = game.map;
    auto& result = game.script.script_value;
    const auto& a = game.script.args;
    switch (number) {
        case 52:
            walk(m, i, a[1], a[2]);
            break;
        case 54:
            npc_field(m, kNpcDir, i) = facing_of(a[1]);
            break;
        case 101:
            result = npc_field(m, kNpcDir, i);
            break;
        case 26:
            npc_field(m, kNpcFrame, i) = static_cast<std::int32_t>(data::clamp(a[1], 0, 1) * 2);
            break;
        case 88:
            npc_field(m, kNpcX, i) = field_value(std::int64_t{a[1]} * kTile);
            npc_field(m, kNpcY, i) = field_value(std::int64_t{a[2]} * kTile);
            break;
        case 136:
            npc_field(m, kNpcX, i) = a[1];
            npc_field(m, kNpcY, i) = a[2];
            break;
        case 45:
            result = nearest_tile(npc_field(m, kNpcX, i));
            break;
        case 46:
            result = nearest_tile(npc_field(m, kNpcY, i));
            break;
        case 140:
            result = npc_field(m, kNpcX, i);
            break;
        case 141:
            result = npc_field(m, kNpcY, i);
            break;
        case 117:
            result = moving(m, i) ? 0 : 1;
            break;
        case 177:
            result = moving(m, i) ? 1 : 0;
            break;
        case 124:
            // A hidden instance stays hidden until its tags are next looked at.
            if (valid_definition(a[1])) {
                const std::int32_t id = a[1] + 1;
                npc_field(m, kNpcId, i) = npc_field(m, kNpcId, i) < 0 ? -id : id;
            }
            break;
        case 126:
            npc_field(m, kNpcId, i) = 0;
            break;
        default:
            break;
    }
}

}  // namespace

bool run_npc_command(game::Game& game, std::int32_t number) {
    auto& m = game.map;
    auto& result = game.script.script_value;
    const auto& a = game.script.args;
    switch (number) {
        case 52:
        case 54:
        case 101:
        case 26:
        case 88:
        case 136:
        case 45:
        case 46:
        case 140:
        case 141:
        case 117:
        case 177:
        case 124:
        case 126: {
            const int i = npc_reference(game, a[0]);
            if (i >= 0) run_on_instance(game, number, i);
            return true;
        }
        case 122: {
            const int i = npc_reference(game, a[0]);
            result = i < 0 ? -1 : definition_of(m, i);
            return true;
        }
        case 120:
            result = valid_definition(a[0]) && a[1] >= 0
                         ? find_instance(m, a[1],
                                         [&](int i) { return npc_field(m, kNpcId, i) == a[0] + 1; })
                         : 0;
            return true;
        case 121: {
            const std::int64_t x = std::int64_t{a[0]} * kTile;
            const std::int64_t y = std::int64_t{a[1]} * kTile;
            result = find_instance(m, a[2], [&](int i) {
                return npc_field(m, kNpcX, i) == x && npc_field(m, kNpcY, i) == y;
            });
            return true;
        }
        case 165:
            result = find_instance(m, a[2], [&](int i) {
                const std::int64_t x = npc_field(m, kNpcX, i);
                const std::int64_t y = npc_field(m, kNpcY, i);
                return a[0] >= x && a[0] <= x + kTile - 1 && a[1] >= y && a[1] <= y + kTile - 1;
            });
            return true;
        case 123:
            result = valid_definition(a[0])
                         ? find_instance(m, kCountThem,
                                         [&](int i) { return npc_field(m, kNpcId, i) == a[0] + 1; })
                         : 0;
            return true;
        case 125:
            create_npc(game);
            return true;
        case 182:
            if (valid_field(a[1])) {
                const int d = named_definition(game, a[0]);
                if (d >= 0) result = walkabout::npc_definition(m, d, static_cast<int>(a[1]));
            }
            return true;
        case 78:
            set_definition_field(game);
            return true;
        default:
            return false;
    }
}

}  // namespace vellum::script
