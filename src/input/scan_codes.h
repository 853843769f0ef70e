/*
 * Gives compile-time names to the keyboard's key numbers, so that a test through key_value can
 * name the key it asks about; one line is enough to add a key.
 */
#pragma once
// The set-1 scan codes that game code tests by name.

namespace vellum::input {

inline constexpr int kKeyEsc = 1;
inline constexpr int kKeyMinus = 12;
inline constexpr int kKeyEquals = 13;
inline constexpr int kKeyBackspace = 14;
inline constexpr int kKeyCtrl = 29;
// text_key turns this same code into a backquote, or into a tilde with shift held.
inline constexpr int kKeyTilde = 41;
inline constexpr int kKeyLeftShift = 42;
inline constexpr int kKeyC = 46;
inline constexpr int kKeyV = 47;
inline constexpr int kKeyRightShift = 54;
// Past the 2 to 53 that text_key covers, so text_key gives 0 here and a typed space has to come
// from testing this code.
inline constexpr int kKeySpace = 57;
inline constexpr int kKeyF1 = 59;
inline constexpr int kKeyF2 = 60;
inline constexpr int kKeyF3 = 61;
inline constexpr int kKeyF4 = 62;
inline constexpr int kKeyF5 = 63;
inline constexpr int kKeyF6 = 64;
inline constexpr int kKeyF7 = 65;
inline constexpr int kKeyF8 = 66;
inline constexpr int kKeyF9 = 67;
inline constexpr int kKeyF10 = 68;
inline constexpr int kKeyUp = 72;
inline constexpr int kKeyPadMinus = 74;
inline constexpr int kKeyLeft = 75;
inline constexpr int kKeyRight = 77;
inline constexpr int kKeyPadPlus = 78;
inline constexpr int kKeyDown = 80;
inline constexpr int kKeyInsert = 82;
inline constexpr int kKeyDelete = 83;
inline constexpr int kKeyF11 = 87;

}  // namespace vellum::input
