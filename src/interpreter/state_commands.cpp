// The commands that read and switch the game's plain state: the suspend bits of general-data
// word 44, tags, globals, general-data words, and the outside world as scripts see it (keys,
// mouse, clock, calendar and the random generator).

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "battle/random_battles.h"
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

namespace vellum::interpreter {

// The interpreter is the script machine's upper half: its types and operations are this
// file's vocabulary.
using namespace script;
namespace {

// A suspend bit of word 44 switched one way. Some bits answer to two numbers each way, and
// scripts use both.
template <int Bit, bool Set>
void switch_suspend_bit(game::Game& game) {
    data::set_bit(game.general_data, data::kGenSuspendBits, Bit, Set ? 1 : 0);
    if constexpr (Set) return;
    // Followers that stood still while the leader walked are strung out again behind it, and
    // a scene that held battles off must not release one on the very next step.
    if (Bit == data::kSuspendCaterpillar) walkabout::rebuild_trail(game.walkabout);
    if (Bit == data::kSuspendRandomBattles) {
        battle::reset_battle_countdown(game);
    }
}

template <int Bit>
constexpr CommandHandler kSuspend = switch_suspend_bit<Bit, true>;
template <int Bit>
constexpr CommandHandler kResume = switch_suspend_bit<Bit, false>;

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

void check_tag(game::Game& game) {
    // Condition 0 has no tag to test; it counts as false.
    game.script.script_value = data::check_tag(game.tags, game.script.args[0], 0) != 0 ? 1 : 0;
}

void set_tag(game::Game& game) {
    const auto& a = game.script.args;
    // Tags 0 and 1 are the constant "never" and must stay off.
    if (a[0] > 1) {
        data::set_bit(game.tags, 0, a[0], a[1]);
        walkabout::update_npc_presence(game);
    }
}

void read_global(game::Game& game) {
    auto& m = game.script;
    const std::int32_t n = m.args[0];
    if (valid_global(n)) {
        m.script_value = game.globals.values[static_cast<std::size_t>(n)];
    } else {
        script_error(game,
                     "Cannot read global" + data::number_text(std::int64_t{n}) + ". out of range");
    }
}

void write_global(game::Game& game) {
    const auto& a = game.script.args;
    if (valid_global(a[0])) {
        game.globals.values[static_cast<std::size_t>(a[0])] = a[1];
    } else {
        script_error(
            game, "Cannot write global" + data::number_text(std::int64_t{a[0]}) + ". out of range");
    }
}

void read_general(game::Game& game) {
    auto& m = game.script;
    if (valid_general_word(m.args[0])) {
        m.script_value = game.general_data[static_cast<std::size_t>(m.args[0])];
    }
}

void write_general(game::Game& game) {
    const auto& a = game.script.args;
    if (valid_general_word(a[0])) game.general_data[static_cast<std::size_t>(a[0])] = a[1];
}

void set_death_script(game::Game& game) {
    game.general_data[data::kGenDeathScript] = std::max(game.script.args[0], std::int32_t{0});
}

template <int Word>
void read_word(game::Game& game) {
    game.script.script_value = game.general_data[Word];
}

void key_state(game::Game& game) {
    game.script.script_value = input::key_value(game.keyboard, game.script.args[0]);
}

void init_mouse(game::Game& game) {
    input::set_mouse_range(game.mouse, 0, platform::kPageWidth - 1, 0, platform::kPageHeight - 1);
    // The input layer always reports a mouse, whatever the platform has.
    game.script.script_value = 1;
}

void mouse_x(game::Game& game) {
    game.script.script_value = input::read_mouse(game.mouse, game.platform).x;
}

void mouse_y(game::Game& game) {
    game.script.script_value = input::read_mouse(game.mouse, game.platform).y;
}

void mouse_button(game::Game& game) {
    auto& m = game.script;
    const std::int32_t button = m.args[0];
    if (button > 1) return;
    // A negative button names no bit of the mask, so it is never down.
    m.script_value =
        button >= 0 ? (input::read_mouse(game.mouse, game.platform).buttons >> button) & 1 : 0;
}

void move_mouse(game::Game& game) {
    const auto& a = game.script.args;
    input::set_mouse_position(game.mouse, game.platform, word_range(a[0]), word_range(a[1]));
}

void limit_mouse(game::Game& game) {
    const auto& a = game.script.args;
    input::set_mouse_range(game.mouse, word_range(a[0]), word_range(a[1]), word_range(a[2]),
                           word_range(a[3]));
}

void seed_random(game::Game& game) {
    const std::int32_t seed = game.script.args[0];
    game.random.seed(
        static_cast<std::uint32_t>(seed != 0 ? seed : seconds_since_midnight(game.platform)));
}

void clock_hour(game::Game& game) {
    game.script.script_value = seconds_since_midnight(game.platform) / 3600;
}

void clock_minute(game::Game& game) {
    game.script.script_value = seconds_since_midnight(game.platform) / 60 % 60;
}

void clock_second(game::Game& game) {
    // The calendar gives whole seconds, so there is nothing left to round.
    game.script.script_value = seconds_since_midnight(game.platform) % 60;
}

// A field of the date by its place in the text: first character (1-based) and length.
template <std::size_t First, std::size_t Count>
void date_field(game::Game& game) {
    game.script.script_value = number_at(date_text(game.platform), First, Count);
}

constexpr Command kRows[] = {
    {5, "suspend_npcs", 0, 0, kSuspend<data::kSuspendNpcMoves>},
    {6, "suspend_player", 0, 0, kSuspend<data::kSuspendControls>},
    {7, "resume_npcs", 0, 0, kResume<data::kSuspendNpcMoves>},
    {8, "resume_player", 0, 0, kResume<data::kSuspendControls>},
    {12, "check_tag", 1, 1, check_tag},
    {13, "set_tag", 2, 2, set_tag},
    {27, "suspend_overlay", 0, 0, kSuspend<data::kSuspendOverhead>},
    {30, "key_state", 1, 1, key_state},
    {47, "suspend_obstruction", 0, 0, kSuspend<data::kSuspendNpcCollisions>},
    {48, "resume_obstruction", 0, 0, kResume<data::kSuspendNpcCollisions>},
    {49, "suspend_hero_walls", 0, 0, kSuspend<data::kSuspendHeroWalls>},
    {50, "suspend_npc_walls", 0, 0, kSuspend<data::kSuspendNpcWalls>},
    {51, "resume_hero_walls", 0, 0, kResume<data::kSuspendHeroWalls>},
    {57, "suspend_followers", 0, 0, kSuspend<data::kSuspendCaterpillar>},
    {58, "resume_followers", 0, 0, kResume<data::kSuspendCaterpillar>},
    {62, "suspend_random_battles", 0, 0, kSuspend<data::kSuspendRandomBattles>},
    {63, "resume_random_battles", 0, 0, kResume<data::kSuspendRandomBattles>},
    {65, "resume_overlay", 0, 0, kResume<data::kSuspendOverhead>},
    {74, "set_death_script", 1, 1, set_death_script},
    {84, "suspend_box_advance", 0, 0, kSuspend<data::kSuspendBoxClose>},
    {85, "resume_box_advance", 0, 0, kResume<data::kSuspendBoxClose>},
    {92, "play_days", 0, 0, read_word<data::kGenPlayDays>},
    {93, "play_hours", 0, 0, read_word<data::kGenPlayHours>},
    {94, "play_minutes", 0, 0, read_word<data::kGenPlayMinutes>},
    {95, "resume_npc_walls", 0, 0, kResume<data::kSuspendNpcWalls>},
    {108, "seed_random", 1, 1, seed_random},
    {114, "read_global", 1, 1, read_global},
    {115, "write_global", 2, 2, write_global},
    {118, "suspend_followers_2", 0, 0, kSuspend<data::kSuspendCaterpillar>},
    {119, "resume_followers_2", 0, 0, kResume<data::kSuspendCaterpillar>},
    {147, "read_general", 1, 1, read_general},
    {148, "write_general", 2, 2, write_general},
    {159, "init_mouse", 0, 0, init_mouse},
    {160, "mouse_x", 0, 0, mouse_x},
    {161, "mouse_y", 0, 0, mouse_y},
    {162, "mouse_button", 1, 1, mouse_button},
    {163, "move_mouse", 2, 2, move_mouse},
    {164, "limit_mouse", 4, 4, limit_mouse},
    {168, "suspend_random_battles_2", 0, 0, kSuspend<data::kSuspendRandomBattles>},
    {169, "resume_random_battles_2", 0, 0, kResume<data::kSuspendRandomBattles>},
    {200, "clock_hour", 0, 0, clock_hour},
    {201, "clock_minute", 0, 0, clock_minute},
    {202, "clock_second", 0, 0, clock_second},
    {226, "date_month", 0, 0, date_field<1, 2>},
    {227, "date_day", 0, 0, date_field<4, 2>},
    {228, "date_year", 0, 0, date_field<7, 4>},
};
static_assert(numbers_rise_and_names_differ(kRows));

}  // namespace

std::span<const Command> state_commands() {
    return kRows;
}

}  // namespace vellum::interpreter
