#pragma once
// Attacks: everything done in battle, and the items and spells used outside it. A record is 100
// words: words 0 to 39 are record N of the ".dt6" lump (80 bytes), and the words from 40 on come
// from record N of the extension lump "attack.bin", whose record size is word 0 of
// "binsize.bin". Both extension lumps sit in the working directory without the game's prefix.
// The builder writes and the player reads the record by these names.

namespace vellum::data {

inline constexpr int kAttackRecordBytes = 80;  // ".dt6"
inline constexpr int kAttackRecordWords = kAttackRecordBytes / 2;
inline constexpr int kAttackWords = 100;  // the whole attack, both lumps
inline constexpr int kAttackExtensionWords = kAttackWords - kAttackRecordWords;
inline constexpr const char* kAttackExtensionLump = "attack.bin";
inline constexpr const char* kExtensionSizesLump = "binsize.bin";
inline constexpr int kAttackExtensionSizeWord = 0;  // of "binsize.bin": attack.bin's record bytes

inline constexpr int kAttackNameMax = 10;
inline constexpr int kAttackCaptionMax = 38;
inline constexpr int kAttackBitWords = 4;
inline constexpr int kAttackTagActions = 2;
inline constexpr int kElements = 8;
inline constexpr int kEnemyTypes = 8;

enum AttackWord : int {
    kAttackPicture = 0,  // ".pt6" record, three 50 x 50 frames
    kAttackPalette = 1,
    kAttackFrameCycle = 2,     // AttackFrameCycle
    kAttackTargetClass = 3,    // AttackTargetClass
    kAttackTargetSetting = 4,  // AttackTargetSetting
    kAttackDamageFormula = 5,  // AttackDamageFormula
    kAttackAimFormula = 6,     // AttackAimFormula
    kAttackBaseStat = 7,       // AttackBaseStat
    kAttackMpCost = 8,
    kAttackHpCost = 9,
    kAttackMoneyCost = 10,    // negative: the party gains money
    kAttackExtraDamage = 11,  // percent; for the percentage formulas the change in percent
    kAttackChain = 12,        // attack id + 1, 0 none
    kAttackChainChance = 13,  // percent
    kAttackMotion = 14,       // the attacker's motion
    kAttackPattern = 15,      // the animation pattern
    kAttackDelay = 16,        // ticks before it starts
    kAttackHits = 17,         // base number of hits
    kAttackTargetStat = 18,   // stat 0..17 the damage changes
    kAttackBitsFirst = 20,    // AttackBit 0..63 in words 20..23
    kAttackNameLength = 24,
    kAttackNameFirst = 26,    // one character a word; word 25 is skipped
    kAttackCaptionTime = 36,  // < 0 none, 0 while the attack plays, > 0 ticks
    kAttackCaptionLength = 37,
    kAttackCaptionFirst = 38,    // two characters a word, low byte first; "attack.bin" from 40
    kAttackCaptionDelay = 57,    // ticks before the caption shows
    kAttackDefenseStat = 58,     // > 0: the target's stat (value - 1) is the defender side
    kAttackTagActionFirst = 59,  // + 3a: tag (+ on, - off), AttackTagWhen, condition
    kAttackMoreBits = 65,        // AttackMoreBit
};

enum AttackFrameCycle : int {
    kFramesForward = 0,
    kFramesBackward = 1,
    kFramesToAndFro = 2,
    kFramesRandom = 3,
};

enum AttackTargetClass : int {
    kTargetOpponents = 0,
    kTargetAllies = 1,
    kTargetSelf = 2,
    kTargetEveryone = 3,
    kTargetAlliesWithDead = 4,
    kTargetOtherAllies = 5,
    kTargetLastAttacker = 6,
    kTargetThoseWhoHarmed = 7,
    kTargetPreviousTargets = 8,
    kTargetStoredTargets = 9,
    kTargetDeadAllies = 10,
};

enum AttackTargetSetting : int {
    kTargetOne = 0,
    kTargetAll = 1,
    kTargetOneOrAll = 2,
    kTargetRandomOne = 3,
    kTargetLastOne = 4,
};

enum AttackDamageFormula : int {
    kDamageNormal = 0,
    kDamageWeak = 1,
    kDamageStrong = 2,
    kDamageIgnoresDefense = 3,
    kDamageNone = 4,
    kDamagePercentOfMaximum = 5,
    kDamagePercentOfCurrent = 6,
};

enum AttackAimFormula : int {
    kAimNormal = 0,
    kAimPoor = 1,
    kAimBad = 2,
    kAimNeverMisses = 3,
    kAimMagic = 4,
};

// The attacker side of the damage. From kBaseStatFirstStat on, the attacker's current stat
// (value - kBaseStatFirstStat), up to stat 11.
enum AttackBaseStat : int {
    kBaseAttack = 0,
    kBaseMagic = 1,
    kBaseHp = 2,
    kBaseLostHp = 3,
    kBaseRandom = 4,
    kBaseHundred = 5,
    kBaseStatFirstStat = 6,
    kBaseDamageDealt = 18,
    kBaseDamageTaken = 19,
    kBaseTargetDamageTaken = 20,
};

enum AttackBit : int {
    kBitCures = 0,
    kBitDivided = 1,
    kBitDrains = 2,
    kBitUnmirrored = 3,
    kBitSteals = 4,
    kBitElementFirst = 5,       // + e
    kBitTypeBonusFirst = 13,    // + t: x 1.8 against enemy type t
    kBitFailsStrongFirst = 21,  // + e
    kBitFailsTypeFirst = 29,    // + t
    kBitNoEnemySlotFirst = 37,  // + k
    kBitNoHeroSlotFirst = 45,   // + c
    kBitFixedHits = 49,
    kBitCancelsRewards = 50,
    kBitShowOnly = 51,
    kBitRemembers = 52,
    kBitForgets = 53,
    kBitAutomaticTargets = 54,
    kBitShowName = 55,
    kBitNoNumber = 56,
    kBitResetStat = 57,
    kBitMayExceedMaximum = 58,
    kBitOutsideBattle = 59,  // a spell that may be cast from the menu
    kBitHpBecomesMp = 60,
    kBitNoVariation = 61,
    kBitAllowsZero = 62,
    kBitEscapes = 63,
};

enum AttackMoreBit : int {
    kMoreBitMuteBlocks = 0,
    kMoreBitFailsPoisoned = 1,
    kMoreBitFailsRegenerating = 2,
    kMoreBitFailsStunned = 3,
    kMoreBitFailsMuted = 4,
};

enum AttackTagWhen : int {
    kTagOnUse = 1,
    kTagOnHit = 2,
    kTagOnMiss = 3,
    kTagOnKill = 4,
};

inline constexpr int attack_tag_action_word(int action) {
    return kAttackTagActionFirst + 3 * action;
}

static_assert(kAttackBitsFirst + kAttackBitWords == kAttackNameLength);
static_assert(kAttackNameFirst + kAttackNameMax == kAttackCaptionTime);
static_assert(kAttackCaptionFirst + (kAttackCaptionMax + 1) / 2 == kAttackCaptionDelay);
static_assert(attack_tag_action_word(kAttackTagActions) == kAttackMoreBits);
static_assert(kAttackMoreBits < kAttackWords);
static_assert(kBitEscapes < 16 * kAttackBitWords);

}  // namespace vellum::data
