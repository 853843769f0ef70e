#pragma once
// The slot chooser of the title screen and the main menu: four slots with the party's pictures,
// the leader's name and level, the play time and the map, plus New Game and Exit (loading) or
// CANCEL (saving).

#include "game/game.h"

namespace vellum::save {

enum SlotMenuMode : int {
    kSlotMenuSave = 0,      // from the main menu, over the map
    kSlotMenuLoad = 1,      // from the title screen
    kSlotMenuLoadFade = 2,  // the title skipped: the menu fades itself in
};

inline constexpr int kSlotMenuExit = -2;
inline constexpr int kSlotMenuNewGame = -1;  // CANCEL in save mode

// -2 Exit (load modes), -1 New Game or CANCEL, or the slot 0..3. A load mode with no slot in use
// returns -1 at once. Saving asks "Replace Old Data?" before a used slot is chosen.
int slot_menu(game::Game& game, int mode);

}  // namespace vellum::save
