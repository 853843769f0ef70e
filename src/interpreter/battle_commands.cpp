// The commands for battles' data: reading and changing enemy records in the unpacked game.

#include <cstdint>

#include "data/enemy_format.h"
#include "data/general_data.h"
#include "data/numbers.h"
#include "data/records.h"
#include "game/game.h"
#include "interpreter/commands.h"

namespace vellum::interpreter {

// The interpreter is the script machine's upper half: its types and operations are this
// file's vocabulary.
using namespace script;
namespace {

// Word a1 of enemy a0, both held to what the game has, as one 2-byte record of the file.
std::int64_t enemy_word_record(game::Game& game) {
    const auto& a = game.script.args;
    const std::int64_t enemy = data::clamp(a[0], 0, game.general_data[data::kGenHighestEnemy]);
    const std::int64_t word = data::clamp(a[1], 0, data::kEnemyRecordWords - 1);
    return enemy * data::kEnemyRecordWords + word;
}

void read_enemy(game::Game& game) {
    data::WordBuffer value(1, 0);
    data::RecordTarget target;
    data::set_record_target(target, value, 2);
    data::load_record(target, game.game_prefix + ".dt1", enemy_word_record(game));
    game.script.script_value = value[0];
}

void write_enemy(game::Game& game) {
    // The change lasts as long as the working directory: the archive is never written.
    data::WordBuffer value(1, game.script.args[2]);
    data::RecordTarget target;
    data::set_record_target(target, value, 2);
    data::store_record(target, game.game_prefix + ".dt1", enemy_word_record(game));
}

constexpr Command kRows[] = {
    {230, "read_enemy", 2, 2, read_enemy},
    {231, "write_enemy", 3, 3, write_enemy},
};
static_assert(numbers_rise_and_names_differ(kRows));

}  // namespace

std::span<const Command> battle_commands() {
    return kRows;
}

}  // namespace vellum::interpreter
