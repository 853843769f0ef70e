#pragma once
// The ".dt0" lump: one 636-byte record a hero definition, read by the party when a hero joins
// and written by the builder through the same word names.

namespace vellum::data {

inline constexpr int kHeroRecordBytes = 636;
inline constexpr int kHeroNameChars = 16;
inline constexpr int kHeroStats = 12;
inline constexpr int kHeroSpellLists = 4;
inline constexpr int kHeroSpellsPerList = 24;
inline constexpr int kHeroListNameChars = 10;
inline constexpr int kHeroBitWords = 3;
inline constexpr int kHeroTags = 4;

enum HeroWord : int {
    kHeroNameLength = 0,  // then one character a word
    kHeroBattlePicture = 17,
    kHeroBattlePalette = 18,
    kHeroWalkPicture = 19,
    kHeroWalkPalette = 20,
    kHeroStartLevel = 21,
    kHeroDefaultWeapon = 22,
    kHeroStatBase = 23,   // + 2s level 0, + 2s + 1 level 99
    kHeroSpellBase = 47,  // + 48l + 2e attack id + 1, + 1 learning level
    kHeroBits = 240,
    kHeroListNameBase = 243,  // + 11l length, then 10 characters
    kHeroListKindBase = 288,
    kHeroTagBase = 292,  // has, alive, leads, active
    kHeroNameMax = 296,
};

inline constexpr int hero_stat_word(int stat, bool at_99) {
    return kHeroStatBase + 2 * stat + (at_99 ? 1 : 0);
}
inline constexpr int hero_spell_word(int list, int entry, bool level) {
    return kHeroSpellBase + 2 * kHeroSpellsPerList * list + 2 * entry + (level ? 1 : 0);
}
inline constexpr int hero_list_name_word(int list) {
    return kHeroListNameBase + (kHeroListNameChars + 1) * list;
}

static_assert(kHeroNameLength + 1 + kHeroNameChars == kHeroBattlePicture);
static_assert(hero_stat_word(kHeroStats, false) == kHeroSpellBase);
static_assert(hero_spell_word(kHeroSpellLists, 0, false) <= kHeroBits);
static_assert(kHeroBits + kHeroBitWords == kHeroListNameBase);
static_assert(hero_list_name_word(kHeroSpellLists) <= kHeroListKindBase);
static_assert(kHeroListKindBase + kHeroSpellLists == kHeroTagBase);
static_assert(kHeroTagBase + kHeroTags == kHeroNameMax);

}  // namespace vellum::data
