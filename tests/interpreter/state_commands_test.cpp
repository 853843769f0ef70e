// The commands that switch suspend bits, read and set tags, globals and general data, and read
// the keys, the mouse, the clock and the calendar, run one at a time on a bare game.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/bits.h"
#include "data/debug_log.h"
#include "data/general_data.h"
#include "data/numbers.h"
#include "display/pages.h"
#include "game/game.h"
#include "game/walkabout_state.h"
#include "interpreter/commands.h"
#include "support/quiet_platform.h"
#include "support/temp_dir.h"
#include "walkabout/map.h"

namespace vellum::interpreter {

using namespace script;

namespace {

// What the interpreter leaves in script_value before a command runs; a command that gives no
// result must leave it there.
constexpr std::int32_t kLeftByInterpreter = 4321;

// Keys always down, so that an error box's key wait ends at once; a settable mouse and
// calendar.
class ScriptPlatform : public test::QuietPlatform {
  public:
    // The snapshot is cleared before key 57 is set, so no other key is ever reported down. The
    // count of calls lets a test tell whether an error box waited.
    void poll_keys(platform::KeySnapshot& down) override {
        down.fill(false);
        down[57] = true;
        ++polls;
    }
    platform::MouseReading read_mouse() override { return mouse; }
    void set_mouse_position(int x, int y) override {
        moved_x = x;
        moved_y = y;
    }
    platform::CalendarTime calendar_time() override { return calendar; }

    int polls = 0;
    platform::MouseReading mouse;
    // A start of -1 cannot be mistaken for a position that a test asks for.
    int moved_x = -1, moved_y = -1;
    platform::CalendarTime calendar;
};

struct StateCommands : ::testing::Test {
    // The order of these members matters: the working directory needs the temporary one, and the
    // game keeps using the platform. They are destroyed in reverse, so the working directory
    // changes back before the temporary one goes.
    test::TempDir dir;
    test::ScopedCwd cwd{dir.path()};
    ScriptPlatform platform;
    game::Game game{platform};

    StateCommands() { display::open_display(game.display.video, platform); }

    // Runs the command with these arguments and gives its script_value.
    std::int32_t run(std::int32_t number, std::initializer_list<std::int32_t> args = {}) {
        // Arguments of an earlier command would otherwise still be in place, and a command that
        // reads more of them than the test gives would depend on the order of the calls.
        game.script.args.fill(0);
        std::size_t i = 0;
        for (const auto v : args) game.script.args[i++] = v;
        game.script.script_value = kLeftByInterpreter;
        EXPECT_TRUE(run_state_command(game, number)) << number;
        return game.script.script_value;
    }
    // A reference, so tests both read a word and prepare it through this method.
    std::int32_t& word(int w) { return game.general_data[static_cast<std::size_t>(w)]; }
    bool tag(int t) { return data::read_bit(game.tags, 0, t) != 0; }
    // A reference to the instance's id field. The id is the number of its definition plus one,
    // with a minus sign while the instance is hidden.
    std::int32_t& npc_id(int i) { return walkabout::npc_field(game.map, walkabout::kNpcId, i); }
};

TEST_F(StateCommands, NumbersOfOtherGroupsAreLeftToThem) {
    // A false return tells the caller that the number is not one of this group. The three checks
    // together show that such a number has no side effect on the result or on the suspend bits.
    for (const std::int32_t number : {-1, 0,   1,   4,   9,   10,  11,  14,  16,  28,  36,
                                      86, 149, 156, 176, 203, 210, 229, 230, 232, 233, 100000}) {
        game.script.script_value = kLeftByInterpreter;
        EXPECT_FALSE(run_state_command(game, number)) << number;
        EXPECT_EQ(game.script.script_value, kLeftByInterpreter) << number;
        EXPECT_EQ(word(data::kGenSuspendBits), 0) << number;
    }
}

TEST_F(StateCommands, EachSuspendCommandSwitchesItsOwnBitAlone) {
    // Some bits answer to two pairs of commands: 57 and 118 both set bit 5, 58 and 119 both clear
    // it. The numbers follow no pattern, as with 49 and 51 for bit 3 but 50 and 95 for bit 4, so
    // the table spells out every one.
    const struct {
        std::int32_t number;
        int bit;
        bool set;
    } cases[] = {
        {5, 0, true},   {7, 0, false},  {6, 1, true},    {8, 1, false},   {47, 2, true},
        {48, 2, false}, {49, 3, true},  {51, 3, false},  {50, 4, true},   {95, 4, false},
        {57, 5, true},  {118, 5, true}, {58, 5, false},  {119, 5, false}, {62, 6, true},
        {168, 6, true}, {63, 6, false}, {169, 6, false}, {84, 7, true},   {85, 7, false},
        {27, 8, true},  {65, 8, false},
    };
    // Ten bits, 0 to 9, while the table covers 0 to 8. Bit 9 belongs to none of these commands and
    // must survive each clearing one.
    constexpr std::int32_t kAllBits = 0x3FF;
    for (const auto& c : cases) {
        // The word starts as the opposite of what the command does, so that a command with no
        // effect fails and so does one that touches a neighbouring bit.
        word(data::kGenSuspendBits) = c.set ? 0 : kAllBits;
        EXPECT_EQ(run(c.number), kLeftByInterpreter) << c.number;
        // Command 47 turns 0 into 1 << 2 = 4; command 48 turns 0x3FF into 0x3FF & ~4 = 0x3FB.
        const std::int32_t expected = c.set ? (1 << c.bit) : kAllBits & ~(1 << c.bit);
        EXPECT_EQ(word(data::kGenSuspendBits), expected) << c.number;
        // Setting a bit that is already set, or clearing a clear one, changes nothing.
        EXPECT_TRUE(run_state_command(game, c.number));
        EXPECT_EQ(word(data::kGenSuspendBits), expected) << c.number << " again";
    }
}

TEST_F(StateCommands, LettingFollowersFollowAgainRespacesTheTrail) {
    auto& trail = game.walkabout.trail;
    for (const std::int32_t number : {58, 119, 57}) {
        // The value 999 marks the entries that the command has to compute; one that is still 999
        // afterwards was not respaced.
        for (auto& e : trail) e = {.x = 999, .y = 999, .dir = walkabout::kWest};
        // Entries 0, 5, 10 and 15 are the fixed points of the trail, and the entries between them
        // are filled in from these. The first gap runs 80 pixels along x alone, the second 40
        // along y alone, so each axis can be checked by itself.
        trail[0] = {.x = 100, .y = 40, .dir = walkabout::kEast};
        trail[5] = {.x = 20, .y = 40, .dir = walkabout::kNorth};
        trail[10] = {.x = 20, .y = 0, .dir = walkabout::kNorth};
        trail[15] = {.x = 20, .y = 0, .dir = walkabout::kNorth};
        run(number);
        if (number == 57) {
            // Suspending them leaves the footsteps as they were.
            EXPECT_EQ(trail[1].x, 999);
            continue;
        }
        // A gap is crossed in four steps, not five: 80 / 4 = 20 pixels each, so entry 4 already
        // stands where entry 5 does.
        const int xs[] = {100, 80, 60, 40, 20, 20};
        for (int j = 0; j <= 5; ++j) EXPECT_EQ(trail[j].x, xs[j]) << number << " entry " << j;
        // The entries between take the direction of the fixed point in front of them, east from
        // entry 0 and not north from entry 5.
        EXPECT_EQ(trail[1].dir, walkabout::kEast) << number;
        // The same rule on y: 40 / 4 = 10 pixels a step, with entry 9 already at the 0 of entry
        // 10.
        const int ys[] = {40, 30, 20, 10, 0, 0};
        for (int j = 5; j <= 10; ++j) {
            EXPECT_EQ(trail[j].y, ys[j - 5]) << number << " entry " << j;
        }
    }
}

TEST_F(StateCommands, AllowingRandomBattlesAgainRestartsTheCountdown) {
    for (const std::int32_t number : {63, 169}) {
        game.random.seed(77);
        // A second generator with the same seed gives the number the command must draw. This holds
        // only while the command makes that draw first, so an extra draw before it would fail
        // here.
        data::Random same(77);
        const auto expected = data::random_spread(same, 100, 60);
        game.walkabout.battle_countdown = 0;
        run(number);
        EXPECT_EQ(game.walkabout.battle_countdown, expected) << number;
        // The bounds follow from a centre of 100 and a spread of 60: 100 - 60 = 40 at the bottom
        // and 100 + 59 = 159 at the top.
        EXPECT_GE(game.walkabout.battle_countdown, 40);
        EXPECT_LE(game.walkabout.battle_countdown, 159);
    }
    for (const std::int32_t number : {62, 168}) {
        // The commands that suspend battles must leave a countdown that is already running, here
        // at 3.
        game.walkabout.battle_countdown = 3;
        run(number);
        EXPECT_EQ(game.walkabout.battle_countdown, 3) << number;
    }
}

TEST_F(StateCommands, CheckTagGivesOneOrZero) {
    data::set_bit(game.tags, 0, 5, 1);
    // A negative condition asks whether the tag is off. With only tag 5 on, 5 gives 1 and -5 gives
    // 0, while 6 gives 0 and -6 gives 1. Tag 2048 is past the end of the set and reads as off, so
    // -2048 gives 1.
    const struct {
        std::int32_t condition;
        std::int32_t result;
    } cases[] = {
        {0, 0},  {1, 0},    {-1, 1},   {5, 1},     {-5, 0},    {6, 0},
        {-6, 1}, {2047, 0}, {2048, 0}, {-2048, 1}, {32767, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(run(12, {c.condition}), c.result) << c.condition;
}

TEST_F(StateCommands, SetTagTurnsOnlyTagsAboveOneOnForExactlyOne) {
    // The value is compared with exactly 1 and not tested for being nonzero, so 2 and -1 turn the
    // tag off as 0 does.
    const struct {
        std::int32_t tag;
        std::int32_t value;
        bool on;
    } cases[] = {
        {5, 1, true}, {5, 0, false}, {5, 2, false}, {5, -1, false}, {2, 1, true}, {2047, 1, true},
    };
    for (const auto& c : cases) {
        // The tag starts in the opposite state, so every case has to change it.
        data::set_bit(game.tags, 0, c.tag, c.on ? 0 : 1);
        EXPECT_EQ(run(13, {c.tag, c.value}), kLeftByInterpreter);
        EXPECT_EQ(tag(c.tag), c.on) << c.tag << " = " << c.value;
    }

    game.tags.fill(0);
    for (const std::int32_t t : {0, 1, -5}) {
        run(13, {t, 1});
        EXPECT_EQ(game.tags, data::TagSet{}) << t;
    }
    // A tag beyond the set is lost, as every bit outside its buffer is.
    run(13, {2048, 1});
    EXPECT_EQ(game.tags, data::TagSet{});
    // The log line shows that 2048 was passed on to the bit writer and refused there, unlike 0, 1
    // and negative tags, which the command drops itself.
    EXPECT_NE(test::read_file(dir / data::kDebugLogName).find("setbit overflow"),
              std::string::npos);
}

TEST_F(StateCommands, SettingATagShowsAndHidesTheNpcsThatDependOnIt) {
    // Definition 0 appears while tag 5 is on; definition 1 always, but its instance was left
    // hidden: only a presence update brings it back.
    game.map.npc_definitions[walkabout::kNpcAppearTag1] = 5;
    // Both instances start hidden: -1 stands for definition 0 and -2 for definition 1.
    npc_id(0) = -1;
    npc_id(1) = -2;

    // If either call ran a presence update, instance 1 would come back as 2, since its definition
    // does not depend on a tag.
    run(13, {0, 1});
    run(13, {1, 1});
    EXPECT_EQ(npc_id(1), -2) << "setting tag 0 or 1 does nothing at all";

    // One update goes over the other instances too, so instance 1 returns although tag 5 has
    // nothing to do with it.
    run(13, {5, 1});
    EXPECT_EQ(npc_id(0), 1);
    EXPECT_EQ(npc_id(1), 2);
    // Turning the tag off runs the update as well, and hides just the instance whose definition
    // names that tag.
    run(13, {5, 0});
    EXPECT_EQ(npc_id(0), -1);
    EXPECT_EQ(npc_id(1), 2);
}

TEST_F(StateCommands, GlobalsReadAndWriteWithinTheirRange) {
    // Both ends of the range count as inside it, which makes 1025 globals.
    for (const std::int32_t g : {0, 1024}) {
        EXPECT_EQ(run(115, {g, -7}), kLeftByInterpreter);
        EXPECT_EQ(run(114, {g}), -7) << g;
    }
    EXPECT_EQ(platform.polls, 0) << "no error box";
}

TEST_F(StateCommands, GlobalsOutOfRangeAreReportedAndTouchNothing) {
    // A filler other than 0 and other than the 9 written below, so that any stray write shows in
    // the last loop.
    game.globals.values.fill(3);
    // The number is put into the message with a blank in front when it is not negative, and the
    // minus sign takes the place of that blank otherwise: "global 1025" but "global-1".
    const struct {
        std::int32_t number;
        std::int32_t global;
        const char* message;
    } cases[] = {
        {114, 1025, "Script error: Cannot read global 1025. out of range"},
        {114, -1, "Script error: Cannot read global-1. out of range"},
        {115, 1025, "Script error: Cannot write global 1025. out of range"},
        {115, -32768, "Script error: Cannot write global-32768. out of range"},
    };
    for (const auto& c : cases) {
        const int polls = platform.polls;
        EXPECT_EQ(run(c.number, {c.global, 9}), kLeftByInterpreter) << c.message;
        // One poll is enough because the platform reports a key as down from the start.
        EXPECT_EQ(platform.polls, polls + 1) << "the error box waits for a key: " << c.message;
        EXPECT_NE(test::read_file(dir / data::kDebugLogName).find(c.message), std::string::npos)
            << c.message;
    }
    for (const auto v : game.globals.values) ASSERT_EQ(v, 3);
}

TEST_F(StateCommands, GeneralDataWordsWithinZeroTo104) {
    // Each word holds 1000 plus its own index, so a read that is off by one gives a wrong number
    // and not a chance match.
    for (int w = 0; w <= 104; ++w) word(w) = 1000 + w;
    EXPECT_EQ(run(147, {0}), 1000);
    EXPECT_EQ(run(147, {104}), 1104);
    EXPECT_EQ(run(147, {-1}), kLeftByInterpreter);
    EXPECT_EQ(run(147, {105}), kLeftByInterpreter);

    run(148, {104, -5});
    EXPECT_EQ(word(104), -5);
    run(148, {0, 12});
    EXPECT_EQ(word(0), 12);
    // A copy of the whole block, so that a refused write that landed in some other word would also
    // be found.
    const auto before = game.general_data;
    run(148, {-1, 77});
    run(148, {105, 77});
    EXPECT_EQ(game.general_data, before);
    EXPECT_EQ(game.general_data.size(), data::kGeneralDataSize);

    // Commands 92, 93 and 94 take no argument and read the fixed words 51, 52 and 53.
    word(51) = 2;
    word(52) = 23;
    word(53) = 59;
    EXPECT_EQ(run(92), 2);
    EXPECT_EQ(run(93), 23);
    EXPECT_EQ(run(94), 59);
}

TEST_F(StateCommands, DeathScriptIsNeverNegative) {
    for (const auto& [given, stored] : {std::pair{7, 7}, {0, 0}, {-3, 0}}) {
        // The 99 makes sure that a stored 0 was written by the command and was not there before.
        word(data::kGenDeathScript) = 99;
        EXPECT_EQ(run(74, {given}), kLeftByInterpreter);
        EXPECT_EQ(word(data::kGenDeathScript), stored) << given;
    }
}

TEST_F(StateCommands, KeyStateAsTheKeyboardLayerHasIt) {
    // The state is handed over as it is, so a 2 must not come back as 1. Index 255 is the last one
    // with a state; 256 and -1 read as 0.
    game.keyboard.key_state[57] = 2;
    game.keyboard.key_state[255] = 2;
    EXPECT_EQ(run(30, {57}), 2);
    EXPECT_EQ(run(30, {58}), 0);
    EXPECT_EQ(run(30, {255}), 2);
    EXPECT_EQ(run(30, {256}), 0);
    EXPECT_EQ(run(30, {-1}), 0);
}

TEST_F(StateCommands, MouseInPagePixelsWithinItsArea) {
    // The window has two pixels for each page pixel, so x 100 becomes 50 and y 61 becomes 30,
    // rounded down. The buttons value 2 has only bit 1 set.
    platform.mouse = {.in_window = true, .x = 100, .y = 61, .buttons = 2};
    EXPECT_EQ(run(160), 50);
    EXPECT_EQ(run(161), 30);

    // The button number picks a bit of the buttons value: bit 0 is clear and bit 1 is set. Button
    // -1 gives 0, but from 2 upwards the command leaves no result.
    const struct {
        std::int32_t button;
        std::int32_t result;
    } buttons[] = {{0, 0}, {1, 1}, {-1, 0}, {2, kLeftByInterpreter}, {32767, kLeftByInterpreter}};
    for (const auto& b : buttons) EXPECT_EQ(run(162, {b.button}), b.result) << b.button;

    // The arguments are the limits 10 to 20 for x and 5 to 8 for y. The pointer at 50, 30 is
    // outside both, so it reads as the nearest corner, 20, 8.
    run(164, {10, 20, 5, 8});
    EXPECT_EQ(run(160), 20);
    EXPECT_EQ(run(161), 8);
    // Command 159 gives 1 and also lifts the limits set above, so the order of these calls
    // matters.
    EXPECT_EQ(run(159), 1);
    EXPECT_EQ(run(160), 50) << "the whole page again";
    EXPECT_EQ(run(161), 30);

    // The way back from page to window doubles the position: 7 * 2 = 14 and 9 * 2 = 18.
    run(163, {7, 9});
    EXPECT_EQ(platform.moved_x, 14) << "the window is twice the page";
    EXPECT_EQ(platform.moved_y, 18);
    // Outside the window the pointer stays where it was put.
    platform.mouse = {};
    EXPECT_EQ(run(160), 7);
    EXPECT_EQ(run(161), 9);
}

TEST_F(StateCommands, SeedingMakesTheNumbersRepeat) {
    const auto draws = [this] {
        std::vector<std::int64_t> v;
        // Eight draws out of a million values make it practically impossible for two different
        // seeds to agree by chance.
        for (int i = 0; i < 8; ++i) v.push_back(data::random_int(game.random, 1000000));
        return v;
    };
    EXPECT_EQ(run(108, {1234}), kLeftByInterpreter);
    const auto first = draws();
    run(108, {1234});
    EXPECT_EQ(draws(), first);
    run(108, {1235});
    EXPECT_NE(draws(), first);
    // A negative seed is an ordinary one and repeats like the others; only 0 is special.
    run(108, {-1});
    const auto negative = draws();
    run(108, {-1});
    EXPECT_EQ(draws(), negative);

    // Seed 0 takes the time of day instead: 01:02:03 is second 3723.
    platform.calendar = {.year = 2024, .month = 1, .day = 1, .hour = 1, .minute = 2, .second = 3};
    run(108, {0});
    const auto by_clock = draws();
    // The hour, minute and second add up to 1 * 3600 + 2 * 60 + 3 = 3723, so this seed must give
    // the same draws.
    run(108, {3723});
    EXPECT_EQ(draws(), by_clock);
}

TEST_F(StateCommands, ClockAndDateFromTheCalendar) {
    // The expected values are listed with the time first and then month, day and year, which is
    // not the order of the calendar fields beside them.
    const struct {
        platform::CalendarTime at;
        std::int32_t hour, minute, second, month, day, year;
    } cases[] = {
        {{.year = 2024, .month = 3, .day = 7, .hour = 13, .minute = 5, .second = 9},
         13,
         5,
         9,
         3,
         7,
         2024},
        {{.year = 1999, .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 59},
         23,
         59,
         59,
         12,
         31,
         1999},
        {{.year = 987, .month = 1, .day = 1, .hour = 0, .minute = 0, .second = 0},
         0,
         0,
         0,
         1,
         1,
         987},
        // A year of five digits keeps its first four, as the date text's last field.
        {{.year = 12345, .month = 6, .day = 15, .hour = 12, .minute = 0, .second = 30},
         12,
         0,
         30,
         6,
         15,
         1234},
    };
    for (const auto& c : cases) {
        // The calendar changes between the cases while the game stays the same, so a command that
        // kept an earlier reading would fail from the second case on.
        platform.calendar = c.at;
        EXPECT_EQ(run(200), c.hour) << c.at.year;
        EXPECT_EQ(run(201), c.minute) << c.at.year;
        EXPECT_EQ(run(202), c.second) << c.at.year;
        EXPECT_EQ(run(226), c.month) << c.at.year;
        EXPECT_EQ(run(227), c.day) << c.at.year;
        EXPECT_EQ(run(228), c.year) << c.at.year;
    }
}

}  // namespace
}  // namespace vellum::interpreter
