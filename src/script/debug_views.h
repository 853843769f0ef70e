#pragma once
// The author's debug views: a viewer and editor for a block of words (general data, the map's
// properties) and the tag display over the map.

#include <string>
#include <string_view>

#include "data/records.h"

namespace vellum::game {
struct Game;
}

namespace vellum::script {

// Runs its own loop until Esc; highest is the last index that can be shown.
void word_viewer(game::Game& game, data::WordSpan words, std::string_view label, int highest);
// The number editor of the viewer, once a frame: the new value.
int edit_number(game::Game& game, int value, int lowest, int highest, int key_down, int key_up);
// Reads the display's keys (cursor, and with Ctrl the cursor tag off or on), then draws it.
void draw_tag_display(game::Game& game, int page);
// The author's name for the tag (".tmn"): at most 20 characters, empty when the game has none.
std::string tag_name(const game::Game& game, int tag);

// The script display (F10): how full the code buffer and the locals are, and the running
// scripts' table.
void draw_script_display(game::Game& game, int page);

}  // namespace vellum::script
