#pragma once
// Text boxes: up to eight lines over the map, perhaps two choices, and the actions that run
// when the player closes one.

#include "data/text_box_format.h"

namespace vellum::game {
struct Game;
}

namespace vellum::walkabout {

// The record's layout lives in data/text_box_format.h.
using data::kTextBoxRecordBytes;
using data::TextBoxAppearance;
using data::TextBoxFlag;
using data::TextBoxWord;
using enum data::TextBoxAppearance;
using enum data::TextBoxFlag;
using enum data::TextBoxWord;

// Opens the box, or the one its "instead" chain leads to; false when a script took its place
// and no box is shown.
bool show_text_box(game::Game& game, int box);
void close_text_box(game::Game& game);
// Onto draw_page; while the box grows, one more line each frame.
void draw_text_box(game::Game& game);
// Up picks the first choice, down the second, once every line is shown.
void move_choice_cursor(game::Game& game);

// Every active hero who is alive (or any, unless general word 101 bit 4 is set) back to full HP
// and MP with the level's spell charges.
void restore_party(game::Game& game);
// The box's party words: a hero joins or leaves, moves in or out of the active four, is locked
// in or freed.
void change_party(game::Game& game);

}  // namespace vellum::walkabout
