/*
 * Takes the party through a map's doors. check_door looks for a door on the leader's tile, or one
 * named by a text box or script, and use_door then goes through the map's links for the first that
 * is open and leads somewhere. Taking a link changes the map number, places the leader, fades out
 * and has prepare_map load the new map, in that order. The walkabout state's forced_door carries a
 * request from use_door_from_box to check_door as the door number plus one, with 0 for no request.
 */
#include "walkabout/doors.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "battle/random_battles.h"
#include "data/bits.h"
#include "data/debug_log.h"
#include "data/general_data.h"
#include "data/map_format.h"
#include "data/numbers.h"
#include "data/records.h"
#include "data/vehicle_format.h"
#include "display/palette.h"
#include "game/game.h"
#include "game/notices.h"
#include "walkabout/camera.h"
#include "walkabout/map.h"

namespace vellum::walkabout {
namespace {

// In memory the flags are packed one bit a door, from the word where the file keeps a whole word
// for each. destination_door reads the file's form, so it tests a word instead.
bool door_exists(const data::WordBuffer& doors, int door) {
    return data::read_bit(doors, data::door_word(data::kDoorExists, 0), door) != 0;
}

// The destination map's door table as prepare_map will hold it; empty when the map has no
// record there.
bool destination_door(const game::Game& game, int map, int door, int& column, int& row) {
    if (map < 0 || map > game.general_data[data::kGenHighestMap]) return false;
    if (door < 0 || door >= kDoors) return false;
    data::WordBuffer record(kDoorRecordBytes / 2, 0);
    data::RecordTarget target;
    data::set_record_target(target, record, kDoorRecordBytes);
    data::load_record(target, game.game_prefix + ".dox", map);
    if (record[data::door_word(data::kDoorExists, door)] == 0) return false;
    column = record[data::door_word(data::kDoorX, door)];
    row = record[data::door_word(data::kDoorY, door)] - 1;
    return true;
}

// The error_code overload does not throw on a filesystem error; such an error counts as no file.
bool links_file_present(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

bool check_door(game::Game& game) {
    auto& s = game.walkabout;
    const int forced = s.forced_door;
    // Whatever the check finds, a forced door lasts for this one check only: a number that
    // names no door must not move the party at some later arrival.
    s.forced_door = 0;
    const auto& v = game.vehicle;
    // Arriving in a vehicle without the door flag does not open doors, but a forced check still
    // goes ahead.
    if (v.riding() && (v[kVehicleFlags] & data::kVehDoors) == 0 && forced == 0) return false;
    const auto& doors = game.map.doors;
    const std::int64_t column = data::floor_div(s.trail[0].x, kTileSize);
    // Door rows are stored one higher than tile rows: a leader at y 60 is on tile row 3 and
    // matches a stored row of 4. destination_door takes the 1 off again, so row 4 puts the leader
    // at y 60.
    const std::int64_t row = data::floor_div(s.trail[0].y, kTileSize) + 1;
    for (int d = 0; d < kDoors; ++d) {
        if (!door_exists(doors, d)) continue;
        const bool here = doors[data::door_word(data::kDoorX, d)] == column &&
                          doors[data::door_word(data::kDoorY, d)] == row;
        if (here || forced == d + 1) {
            use_door(game, d);
            return true;
        }
    }
    return false;
}

bool use_door(game::Game& game, int door) {
    auto& m = game.map;
    m.same_map = false;
    const int from = m.current;
    const std::string path = map_lump_name(game, from, 'd');
    const std::string missing = "Oh no! Map" + std::to_string(from) + " doorlinks missing";
    if (!links_file_present(path)) {
        game::error_prompt(game, missing);
        return false;
    }
    data::WordBuffer links(static_cast<std::size_t>(data::kDoorLinkArrays * data::kDoorLinks), 0);
    data::load_block_file(path, links, missing, game::error_prompt_reporter(game));

    const auto link = [&](int array, int i) { return links[data::door_link_word(array, i)]; };
    for (int i = 0; i < data::kDoorLinks; ++i) {
        if (link(data::kLinkFromDoor, i) != door ||
            !data::check_tag(game.tags, link(data::kLinkTag1, i), 1) ||
            !data::check_tag(game.tags, link(data::kLinkTag2, i), 1)) {
            continue;
        }
        const int to_map = link(data::kLinkToMap, i);
        const int to_door = link(data::kLinkToDoor, i);
        int column = 0;
        int row = 0;
        // Tested before the map or leader changes, so a dead link leaves the party in place and a
        // later link of the same door can still be taken.
        if (!destination_door(game, to_map, to_door, column, row)) {
            data::debug_log("Door link " + std::to_string(i) + " of map " + std::to_string(from) +
                            " leads to door " + std::to_string(to_door) + " of map " +
                            std::to_string(to_map) + ", which does not exist; skipped");
            continue;
        }
        go_to_map(game, to_map);
        auto& leader = game.walkabout.trail[0];
        // Record words are 16-bit, so the pixels fit.
        leader.x = column * kTileSize;
        leader.y = row * kTileSize;
        auto& palettes = game.display.palettes;
        display::fade_out(game.display.video, palettes, game.platform, 0, 0, 0);
        palettes.fade_in_pending = 2;
        m.after_battle = false;
        // prepare_map reads this flag and then clears it, so it must be set first. A door back to
        // its own map keeps the party in its vehicle; one to another map makes it leave.
        m.same_map = to_map == from;
        prepare_map(game);
        battle::reset_battle_countdown(game);
        return true;
    }
    return false;
}

void count_battle_step(game::Game& game) {
    // use_door leaves this at 2, so the count that use_door_from_box makes after a successful door
    // does nothing.
    if (game.display.palettes.fade_in_pending != 0) return;
    const auto& leader = game.walkabout.trail[0];
    battle::battle_step(game, foe_zone(game.map, data::floor_div(leader.x, kTileSize),
                                       data::floor_div(leader.y, kTileSize)));
}

// The 1 is added in 64 bits, so the largest int cannot overflow before the clamp. Door 4 becomes
// 5, which check_door matches when d is 4.
void use_door_from_box(game::Game& game, int door, int /*box*/) {
    // Any number out of range names no door; it still counts as a forced check.
    game.walkabout.forced_door = static_cast<int>(data::clamp(std::int64_t{door} + 1, -1, kDoors + 1));
    check_door(game);
    count_battle_step(game);
}

void use_door_from_script(game::Game& game, int door) {
    use_door_from_box(game, door, 0);
    update_camera(game);
}

}  // namespace vellum::walkabout
