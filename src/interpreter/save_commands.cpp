// The commands that save and load games from a script, and reach into a slot's saved globals.
// Scripts number the slots 1..32 for the file's slots 0..31.

#include <algorithm>
#include <cstdint>

#include "data/save_format.h"
#include "game/game.h"
#include "interpreter/commands.h"
#include "save/load_request.h"
#include "save/save_file.h"
#include "save/save_game.h"
#include "save/save_menu.h"

namespace vellum::interpreter {

using namespace script;
namespace {

// The last valid index, not a count; ranges of globals include it.
constexpr std::int64_t kLastGlobal = data::kSaveGlobals - 1;

bool script_slot(std::int64_t number) {
    return number >= 1 && number <= data::kScriptSlots;
}

// Expects a number that script_slot has accepted: 1 becomes slot 0 and 32 becomes slot 31.
int slot_of(std::int64_t number) {
    return static_cast<int>(number - 1);
}

std::filesystem::path save_file(const game::Game& game) {
    return save::save_file_path(game.game_file);
}

void save_menu_command(game::Game& game) {
    // A negative slot from the menu becomes 0, which no script slot uses; slot 0 becomes 1.
    const int slot = save::save_from_menu(game, true);
    game.script.script_value = slot >= 0 ? slot + 1 : 0;
}

// Differs from save_menu only in that the script's argument picks the flag that save_menu fixes at
// true.
void save_menu_if_command(game::Game& game) {
    const int slot = save::save_from_menu(game, game.script.args[0] != 0);
    game.script.script_value = slot >= 0 ? slot + 1 : 0;
}

void save_to_slot(game::Game& game) {
    const std::int64_t number = game.script.args[0];
    // A number outside the script's slots is ignored, and the result is not touched in either
    // case.
    if (script_slot(number)) save::save_game(game, slot_of(number));
}

void last_save_slot(game::Game& game) {
    game.script.script_value = game.walkabout.last_save_slot + 1;
}

void slot_has_save(game::Game& game) {
    const std::int64_t number = game.script.args[0];
    // Scripts rely on this reading "anything but 0" as a game, older layouts and all.
    game.script.script_value = script_slot(number) && save::slot_layout_version(game, number) != 0;
}

// Both ends are inclusive, so first equal to last names one global. A reversed range is refused,
// not swapped.
bool valid_range(std::int64_t first, std::int64_t last) {
    return first >= 0 && last <= kLastGlobal && last >= first;
}

void read_saved_globals(game::Game& game) {
    const std::int64_t number = game.script.args[0];
    std::int64_t first = game.script.args[1];
    std::int64_t last = game.script.args[2];
    // Set before any check, so a bad slot, an unused slot or a bad range gives 0. Copying a range
    // leaves it at 0 too.
    game.script.script_value = 0;
    if (!script_slot(number)) return;
    const auto words = save::read_slot_words(save_file(game), slot_of(number));
    if (!data::save_slot_used(words.a[data::kSaveAVersion])) return;
    const auto saved = [&](std::int64_t g) {
        return words.b[static_cast<std::size_t>(data::kSaveBGlobals + g)];
    };
    // A first of -1 means all globals and is tested first, so it wins even when last is -1 as
    // well. A last of -1 alone reads one value into the result and leaves the live globals as they
    // are: arguments 3, 10, -1 give global 10 of slot 2.
    if (first == -1) {
        first = 0;
        last = kLastGlobal;
    } else if (last == -1) {
        if (first >= 0 && first <= kLastGlobal) game.script.script_value = saved(first);
        return;
    }
    if (!valid_range(first, last)) return;
    for (std::int64_t g = first; g <= last; ++g) {
        game.globals.values[static_cast<std::size_t>(g)] = saved(g);
    }
}

void write_saved_globals(game::Game& game) {
    const std::int64_t number = game.script.args[0];
    const std::int64_t first = game.script.args[1];
    const std::int64_t last = game.script.args[2];
    // The -1 shorthands of read_saved_globals do not work here, because valid_range refuses them.
    if (!script_slot(number) || !valid_range(first, last)) return;
    const auto file = save_file(game);
    // The slot is read whole, changed in memory and written back whole, so the words outside the
    // range keep their saved values.
    auto words = save::read_slot_words(file, slot_of(number));
    for (std::int64_t g = first; g <= last; ++g) {
        // Live globals are wider than the 16-bit range kept here, so 40000 is saved as 32767 and
        // does not come back as 40000.
        words.b[static_cast<std::size_t>(data::kSaveBGlobals + g)] = std::clamp<std::int32_t>(
            game.globals.values[static_cast<std::size_t>(g)], -32768, 32767);
    }
    save::write_slot_words(file, slot_of(number), words);
}

void load_from_slot(game::Game& game) {
    // The number is passed on as the script gave it, neither checked nor converted to a file slot
    // here.
    save::load_from_script(game, game.script.args[0]);
}

void delete_save(game::Game& game) {
    const std::int64_t number = game.script.args[0];
    if (!script_slot(number)) return;
    const auto file = save_file(game);
    auto words = save::read_slot_words(file, slot_of(number));
    // A slot that is already unused is left alone, which spares the write.
    if (!data::save_slot_used(words.a[data::kSaveAVersion])) return;
    // Only the version word is cleared; the rest of the slot is written back as it was read.
    words.a[data::kSaveAVersion] = 0;
    save::write_slot_words(file, slot_of(number), words);
}

constexpr Command kRows[] = {
    {155, "save_menu", 0, 0, save_menu_command},
    {166, "save_to_slot", 1, 1, save_to_slot},
    {167, "last_save_slot", 0, 0, last_save_slot},
    {170, "save_menu_if", 1, 1, save_menu_if_command},
    {171, "slot_has_save", 1, 1, slot_has_save},
    {172, "read_saved_globals", 3, 3, read_saved_globals},
    {173, "write_saved_globals", 3, 3, write_saved_globals},
    {174, "load_from_slot", 1, 1, load_from_slot},
    {175, "delete_save", 1, 1, delete_save},
};
// Evaluated at compile time, so a new row has to go in at the place its number calls for.
static_assert(numbers_rise_and_names_differ(kRows));

}  // namespace

std::span<const Command> save_commands() {
    return kRows;
}

}  // namespace vellum::interpreter
