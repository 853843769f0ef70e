/*
 * Runs the slot menu in its save mode, writes the game into the slot picked and puts up a notice
 * when the write fails. The main menu reaches this through a hook, and both ways end in the same
 * sprite reload.
 */
#include "save/save_menu.h"

#include "display/boxes.h"
#include "display/text.h"
#include "game/game.h"
#include "menu/screen.h"
#include "save/save_game.h"
#include "save/slot_menu.h"
#include "walkabout/npcs.h"

namespace vellum::save {
namespace {

// A save that did not reach the disk must not pass for one that did.
void show_save_failed(game::Game& game) {
    auto& d = game.display;
    auto& video = d.video;
    constexpr std::string_view kLines[] = {
        "The game was not saved:", "the disk is full or read-only.", "Press any key"};
    display::draw_box(video, 160, 100, 260, 44, 3, video.show_page);
    for (int i = 0; i < 3; ++i) {
        display::draw_outlined_text(video, d.text, kLines[i],
                                    display::center_text_x(kLines[i], 160), 84 + 12 * i,
                                    i == 2 ? 7 : 15, video.show_page);
    }
    display::present_page(video, game.platform, video.show_page);
    menu::wait_for_new_key(game);
    // The key that closes the notice may itself be use or menu; left standing, it could act again
    // on whatever runs next.
    menu::clear_use_and_menu(game);
}

void save_hook(game::Game& game) {
    save_from_menu(game, true);
}

}  // namespace

int save_from_menu(game::Game& game, bool save) {
    const int slot = slot_menu(game, kSlotMenuSave);
    int result = slot;
    // A cancel is negative and stops the test before anything is written.
    if (slot >= 0 && save && !save_game(game, slot)) {
        show_save_failed(game);
        result = -1;
    }
    walkabout::load_npc_sprites(game);
    return result;
}

void install_save_hook(game::Game& game) {
    game.menu_hooks.save = save_hook;
}

}  // namespace vellum::save
