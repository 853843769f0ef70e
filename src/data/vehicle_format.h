#pragma once
// The ".veh" lump: one 80-byte record a vehicle. Words 8 to 21 are what boarding copies into the
// ridden vehicle's state, at the same word numbers; the rest are the editor's and stay unread.
// The builder writes and the player reads the record by these names.

namespace vellum::data {

inline constexpr int kVehicleRecordBytes = 80;
inline constexpr int kVehicleRecordWords = kVehicleRecordBytes / 2;

enum VehicleRecordWord : int {
    kVehRecordSpeed = 8,
    kVehRecordFlags = 9,
    kVehRecordBattles = 11,
    kVehRecordUseAction = 12,
    kVehRecordMenuAction = 13,
    kVehRecordRidingTag = 14,
    kVehRecordMountAction = 15,
    kVehRecordDismountAction = 16,
    kVehRecordOverrideWalls = 17,
    kVehRecordBlockedBy = 18,
    kVehRecordMountFrom = 19,
    kVehRecordDismountTo = 20,
    kVehRecordElevation = 21,
};
inline constexpr int kVehRecordFirstCopied = kVehRecordSpeed;
inline constexpr int kVehRecordLastCopied = kVehRecordElevation;

// Bits of the flags word.
enum VehicleFlag : int {
    kVehPassWalls = 1 << 0,       // walls and NPCs do not stop it
    kVehStepOnNpcs = 1 << 2,      // step-on NPCs still work while riding
    kVehDoors = 1 << 3,           // doors still work while riding
    kVehShowLeader = 1 << 4,      // the leader is drawn while riding
    kVehShowParty = 1 << 5,       // the whole party is drawn while riding
    kVehDismountAhead = 1 << 6,   // the party gets off one tile ahead
    kVehWalkOntoAhead = 1 << 7,   // with the above: the tile ahead is tested and walked onto
    kVehNoShadow = 1 << 8,
};

// Tile tests on the passability byte's two vehicle bits, A (16) and B (32).
enum TileTest : int {
    kTestA = 1,
    kTestB = 2,
    kTestAAndB = 3,
    kTestAOrB = 4,
    kTestNotA = 5,
    kTestNotB = 6,
    kTestNeither = 7,
    kTestAlways = 8,
};

static_assert(kVehRecordLastCopied < kVehicleRecordWords);

}  // namespace vellum::data
