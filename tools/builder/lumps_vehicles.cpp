// The ".veh" lump: one record a vehicle.

#include <string>
#include <utility>
#include <vector>

#include "builder/lumps.h"
#include "builder/record.h"
#include "data/vehicle_format.h"

namespace vellum::builder {

// Emits one record for each vehicle in span order, so a vehicle's index is its number. An empty
// span yields no records to join.
std::string encode_vehicles(std::span<const Vehicle> vehicles) {
    // The player reads the record by the same names.
    using namespace data;
    std::vector<Record> records;
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        const Vehicle& v = vehicles[i];
        Record record(kVehicleRecordBytes, "vehicle " + std::to_string(i));
        // Maps word indexes to values. Position in the table has no meaning, so a new field needs
        // only a row with its index from the format header, but index and member must be paired by
        // hand.
        const std::pair<int, std::int32_t> words[] = {
            {kVehRecordSpeed, v.speed},
            {kVehRecordFlags, v.flags},
            {kVehRecordBattles, v.battles},
            {kVehRecordUseAction, v.use_action},
            {kVehRecordMenuAction, v.menu_action},
            {kVehRecordRidingTag, v.riding_tag},
            {kVehRecordMountAction, v.mount_action},
            {kVehRecordDismountAction, v.dismount_action},
            {kVehRecordOverrideWalls, v.override_walls},
            {kVehRecordBlockedBy, v.blocked_by},
            {kVehRecordMountFrom, v.mount_from},
            {kVehRecordDismountTo, v.dismount_to},
            {kVehRecordElevation, v.elevation}};
        // Fields are addressed by word index here, not by byte offset as in text boxes.
        for (const auto& [word, value] : words) record.set_word(word, value);
        records.push_back(std::move(record));
    }
    return join_records(records);
}

}  // namespace vellum::builder
