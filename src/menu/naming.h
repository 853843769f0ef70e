#pragma once
// Naming a hero: a one-line text entry fed by the keys, and the screen around it.

#include <string>

namespace vellum::game {
struct Game;
}
namespace vellum::input {
struct Keyboard;
}

namespace vellum::menu {

// Changes the text by at most one key this tick: backspace takes the last character; below the
// maximum, space adds a blank, else the lowest newly pressed key of scan codes 2 to 53 that types
// a character adds it (shifted while either shift key is held).
void text_entry(const input::Keyboard& keyboard, std::string& text, int max_length);

// The longest name the slot's hero may have: its definition's word, 0 meaning 16; held within
// 1..16 because a saved game keeps 16 characters.
int name_limit(game::Game& game, int slot);

// The naming screen for a party slot; an empty slot or one outside 0..40 is left alone.
void name_hero(game::Game& game, int slot);

}  // namespace vellum::menu
