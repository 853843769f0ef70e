// The commands that read and switch the game's plain state: the suspend bits of general-data
// word 44, tags, globals, general-data words, and the outside world as scripts see it (keys,
// mouse, clock, calendar and the random generator).

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "data/bits.h"
#include "data/general_data.h"
#include "data/numbers.h"
#include "game/game.h"
#include "game/script_globals.h"
#include "input/keys.h"
#include "input/mouse.h"
#include "interpreter/commands.h"
#include "platform/platform.h"
#include "script/memory.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"

namespace vellum::script {
namespace {

struct SuspendCommand {
    std::int32_t number;
    int bit;
    bool set;
};

// Command number, the bit of word 44 it switches, and which way. Some bits answer to two
// numbers each way, and scripts use both.
constexpr SuspendCommand kSuspendCommands[] = {
    {5, data::kSuspendNpcMoves, true},        {7, data::kSuspendNpcMoves, false},
    {6, data::kSuspendControls, true},        {8, data::kSuspendControls, false},
    {47, data::kSuspendNpcCollisions, true},  {48, data::kSuspendNpcCollisions, false},
    {49, data::kSuspendHeroWalls, true},      {51, data::kSuspendHeroWalls, false},
    {50, data::kSuspendNpcWalls, true},       {95, data::kSuspendNpcWalls, false},
    {57, data::kSuspendCaterpillar, true},    {118, data::kSuspendCaterpillar, true},
    {58, data::kSuspendCaterpillar, false},   {119, data::kSuspendCaterpillar, false},
    {62, data::kSuspendRandomBattles, true},  {168, data::kSuspendRandomBattles, true},
    {63, data::kSuspendRandomBattles, false}, {169, data::kSuspendRandomBattles, false},
    {84, data::kSuspendBoxClose, true},       {85, data::kSuspendBoxClose, false},
    {27, data::kSuspendOverhead, true},       {65, data::kSuspendOverhead, false},
};

void set_suspend_bit(game::Game& game, const SuspendCommand& c) {
    data::set_bit(game.general_data, data::kGenSuspendBits, c.bit, c.set ? 1 : 0);
    if (c.set) return;
    // Followers that stood still while the leader walked are strung out again behind it, and
    // a scene that held battles off must not release one on the very next step.
    if (c.bit == data::kSuspendCaterpillar) walkabout::rebuild_trail(game.walkabout);
    if (c.bit == data::kSuspendRandomBattles) {
        game.walkabout.battle_countdown =
            static_cast<int>(data::random_spread(game.random, 100, 60));
    }
}

bool run_suspend_command(game::Game& game, std::int32_t number) {
    for (const auto& c : kSuspendCommands) {
        if (c.number != number) continue;
        set_suspend_bit(game, c);
        return true;
    }
    return false;
}

bool valid_global(std::int64_t n) {
    return n >= 0 && n < kGlobalCount;
}

bool valid_general_word(std::int64_t n) {
    return n >= 0 && n < static_cast<std::int64_t>(data::kGeneralDataSize);
}

// Values that reach commands have passed the 16-bit evaluation stack; anything wider is cut
// to that range before it meets arithmetic that could overflow.
int word_range(std::int32_t v) {
    return static_cast<int>(data::clamp(v, -32768, 32767));
}

std::int32_t seconds_since_midnight(platform::Platform& platform) {
    const auto t = platform.calendar_time();
    return t.hour * 3600 + t.minute * 60 + t.second;
}

// The date as the system shows it, "MM-DD-YYYY": scripts pick its fields out by position.
std::string date_text(platform::Platform& platform) {
    const auto t = platform.calendar_time();
    char text[48];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.month, t.day, t.year);
    return text;
}

// The number at the start of characters first..first + count - 1 (1-based) of the text, 0
// when they hold none.
std::int32_t number_at(std::string_view text, std::size_t first, std::size_t count) {
    if (first - 1 >= text.size()) return 0;
    const auto part = text.substr(first - 1, count);
    std::int32_t value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    return value;
}

bool run_data_command(game::Game& game, std::int32_t number) {
    auto& m = game.script;
    const auto& a = m.args;
    switch (number) {
        case 12:
            // Condition 0 has no tag to test; it counts as false.
            m.script_value = data::check_tag(game.tags, a[0], 0) != 0 ? 1 : 0;
            return true;
        case 13:
            // Tags 0 and 1 are the constant "never" and must stay off.
            if (a[0] > 1) {
                data::set_bit(game.tags, 0, a[0], a[1]);
                walkabout::update_npc_presence(game);
            }
            return true;
        case 114:
            if (valid_global(a[0])) {
                m.script_value = game.globals.values[static_cast<std::size_t>(a[0])];
            } else {
                script_error(game, "Cannot read global" + data::number_text(std::int64_t{a[0]}) +
                                       ". out of range");
            }
            return true;
        case 115:
            if (valid_global(a[0])) {
                game.globals.values[static_cast<std::size_t>(a[0])] = a[1];
            } else {
                script_error(game, "Cannot write global" + data::number_text(std::int64_t{a[0]}) +
                                       ". out of range");
            }
            return true;
        case 147:
            if (valid_general_word(a[0])) {
                m.script_value = game.general_data[static_cast<std::size_t>(a[0])];
            }
            return true;
        case 148:
            if (valid_general_word(a[0])) game.general_data[static_cast<std::size_t>(a[0])] = a[1];
            return true;
        case 74:
            game.general_data[data::kGenDeathScript] = std::max(a[0], std::int32_t{0});
            return true;
        case 92:
            m.script_value = game.general_data[data::kGenPlayDays];
            return true;
        case 93:
            m.script_value = game.general_data[data::kGenPlayHours];
            return true;
        case 94:
            m.script_value = game.general_data[data::kGenPlayMinutes];
            return true;
        default:
            return false;
    }
}

bool run_input_command(game::Game& game, std::int32_t number) {
    auto& m = game.script;
    const auto& a = m.args;
    switch (number) {
        case 30:
            m.script_value = input::key_value(game.keyboard, a[0]);
            return true;
        case 159:
            input::set_mouse_range(game.mouse, 0, platform::kPageWidth - 1, 0,
                                   platform::kPageHeight - 1);
            // The input layer always reports a mouse, whatever the platform has.
            m.script_value = 1;
            return true;
        case 160:
            m.script_value = input::read_mouse(game.mouse, game.platform).x;
            return true;
        case 161:
            m.script_value = input::read_mouse(game.mouse, game.platform).y;
            return true;
        case 162:
            if (a[0] > 1) return true;
            // A negative button names no bit of the mask, so it is never down.
            m.script_value =
                a[0] >= 0 ? (input::read_mouse(game.mouse, game.platform).buttons >> a[0]) & 1 : 0;
            return true;
        case 163:
            input::set_mouse_position(game.mouse, game.platform, word_range(a[0]),
                                      word_range(a[1]));
            return true;
        case 164:
            input::set_mouse_range(game.mouse, word_range(a[0]), word_range(a[1]), word_range(a[2]),
                                   word_range(a[3]));
            return true;
        case 108:
            game.random.seed(static_cast<std::uint32_t>(
                a[0] != 0 ? a[0] : seconds_since_midnight(game.platform)));
            return true;
        case 200:
            m.script_value = seconds_since_midnight(game.platform) / 3600;
            return true;
        case 201:
            m.script_value = seconds_since_midnight(game.platform) / 60 % 60;
            return true;
        case 202:
            // The calendar gives whole seconds, so there is nothing left to round.
            m.script_value = seconds_since_midnight(game.platform) % 60;
            return true;
        case 226:
            m.script_value = number_at(date_text(game.platform), 1, 2);
            return true;
        case 227:
            m.script_value = number_at(date_text(game.platform), 4, 2);
            return true;
        case 228:
            m.script_value = number_at(date_text(game.platform), 7, 4);
            return true;
        default:
            return false;
    }
}

}  // namespace

bool run_state_command(game::Game& game, std::int32_t number) {
    return run_suspend_command(game, number) || run_data_command(game, number) ||
           run_input_command(game, number);
}

}  // namespace vellum::script
