#pragma once
// The ".dt1" lump: one 320-byte record an enemy. Battles read a copy of it per formation slot,
// and scripts read and write its words (commands 230 and 231); the builder writes it by the
// same names.

namespace vellum::data {

inline constexpr int kEnemyRecordBytes = 320;
inline constexpr int kEnemyRecordWords = kEnemyRecordBytes / 2;
inline constexpr int kEnemyNameMax = 16;
inline constexpr int kEnemyBitWords = 5;  // 80 bits, also the layout of every combatant's bits
inline constexpr int kEnemyAttackSets = 3;
inline constexpr int kEnemyAttacksPerSet = 5;

enum EnemyWord : int {
    kEnemyNameLength = 0,          // then one character a word
    kEnemyStealAvailability = 17,  // 0 one theft (then -1), < 0 nothing, > 0 unlimited
    kEnemyStealItem = 18,
    kEnemyStealChance = 19,
    kEnemyRareStealItem = 20,
    kEnemyRareStealChance = 21,
    kEnemyPicture = 53,
    kEnemyPalette = 54,
    kEnemySize = 55,  // 0 small (".pt1"), 1 medium (".pt2"), 2 large (".pt3")
    kEnemyGold = 56,
    kEnemyExperience = 57,
    kEnemyDropItem = 58,
    kEnemyDropChance = 59,
    kEnemyRareDropItem = 60,
    kEnemyRareDropChance = 61,
    kEnemyStatFirst = 62,  // stats 0..11
    kEnemyBitsFirst = 74,
    kEnemySpawnOnDeath = 79,  // enemy id + 1 for each spawn word
    kEnemySpawnOnPlainDeath = 80,
    kEnemySpawnWhenAlone = 81,
    kEnemySpawnOnPlainHit = 82,
    kEnemySpawnOnElementHitFirst = 83,  // + e
    kEnemySpawnCount = 91,
    kEnemyAttackSetFirst = 92,  // + 5 s + i: attack id + 1; sets normal, desperate, alone
};

enum EnemyAttackSet : int {
    kSetNormal = 0,
    kSetDesperate = 1,
    kSetAlone = 2,
};

// The 80 bits of a combatant: enemies' words 74..78, heroes' bits joined with their equipment's.
enum CombatantBit : int {
    kBitWeakFirst = 0,      // + e: damage doubled
    kBitStrongFirst = 8,    // + e: damage x 0.12
    kBitAbsorbsFirst = 16,  // + e: damage heals
    kBitTypeFirst = 24,     // + t: enemy type
    kBitHarmedByCures = 54,
    kBitLosesTurnWhenPoor = 55,
    kBitBoss = 56,
    kBitNoRunning = 57,
    kBitDiesWithBoss = 58,
    kBitFleesInsteadOfDying = 59,
    kBitUntargetableByEnemies = 60,
    kBitUntargetableByHeroes = 61,
};

inline constexpr int enemy_attack_word(int set, int index) {
    return kEnemyAttackSetFirst + kEnemyAttacksPerSet * set + index;
}

static_assert(kEnemyNameLength + 1 + kEnemyNameMax == kEnemyStealAvailability);
static_assert(kEnemyStatFirst + 12 == kEnemyBitsFirst);
static_assert(kEnemyBitsFirst + kEnemyBitWords == kEnemySpawnOnDeath);
static_assert(kEnemySpawnOnElementHitFirst + 8 == kEnemySpawnCount);
static_assert(enemy_attack_word(kEnemyAttackSets, 0) <= kEnemyRecordWords);

}  // namespace vellum::data
