#pragma once
// The ".say" lump: one 400-byte record a text box, with its eight lines, the conditional
// actions, the flags, the two choices and how the box looks. The builder writes and the player
// reads it by these names and byte offsets.

namespace vellum::data {

inline constexpr int kTextBoxRecordBytes = 400;

// Eight lines of 38 characters from byte 0, padded with blanks.
inline constexpr int kTextBoxLines = 8;
inline constexpr int kTextBoxLineLength = 38;

// The conditional actions: one word each from byte 305, in the order of TextBoxWord.
inline constexpr int kTextBoxWordsByte = 305;
inline constexpr int kTextBoxWords = 21;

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

// One byte of TextBoxFlag bits.
inline constexpr int kTextBoxFlagsByte = 348;

enum TextBoxFlag : int {
    kBoxHasChoices = 1,
    kBoxNoBox = 2,
    kBoxSolid = 4,
    kBoxRestoreMusic = 8,
};

// The two choices: 15 characters each, then the word of the tag the choice sets.
inline constexpr int kTextBoxChoices = 2;
inline constexpr int kTextBoxChoiceLength = 15;
inline constexpr int kTextBoxChoiceBytes[kTextBoxChoices] = {349, 367};
inline constexpr int kTextBoxChoiceTagBytes[kTextBoxChoices] = {364, 382};

// How the box looks: one word each from byte 386, in the order of TextBoxAppearance; the
// seventh is read but has no use yet.
inline constexpr int kTextBoxAppearanceByte = 386;
inline constexpr int kTextBoxAppearanceWords = 7;

enum TextBoxAppearance : int {
    kBoxVerticalPosition = 0,
    kBoxShrink,
    kBoxTextColour,
    kBoxStyle,
    kBoxBackdrop,
    kBoxMusic,
};

inline constexpr int text_box_word_byte(int word) {
    return kTextBoxWordsByte + 2 * word;
}
inline constexpr int text_box_appearance_byte(int word) {
    return kTextBoxAppearanceByte + 2 * word;
}

// The fields follow one another without overlapping, and the last ends with the record.
static_assert(kTextBoxLines * kTextBoxLineLength <= kTextBoxWordsByte);
static_assert(text_box_word_byte(kTextBoxWords) <= kTextBoxFlagsByte);
static_assert(kTextBoxFlagsByte < kTextBoxChoiceBytes[0]);
static_assert(kTextBoxChoiceBytes[0] + kTextBoxChoiceLength <= kTextBoxChoiceTagBytes[0]);
static_assert(kTextBoxChoiceTagBytes[0] + 2 <= kTextBoxChoiceBytes[1]);
static_assert(kTextBoxChoiceBytes[1] + kTextBoxChoiceLength <= kTextBoxChoiceTagBytes[1]);
static_assert(kTextBoxChoiceTagBytes[1] + 2 <= kTextBoxAppearanceByte);
static_assert(text_box_appearance_byte(kTextBoxAppearanceWords) == kTextBoxRecordBytes);

}  // namespace vellum::data
