/*
 * Counts the party's movement down to its next random battle and then stages it. battle_step
 * lowers the shared walkabout countdown, and random_battle_step acts once that count is 0: it
 * turns the tile into a zone, draws a formation from the zone's set, then starts the map's script
 * or fights on the spot. A fresh countdown follows, which restarts the cycle. The slot cursor in
 * the battle data carries over from one draw to the next.
 */
#include "battle/random_battles.h"

#include <string>

#include "data/debug_log.h"
#include "data/formation_set_format.h"
#include "data/general_data.h"
#include "data/map_format.h"
#include "data/numbers.h"
#include "data/records.h"
#include "game/game.h"
#include "script/memory.h"
#include "script/triggers.h"

namespace vellum::battle {
namespace {

constexpr int kSlots = data::kFormationSetFormations;
// Past this many empty slots running the search gives up: twice round and one more.
constexpr int kMostEmptySlots = 41;

int map_word(const game::Game& game, int word) {
    const auto& p = game.map.properties;
    return word >= 0 && word < static_cast<int>(p.size()) ? p[static_cast<std::size_t>(word)] : 0;
}

bool zone_in_range(std::int64_t zone) {
    return zone >= 1 && zone <= data::kFormationSets;
}

}  // namespace

int encounter_zone(const game::Game& game, int tile_zone) {
    const auto& v = game.vehicle;
    if (v.riding() && v[walkabout::kVehicleBattles] > 0) {
        // A ridden vehicle whose set is out of range gives 0 here; it does not fall back to the
        // tile's zone.
        return zone_in_range(v[walkabout::kVehicleBattles]) ? v[walkabout::kVehicleBattles] : 0;
    }
    return zone_in_range(tile_zone) ? tile_zone : 0;
}

void battle_step(game::Game& game, int tile_zone) {
    const int zone = encounter_zone(game, tile_zone);
    if (zone == 0) return;
    // A negative frequency would push the countdown up for ever.
    const std::int64_t frequency = data::max_of(
        game.battle_data.formation_set_frequencies[static_cast<std::size_t>(zone - 1)], 0);
    auto& countdown = game.walkabout.battle_countdown;
    // The count is spent in units of frequency, not in steps: from 100, a frequency of 30 leaves
    // 70, 40, 10 and then 0 on the fourth step. A frequency of 0 leaves it standing.
    countdown = static_cast<int>(data::max_of(countdown - frequency, 0));
}

int choose_formation(game::Game& game, int zone) {
    if (!zone_in_range(zone)) return -1;
    data::WordBuffer set(data::kFormationSetRecordWords, 0);
    data::RecordTarget target;
    data::set_record_target(target, set, data::kFormationSetRecordBytes);
    data::load_record(target, game.game_prefix + ".efs", zone - 1);

    // A slot naming a formation the game does not have counts as empty.
    const std::int64_t last = game.general_data[data::kGenHighestFormation];
    std::array<int, kSlots> formation{};
    for (int f = 0; f < kSlots; ++f) {
        // Slots hold the formation number plus one, with 0 for empty, so the highest value
        // accepted is last + 1.
        const std::int64_t stored = set[static_cast<std::size_t>(data::kSetFormationFirst + f)];
        if (stored > last + 1 || stored < 0) {
            data::debug_log("Formation set " + std::to_string(zone - 1) + " slot " +
                            std::to_string(f) + " names formation " + std::to_string(stored - 1) +
                            ", beyond the last one; skipped");
            continue;
        }
        formation[static_cast<std::size_t>(f)] = static_cast<int>(stored);
    }

    const double r = game.random.next_unit();
    const auto moves =
        static_cast<int>(static_cast<double>(data::random_spread(game.random, 19, 27)) * r);
    int& cursor = game.battle_data.slot_cursor;
    // The cursor outlives this call, so it is forced into range before it is used as an index.
    cursor = static_cast<int>(data::clamp(cursor, 0, kSlots - 1));
    // Runs moves + 1 times, so even moves of 0 leaves the old slot: with the cursor on 3, slot 4
    // empty and slot 5 filled, it stops on 5. Empty slots are passed over without using up a move.
    for (int n = 0; n <= moves; ++n) {
        int empty = 0;
        do {
            cursor = cursor + 1 == kSlots ? 0 : cursor + 1;
            if (formation[static_cast<std::size_t>(cursor)] != 0) break;
            if (++empty >= kMostEmptySlots) return -1;
        } while (true);
    }
    return formation[static_cast<std::size_t>(cursor)] - 1;
}

std::optional<Outcome> random_battle_step(game::Game& game, int tile_zone) {
    auto& w = game.walkabout;
    const auto& v = game.vehicle;
    if (w.battle_countdown != 0 ||
        data::suspended(game.general_data, data::kSuspendRandomBattles) ||
        (v.riding() && v[walkabout::kVehicleBattles] < 0)) {
        return std::nullopt;
    }
    // Off every zone the countdown stays at 0, and the check comes again next tick.
    const int zone = encounter_zone(game, tile_zone);
    if (zone == 0) return std::nullopt;
    const int formation = choose_formation(game, zone);
    std::optional<Outcome> outcome;
    if (formation < 0) {
        data::debug_log("Formation set " + std::to_string(zone - 1) +
                        " has no formation to fight; no random battle");
    } else if (const int script = map_word(game, data::kMapInsteadOfBattleScript); script > 0) {
        if (script::start_event_script(game, script, "rand-battle") == script::kScriptStarted) {
            script::set_script_arg(game.script, 0, formation);
            script::set_script_arg(game.script, 1, zone);
        }
    } else {
        w.game_over = false;
        outcome = fight(game, formation);
    }
    // The branch without a formation comes here too; otherwise the count would stay 0 and the same
    // set would be tried again on the next tick.
    reset_battle_countdown(game);
    return outcome;
}

void reset_battle_countdown(game::Game& game) {
    game.walkabout.battle_countdown = static_cast<int>(data::random_spread(game.random, 100, 60));
}

}  // namespace vellum::battle
