#pragma once
// The ".efs" lump: one 50-byte record a formation set, the chance of a battle on a step and
// the formations one is drawn from. The builder writes and the player reads it by these names.

namespace vellum::data {

inline constexpr int kFormationSets = 100;
inline constexpr int kFormationSetRecordBytes = 50;
inline constexpr int kFormationSetRecordWords = kFormationSetRecordBytes / 2;
inline constexpr int kFormationSetFormations = 20;

enum FormationSetWord : int {
    kSetFrequency = 0,
    kSetFormationFirst = 1,  // + f: formation + 1, 0 empty
};

// The words after the last formation are left for later use, and stay 0.
static_assert(kSetFormationFirst + kFormationSetFormations <= kFormationSetRecordWords);

}  // namespace vellum::data
