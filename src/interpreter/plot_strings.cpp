// The 32 plot strings: the commands that build, read and place them, and their drawing over the
// map.

#include <algorithm>
#include <cstdint>
#include <string>

#include "data/attacks.h"
#include "data/debug_log.h"
#include "data/general_data.h"
#include "data/global_text.h"
#include "data/numbers.h"
#include "data/records.h"
#include "display/text.h"
#include "game/game.h"
#include "game/script_globals.h"
#include "interpreter/commands.h"
#include "inventory/inventory.h"
#include "walkabout/map.h"

namespace vellum::interpreter {

// The interpreter is the script machine's upper half: its types and operations are this
// file's vocabulary.
using namespace script;
namespace {

// Appending never lets a string grow past this; the other commands leave longer strings be.
constexpr std::size_t kAppendLimit = 40;
// Style bits run from 0 to 15; set_string_bit and string_bit both test against this before they
// shift.
constexpr int kStyleBits = 16;

constexpr int kHeroNameSlots = 40;  // party slots 0..39 are open to the name commands
// These two are highest numbers and count as valid themselves, while kHeroNameSlots above is a
// count and lies just past the last valid slot.
constexpr int kHighestItem = 255;
constexpr int kHighestGlobalText = 80;
constexpr int kGlobalTextMax = 255;

// Must hold before string_at is called with the same number, because string_at indexes without a
// check of its own.
bool valid_string(std::int64_t n) {
    return n >= 0 && n < kPlotStringCount;
}

// One byte's worth of character codes. Code 0 passes, and a std::string keeps it as an ordinary
// character that counts in the length.
bool valid_code(std::int64_t code) {
    return code >= 0 && code <= 255;
}

// A 1-based position inside the text.
bool valid_position(const std::string& text, std::int64_t position) {
    // An empty text has size 0, so no position in it is valid and callers need no separate test
    // for it.
    return position >= 1 && position <= static_cast<std::int64_t>(text.size());
}

// The characters an append had to drop to keep the string within its limit.
std::int32_t cut_to_limit(std::string& text) {
    if (text.size() <= kAppendLimit) return 0;
    // With 38 characters and 5 appended the size is 43, so 3 are lost. A string that was already
    // longer is cut by its next append as well: 60 characters plus 1 gives 61, and 21 are lost.
    const auto lost = static_cast<std::int32_t>(text.size() - kAppendLimit);
    text.resize(kAppendLimit);
    return lost;
}

std::string attack_name(const game::Game& game, std::int64_t attack) {
    // The buffer has to have its full size before the load, which is handed the record to fill.
    data::WordBuffer record(data::kAttackRecordWords, 0);
    data::load_attack_record(game.game_prefix, attack, record);
    return data::attack_name(record);
}

// Returns a reference into the globals, so what a command changes through it stays. The number
// must already be checked or clamped by the caller.
PlotString& string_at(game::Game& game, std::int64_t n) {
    return game.globals.plot_strings[static_cast<std::size_t>(n)];
}

// The fills from game data: true when the source exists. The name commands work both ways.
bool hero_name_to_string(game::Game& game, std::string& text, std::int64_t which) {
    if (which < 0 || which >= kHeroNameSlots) return false;
    text = game.party.hero_names[static_cast<std::size_t>(which)];
    return true;
}

// Here the string is the source and is only read. It is still taken by non-const reference so that
// the signature fits the Fill parameter of fill.
bool string_to_hero_name(game::Game& game, std::string& text, std::int64_t which) {
    if (which < 0 || which >= kHeroNameSlots) return false;
    game.party.hero_names[static_cast<std::size_t>(which)] = text;
    return true;
}

bool item_name_to_string(game::Game& game, std::string& text, std::int64_t which) {
    if (which < 0 || which > kHighestItem) return false;
    text = inventory::item_name(game, static_cast<int>(which));
    return true;
}

bool map_name_to_string(game::Game& game, std::string& text, std::int64_t which) {
    // The upper bound comes from the game's own general data and is inclusive, as it is for
    // attacks below.
    if (which < 0 || which > game.general_data[data::kGenHighestMap]) return false;
    text = walkabout::map_name(game, which);
    return true;
}

bool attack_name_to_string(game::Game& game, std::string& text, std::int64_t which) {
    if (which < 0 || which > game.general_data[data::kGenHighestAttack]) return false;
    text = attack_name(game, which);
    return true;
}

bool global_text_to_string(game::Game& game, std::string& text, std::int64_t which) {
    if (which < 0 || which > kHighestGlobalText) return false;
    text = data::global_text(game.game_prefix + ".stt", which, "", kGlobalTextMax);
    return true;
}

// Whether a command on string a[0] gives a result: one that does gives 0 for a string that
// does not exist, one that does not leaves the result be.
enum Answer : bool { kNoResult = false, kResult = true };

// Checks a[0] once for the commands wrapped in it, so Run gets a string that exists and reads its
// other arguments from game.script itself. Gives matters only when the string is missing;
// otherwise the result is whatever Run leaves.
template <void (*Run)(game::Game& game, PlotString& s), Answer Gives>
void on_string(game::Game& game) {
    auto& m = game.script;
    if (!valid_string(m.args[0])) {
        if (Gives == kResult) m.script_value = 0;
        return;
    }
    Run(game, string_at(game, m.args[0]));
}

// Turns a Fill into a Run for on_string. The Fill functions test their range before they write, so
// a result of 0 means that neither the string nor the hero name was changed.
template <bool (*Fill)(game::Game& game, std::string& text, std::int64_t which)>
void fill(game::Game& game, PlotString& s) {
    game.script.script_value = Fill(game, s.text, game.script.args[1]) ? 1 : 0;
}

void show_string(game::Game& game, PlotString& s) {
    walkabout::show_corner_text(game.walkabout, s.text);
}

void clear_string(game::Game&, PlotString& s) {
    s.text.clear();
}

void append_char(game::Game& game, PlotString& s) {
    const std::int32_t code = game.script.args[1];
    // A refused code gives 0, the same as an append that lost nothing, so the result counts
    // dropped characters and does not confirm the append.
    if (!valid_code(code)) {
        game.script.script_value = 0;
        return;
    }
    // The character goes on first and is cut afterwards: on a string of exactly 40 the text ends
    // up unchanged and the result is 1.
    s.text += static_cast<char>(code);
    game.script.script_value = cut_to_limit(s.text);
}

// Writes plain decimal with a minus sign where needed. The cut can fall inside the number: -125 on
// a string of 38 leaves "-1" at the end and gives 2.
void append_number(game::Game& game, PlotString& s) {
    s.text += std::to_string(game.script.args[1]);
    game.script.script_value = cut_to_limit(s.text);
}

// Copies the text only; position, colours and style of the target stay. A source that does not
// exist leaves the target as it was.
void copy_string(game::Game& game, PlotString& s) {
    const std::int32_t from = game.script.args[1];
    if (valid_string(from)) s.text = string_at(game, from).text;
}

void append_string(game::Game& game, PlotString& s) {
    const std::int32_t from = game.script.args[1];
    if (!valid_string(from)) {
        game.script.script_value = 0;
        return;
    }
    // Source and target may be the same string: 30 characters appended to themselves make 60, of
    // which 40 stay and the result is 20.
    s.text += string_at(game, from).text;
    game.script.script_value = cut_to_limit(s.text);
}

void string_length(game::Game& game, PlotString& s) {
    game.script.script_value = static_cast<std::int32_t>(s.text.size());
}

void delete_char(game::Game& game, PlotString& s) {
    const std::int32_t at = game.script.args[1];
    // Positions start at 1 and indexes at 0, so position 1 erases index 0. Any position outside
    // the text is ignored.
    if (valid_position(s.text, at)) s.text.erase(static_cast<std::size_t>(at - 1), 1);
}

void replace_char(game::Game& game, PlotString& s) {
    const auto& a = game.script.args;
    // Both the position and the code must be valid, or nothing changes. The length stays the same
    // either way, so no cut is needed.
    if (valid_position(s.text, a[1]) && valid_code(a[2])) {
        s.text[static_cast<std::size_t>(a[1] - 1)] = static_cast<char>(a[2]);
    }
}

// Inside the string only, but 0 for a string that does not exist.
void char_at(game::Game& game, PlotString& s) {
    const std::int32_t at = game.script.args[1];
    if (valid_position(s.text, at)) {
        // Going through unsigned char keeps high codes positive: 200 reads back as 200, not as -56
        // where char is signed.
        game.script.script_value =
            static_cast<unsigned char>(s.text[static_cast<std::size_t>(at - 1)]);
    }
}

// Compares the texts alone, not position or style. True is -1 here, unlike the 1 of the fills, and
// a second string that does not exist counts as unequal.
void strings_equal(game::Game& game, PlotString& s) {
    const std::int32_t other = game.script.args[1];
    game.script.script_value =
        valid_string(other) && s.text == string_at(game, other).text ? -1 : 0;
}

void set_string_position(game::Game& game, PlotString& s) {
    // Coordinates are stored as given, with no range applied.
    s.x = game.script.args[1];
    s.y = game.script.args[2];
}

void string_x(game::Game& game, PlotString& s) {
    game.script.script_value = s.x;
}

void string_y(game::Game& game, PlotString& s) {
    game.script.script_value = s.y;
}

void set_string_colour(game::Game& game, PlotString& s) {
    const auto& a = game.script.args;
    // Out-of-range colours are pulled to the nearest end instead of refused: -1 becomes 0 and 300
    // becomes 255.
    s.foreground = static_cast<int>(data::clamp(a[1], 0, 255));
    s.background = static_cast<int>(data::clamp(a[2], 0, 255));
}

void set_string_bit(game::Game& game, PlotString& s) {
    const auto& a = game.script.args;
    if (a[1] >= 0 && a[1] < kStyleBits) {
        // For bit 3 the mask is 8: a style of 5 becomes 13 when switched on, and 13 goes back to 5
        // when switched off. Any nonzero a[2] switches on.
        const int mask = 1 << a[1];
        s.style = a[2] != 0 ? (s.style | mask) : (s.style & ~mask);
    }
}

void string_bit(game::Game& game, PlotString& s) {
    // The range test has to come before the shift, since shifting by a negative or too large count
    // is undefined.
    const std::int32_t bit = game.script.args[1];
    // Bits past the style word's 16 are never set.
    game.script.script_value = bit >= 0 && bit < kStyleBits && ((s.style >> bit) & 1) != 0 ? 1 : 0;
}

// Any number names a string here: the nearest there is.
void trace_string(game::Game& game) {
    // Clamping replaces the check in on_string, so this handler stands in the table unwrapped: -5
    // traces string 0 and 99 traces string 31.
    data::debug_log(
        "TRACE: " +
        string_at(game, data::clamp(game.script.args[0], 0, kPlotStringCount - 1)).text);
}

// The kResult or kNoResult of a row must agree with its handler: mark kResult when the handler
// sets script_value, or a missing string would leave an old result standing.
constexpr Command kRows[] = {
    {204, "hero_name_to_string", 2, 2, on_string<fill<hero_name_to_string>, kResult>},
    {205, "string_to_hero_name", 2, 2, on_string<fill<string_to_hero_name>, kResult>},
    {206, "item_name_to_string", 2, 2, on_string<fill<item_name_to_string>, kResult>},
    {207, "map_name_to_string", 2, 2, on_string<fill<map_name_to_string>, kResult>},
    {208, "attack_name_to_string", 2, 2, on_string<fill<attack_name_to_string>, kResult>},
    {209, "global_text_to_string", 2, 2, on_string<fill<global_text_to_string>, kResult>},
    {210, "show_string", 1, 1, on_string<show_string, kNoResult>},
    {211, "clear_string", 1, 1, on_string<clear_string, kNoResult>},
    {212, "append_char", 2, 2, on_string<append_char, kResult>},
    {213, "append_number", 2, 2, on_string<append_number, kResult>},
    {214, "copy_string", 2, 2, on_string<copy_string, kNoResult>},
    {215, "append_string", 2, 2, on_string<append_string, kResult>},
    {216, "string_length", 1, 1, on_string<string_length, kResult>},
    {217, "delete_char", 2, 2, on_string<delete_char, kNoResult>},
    {218, "replace_char", 3, 3, on_string<replace_char, kNoResult>},
    {219, "char_at", 2, 2, on_string<char_at, kResult>},
    {220, "set_string_position", 3, 3, on_string<set_string_position, kNoResult>},
    {221, "set_string_bit", 3, 3, on_string<set_string_bit, kNoResult>},
    {222, "string_bit", 2, 2, on_string<string_bit, kResult>},
    {223, "set_string_colour", 3, 3, on_string<set_string_colour, kNoResult>},
    {224, "string_x", 1, 1, on_string<string_x, kResult>},
    {225, "string_y", 1, 1, on_string<string_y, kResult>},
    {229, "strings_equal", 2, 2, on_string<strings_equal, kResult>},
    {232, "trace_string", 1, 1, trace_string},
};
static_assert(numbers_rise_and_names_differ(kRows));

}  // namespace

// The span points at a table with static storage, so it stays valid for the whole run.
std::span<const Command> plot_string_commands() {
    return kRows;
}

}  // namespace vellum::interpreter
