#pragma once
// The vehicle the party rides: 22 words, all 0 when none is ridden. Saved games keep the words
// as they stand, so the state is the words themselves and the fields are their indices.

#include <array>
#include <cstdint>

namespace vellum::walkabout {

inline constexpr int kVehicleWords = 22;

enum VehicleWord : int {
    kVehicleRiding = 0,          // -1 while a vehicle is ridden
    kVehicleNpc = 5,             // the vehicle's NPC instance
    kVehicleState = 6,           // animation bits: approach, rise, land, check, finish, walk off
    kVehicleSavedSpeed = 7,      // the leader's speed before boarding
    kVehicleSpeed = 8,           // words 8..21 come from the vehicle record
    kVehicleFlags = 9,
    kVehicleBattles = 11,
    kVehicleUseAction = 12,
    kVehicleMenuAction = 13,
    kVehicleRidingTag = 14,
    kVehicleMountAction = 15,
    kVehicleDismountAction = 16,
    kVehicleOverrideWalls = 17,
    kVehicleBlockedBy = 18,
    kVehicleMountFrom = 19,
    kVehicleDismountTo = 20,
    kVehicleElevation = 21,
};

struct VehicleState {
    std::array<std::int32_t, kVehicleWords> words{};

    std::int32_t& operator[](VehicleWord w) { return words[static_cast<std::size_t>(w)]; }
    std::int32_t operator[](VehicleWord w) const { return words[static_cast<std::size_t>(w)]; }
    bool riding() const { return words[kVehicleRiding] != 0; }
};

}  // namespace vellum::walkabout
