#pragma once
// The ".for" lump: one 80-byte record a formation, the enemies of one battle placed on a
// backdrop with its music. The builder writes and the player reads it by these names.

namespace vellum::data {

inline constexpr int kFormationRecordBytes = 80;
inline constexpr int kFormationRecordWords = kFormationRecordBytes / 2;
inline constexpr int kFormationSlots = 8;

enum FormationWord : int {
    kFormationSlotFirst = 0,        // + 4k: enemy id + 1 (0 empty), x, y, a word not read
    kFormationBackdrop = 32,        // ".mxs" record
    kFormationMusic = 33,           // song + 1, 0 keeps the music
    kFormationBackdropFrames = 34,  // extra frames after the backdrop, 0 still
    kFormationFrameTicks = 35,
};

enum FormationSlotWord : int {
    kSlotEnemy = 0,
    kSlotX = 1,
    kSlotY = 2,
};

inline constexpr int formation_slot_word(int slot, int which) {
    return kFormationSlotFirst + 4 * slot + which;
}

static_assert(formation_slot_word(kFormationSlots, 0) == kFormationBackdrop);
static_assert(kFormationFrameTicks < kFormationRecordWords);

}  // namespace vellum::data
