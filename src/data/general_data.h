#pragma once
// The game-wide words of the ".gen" lump: settings read everywhere by word number, and a few
// words of live state that the save file carries.

#include "data/bits.h"
#include "data/records.h"

namespace vellum::data {

inline constexpr std::size_t kGeneralDataSize = 105;  // words 0 to 104
inline constexpr int kSupportedFormatVersion = 5;

enum GeneralWord : int {
    kGenHighestMap = 0,
    kGenTitlePicture = 1,  // record in ".mxs"
    kGenTitleSong = 2,     // song + 1, 0 none
    kGenVictorySong = 3,
    kGenHighestAttack = 34,
    kGenHighestHero = 35,
    kGenHighestEnemy = 36,
    kGenHighestFormation = 37,
    kGenHighestTextBox = 39,
    kGenNewGameScript = 41,
    kGenDeathScript = 42,
    kGenSuspendBits = 44,
    kGenCameraMode = 45,  // arguments in 46 to 49
    kGenCameraArg1 = 46,
    kGenCameraArg2 = 47,
    kGenCameraArg3 = 48,
    kGenCameraArg4 = 49,
    kGenScriptBackdrop = 50,  // ".mxs" record + 1, 0 none
    kGenPlayDays = 51,
    kGenPlayHours = 52,
    kGenPlayMinutes = 53,
    kGenPlaySeconds = 54,
    kGenLoadGameScript = 57,
    kGenTextBoxBackdrop = 58,
    kGenCalibrationLock = 60,
    // The characters drawn beside a poisoned, stunned or muted hero, and the most one hit does.
    kGenPoisonChar = 61,
    kGenStunChar = 62,
    kGenDamageCap = 63,
    kGenMuteChar = 64,
    kGenFormatVersion = 95,
    kGenStartingGold = 96,
    kGenBackdropCount = 100,
    kGenOptionBits = 101,
    kGenStartX = 102,
    kGenStartY = 103,
    kGenStartMap = 104,
};

// Bits of word 44: what scripts hold still while they run a scene.
enum SuspendBit : int {
    kSuspendNpcMoves = 0,
    kSuspendControls = 1,
    kSuspendNpcCollisions = 2,
    kSuspendHeroWalls = 3,
    kSuspendNpcWalls = 4,
    kSuspendCaterpillar = 5,
    kSuspendRandomBattles = 6,
    kSuspendBoxClose = 7,
    kSuspendOverhead = 8,
    kSuspendMapMusic = 9,
};

// Bits of word 101.
enum GeneralOption : int {
    kOptionPauseInSpellLists = 0,
    kOptionFollowers = 1,
    kOptionNoHpRestore = 2,
    kOptionNoMpRestore = 3,
    kOptionRestoreLivingOnly = 4,  // inns and free restores leave the fallen as they are
    kOptionAlwaysShowTeam = 5,
    kOptionHideReadyMeters = 6,
    kOptionHideHpMeters = 7,
    kOptionNoDebugKeys = 8,
    kOptionLevelUpBug = 9,
    kOptionScriptsMayRestart = 10,
    kOptionSkipTitle = 11,
    kOptionSkipLoadMenu = 12,
    kOptionPauseInAllHeroMenus = 13,
    kOptionHideHeroPointer = 14,
    kOptionCapPoisonAt9999 = 15,
};

// Every named word lies inside the block the player keeps.
static_assert(kGenStartMap + 1 == kGeneralDataSize);

inline bool general_option(ConstWordSpan general, int bit) {
    return read_bit(general, kGenOptionBits, bit) != 0;
}

inline bool suspended(ConstWordSpan general, int bit) {
    return read_bit(general, kGenSuspendBits, bit) != 0;
}

}  // namespace vellum::data
