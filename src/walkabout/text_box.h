#pragma once
// Text boxes: up to eight lines over the map, perhaps two choices, and the actions that run
// when the player closes one.

namespace vellum::game {
struct Game;
}

namespace vellum::walkabout {

inline constexpr int kTextBoxRecordBytes = 400;

// The words of a box's conditional actions, in record order.
enum TextBoxWord : int {
    kBoxInsteadTag = 0,
    kBoxInsteadBox,
    kBoxSettagTag,
    kBoxSettag1,
    kBoxSettag2,
    kBoxBattleTag,
    kBoxBattleFormation,
    kBoxShopTag,
    kBoxShop,
    kBoxHeroTag,
    kBoxHeroAdd,
    kBoxNextTag,
    kBoxNextBox,
    kBoxMoneyTag,
    kBoxMoney,
    kBoxDoorTag,
    kBoxDoor,
    kBoxItemTag,
    kBoxItem,
    kBoxHeroSwap,
    kBoxHeroLock,
};

enum TextBoxAppearance : int {
    kBoxVerticalPosition = 0,
    kBoxShrink,
    kBoxTextColour,
    kBoxStyle,
    kBoxBackdrop,
    kBoxMusic,
};

enum TextBoxFlag : int {
    kBoxHasChoices = 1,
    kBoxNoBox = 2,
    kBoxSolid = 4,
    kBoxRestoreMusic = 8,
};

inline constexpr int kMostGold = 2000000000;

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
