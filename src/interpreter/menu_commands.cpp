// The commands that open the party's menus and screens from a script: the hero picker, naming,
// the status screen, the spell screen, the item menu and the order and team screens.

#include <cstdint>

#include "game/game.h"
#include "interpreter/commands.h"
#include "interpreter/slot_arguments.h"
#include "menu/item_menu.h"
#include "menu/main_menu.h"
#include "menu/naming.h"
#include "menu/order_team.h"
#include "menu/screen.h"
#include "menu/spell_menu.h"
#include "menu/status_screen.h"
#include "party/party.h"

namespace vellum::interpreter {

// The interpreter is the script machine's upper half: its types and operations are this
// file's vocabulary.
using namespace script;
namespace {

// A script asks whom it means, so the picker shows even for a party of one.
constexpr int kAlwaysShowPicker = 1;

void pick_hero_command(game::Game& game) {
    game.script.script_value =
        menu::pick_hero(game, menu::caption(game, 135, "Which Hero?", 20), kAlwaysShowPicker);
}

void name_hero_command(game::Game& game) {
    // Any number may come from a script: only a slot holding a hero is named.
    if (occupied(game.party, game.script.args[0])) {
        menu::name_hero(game, static_cast<int>(game.script.args[0]));
    }
}

void status_screen_command(game::Game& game) {
    const std::int32_t h = game.script.args[0];
    if (h >= 0 && h < party::kActiveSlots && occupied(game.party, h)) {
        menu::status_screen(game, static_cast<int>(h));
    }
}

void spell_menu_command(game::Game& game) {
    const std::int32_t h = game.script.args[0];
    if (h >= 0 && h < party::kActiveSlots && occupied(game.party, h)) {
        menu::spell_menu(game, static_cast<int>(h));
        // A cure may have brought a hero back.
        party::update_hero_tags(game);
    }
}

void item_menu_command(game::Game& game) {
    // The box an item asks for waits for the end of the tick's run, as every script's box does.
    const int code = menu::item_menu(game);
    if (code > 0) game.script.box_request = code;
}

template <bool kTeam>
void order_team_command(game::Game& game) {
    menu::order_team_screen(game, kTeam);
}

constexpr Command kRows[] = {
    {145, "pick_hero", 0, 0, pick_hero_command},
    {146, "name_hero", 1, 1, name_hero_command},
    {150, "status_screen", 1, 1, status_screen_command},
    {152, "spell_menu", 1, 1, spell_menu_command},
    {153, "item_menu", 0, 0, item_menu_command},
    {157, "order_menu", 0, 0, order_team_command<false>},
    {158, "team_menu", 0, 0, order_team_command<true>},
};
static_assert(numbers_rise_and_names_differ(kRows));

}  // namespace

std::span<const Command> menu_commands() {
    return kRows;
}

}  // namespace vellum::interpreter
