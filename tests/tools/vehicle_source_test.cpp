// vehicles.txt read into vehicle records, named by NPCs, built and read back as the player
// reads them when the party boards.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "builder/build_error.h"
#include "builder/source_reader.h"
#include "data/records.h"
#include "data/vehicle_format.h"
#include "support/game_fixture.h"
#include "support/source_tree.h"
#include "support/temp_dir.h"

namespace vellum {
namespace {

using namespace data;
using testing::HasSubstr;

// Describes two vehicles whose settings between them cover flags, actions, tile tests and numbers,
// then follows them from text to the words of the built record file. write_tree surrounds a
// vehicles.txt with the tags, boxes, scripts and encounters it may name, plus a map with an NPC
// that names a vehicle; read parses that tree, so write_tree has to be called first. The second
// test feeds in faulty texts and looks for the file and line in the error.
const char* const kVehicles = R"(# a boat and a balloon
[vehicle boat]
speed: 3
show: leader
blocked by: not a
get off: onto ahead
get off onto: not a
battles: none
use: get off
menu: script sail
riding tag: aboard
on board: box hello
on leaving: script sail

[vehicle balloon]
through walls: yes
doors: yes
step-on npcs: yes
show: party
get off: ahead
shadow: no
battles: sky
use: nothing
menu: menu
walls ignored on: a or b
board from: always
elevation: 12
)";

class VehicleSource : public ::testing::Test {
  protected:
    test::TempDir dir;
    // Declared after dir because it needs the path, and so destroyed before it.
    test::ScopedCwd cwd{dir.path()};

    // The map's NPC always names a vehicle, so a caller with its own vehicles text must also pass
    // a name that occurs in it. Otherwise reading fails over the NPC, whatever the text says.
    void write_tree(const std::string& vehicles, const std::string& npc_vehicle = "balloon") {
        // These entries give the names in kVehicles their numbers: tag aboard is 5, box hello is
        // 2, script sail is 3, and sky is the first encounter.
        test::write_files(
            dir.path(),
            {{"src/game.txt", "short name: t\n"},
             {"src/maps/m.txt",
              "[legend]\n. 0\n[tiles]\n..\n[npc keeper]\nvehicle: " + npc_vehicle +
                  "\n[npcs]\nkeeper at 1,0\n"},
             {"src/tags.txt", "aboard: 5\n"},
             {"src/heroes.txt", "[hero h]\n"},
             {"src/encounters.txt", "[encounter sky]\nformations: 0\n"},
             {"src/formations.txt", "[formation f]\n"},
             {"src/boxes/b.txt", "[box hello]\nHello\n---\nnumber: 2\n"},
             {"src/scripts/s.vsa", "script 3 sail { wait(1) }\n"},
             {"src/vehicles.txt", vehicles}});
        const auto black = test::master_colour(builder::default_master_palette(), 0);
        test::write_png(dir / "src/tilesets/t.png", 320, 200, [&](int, int) { return black; });
    }
    builder::GameSource read() { return builder::read_source_tree(dir / "src"); }
};

TEST_F(VehicleSource, EverySettingReachesItsWordAndNpcsNameTheirVehicle) {
    write_tree(kVehicles);
    const builder::GameSource game = read();
    ASSERT_EQ(game.vehicles.size(), 2u);
    EXPECT_EQ(game.maps[0].npc_definitions[0].vehicle, 2) << "the balloon, stored + 1";

    const auto rpg = test::write_test_game(game, dir.path());
    test::unpack_game(rpg, dir / "work");
    const auto record = [&](int r) {
        // No expected value is -7, so a word that the load leaves unfilled shows up as a mismatch.
        WordBuffer words(kVehicleRecordWords, -7);
        RecordTarget target;
        // The target has to point at words before load_record, which gets nowhere else to put the
        // record.
        set_record_target(target, words, kVehicleRecordBytes);
        load_record(target, dir / "work" / "t.veh", r);
        return words;
    };
    const auto boat = record(0);
    // The sign of an action depends on the word. In the menu word a script is positive, so sail is
    // 3; in the boarding and leaving words a box is positive and a script negative, so hello is 2
    // and sail is -3. "onto ahead" sets two flags, where the balloon's plain "ahead" sets one.
    const std::pair<int, std::int32_t> boat_words[] = {
        {kVehRecordSpeed, 3},
        {kVehRecordFlags, kVehShowLeader | kVehDismountAhead | kVehWalkOntoAhead},
        {kVehRecordBattles, -1},
        {kVehRecordUseAction, 0},
        {kVehRecordMenuAction, 3},
        {kVehRecordRidingTag, 5},
        {kVehRecordMountAction, 2},
        {kVehRecordDismountAction, -3},
        {kVehRecordOverrideWalls, 0},
        {kVehRecordBlockedBy, kTestNotA},
        {kVehRecordMountFrom, 0},
        {kVehRecordDismountTo, kTestNotA},
        {kVehRecordElevation, 0},
        {0, 0}};
    for (const auto& [word, value] : boat_words) EXPECT_EQ(boat[word], value) << "boat " << word;
    const auto balloon = record(1);
    // The balloon gives no speed and gets 4. Its encounter is number 0, stored as 1, which keeps
    // it apart from the -1 that "none" gives the boat. The use word holds -2 for nothing, and the
    // menu word -1 for the menu.
    const std::pair<int, std::int32_t> balloon_words[] = {
        {kVehRecordSpeed, 4},
        {kVehRecordFlags, kVehPassWalls | kVehDoors | kVehStepOnNpcs | kVehShowParty |
                              kVehDismountAhead | kVehNoShadow},
        {kVehRecordBattles, 1},
        {kVehRecordUseAction, -2},
        {kVehRecordMenuAction, -1},
        {kVehRecordOverrideWalls, kTestAOrB},
        {kVehRecordMountFrom, kTestAlways},
        {kVehRecordElevation, 12}};
    for (const auto& [word, value] : balloon_words)
        EXPECT_EQ(balloon[word], value) << "balloon " << word;
}

TEST_F(VehicleSource, MistakesNameTheLine) {
    const std::pair<std::string, const char*> cases[] = {
        {"[vehicle v]\nspeed: 7\n", "vehicles.txt:2: a speed is 1, 2, 4, 5, 10 or 20"},
        {"[vehicle v]\nblocked by: water\n", "vehicles.txt:2: unknown tile test \"water\""},
        {"[vehicle v]\nuse: fly\n", "vehicles.txt:2: expected nothing, menu, get off"},
        {"[vehicle v]\non board: box 0\n", "vehicles.txt:2: text box 0 cannot be"},
        {"[vehicle v]\nget off: sideways\n", "vehicles.txt:2: expected here, ahead or onto ahead"},
        {"[vehicle v]\nbattles: sea\n", "vehicles.txt:2"},
        {"[vehicle v]\nwheels: 4\n", "vehicles.txt:2"},
    };
    for (const auto& [text, message] : cases) {
        // The NPC names the same v that each text defines, so the mistake in vehicles.txt is the
        // only one left to report.
        write_tree(text, "v");
        try {
            read();
            ADD_FAILURE() << "no error for " << text;
        } catch (const builder::BuildError& e) {
            EXPECT_THAT(e.what(), HasSubstr(message)) << text;
        }
    }
    // Here the vehicle itself is in order and only the NPC's reference is wrong, so the error can
    // come from nothing else.
    write_tree("[vehicle v]\n", "raft");
    EXPECT_THROW(read(), builder::BuildError) << "an NPC naming a vehicle there is not";
}

}  // namespace
}  // namespace vellum
