/*
 * Checks that timeline text becomes a time-ordered list of key, quit and capture events, and that
 * bad text becomes an error with no events. Scripts go through parse_timeline and both halves of
 * its result are compared, while key_from_name is also tried alone for its names, numbers and
 * refusals. The equality operator and printer at the top serve those vector comparisons and their
 * failure messages. Expected keys are scan codes, so A appears as 30 and Space as 57.
 */
#include "platform/headless/timeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellum::platform {
// Beside the type, so that the comparisons inside GoogleTest find them.
bool operator==(const TimelineEvent& a, const TimelineEvent& b) {
    return a.time_ms == b.time_ms && a.action == b.action && a.key == b.key;
}

// GoogleTest finds this through the event's namespace and uses it in failure messages. The action
// is shown as its number.
void PrintTo(const TimelineEvent& e, std::ostream* os) {
    *os << "{" << e.time_ms << ", " << static_cast<int>(e.action) << ", " << e.key << "}";
}

namespace {

using A = TimelineAction;

TEST(Timeline, ParsesEachAction) {
    struct Case {
        const char* text;
        std::vector<TimelineEvent> events;
    };
    // A hold becomes two events: 20 hold LShift 35 gives a Down at 20 and an Up at 20 + 35 = 55,
    // and a length of 0 still gives both. Actions without a key carry 0 in its place. The time
    // 4000000000 is beyond a signed 32-bit integer, so it catches any narrowing.
    const Case cases[] = {
        {"100 down A", {{100, A::Down, 30}}},
        {"5 up enter", {{5, A::Up, 28}}},
        {"0 tap Space", {{0, A::Tap, 57}}},
        {"20 hold LShift 35", {{20, A::Down, 42}, {55, A::Up, 42}}},
        {"20 hold Z 0", {{20, A::Down, 44}, {20, A::Up, 44}}},
        {"7 quit", {{7, A::Quit, 0}}},
        {"9 capture", {{9, A::Capture, 0}}},
        {"3 DOWN 128", {{3, A::Down, 128}}},
        {"3 Tap 1", {{3, A::Tap, 1}}},
        {"  12\tTAP\tf12   ", {{12, A::Tap, 88}}},
        {"4000000000 QUIT", {{4000000000, A::Quit, 0}}},
        {"1 CaPtUrE", {{1, A::Capture, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parse = parse_timeline(c.text);
        EXPECT_EQ(parse.error, "");
        EXPECT_EQ(parse.events, c.events);
    }
}

TEST(Timeline, KeyNamesAndNumbers) {
    struct Case {
        const char* name;
        int code;
    };
    const Case named[] = {
        {"Esc", 1},
        {"Minus", 12},
        {"Equals", 13},
        {"Backspace", 14},
        {"Tab", 15},
        {"Q", 16},
        {"P", 25},
        {"LeftBracket", 26},
        {"RightBracket", 27},
        {"Enter", 28},
        {"Ctrl", 29},
        {"A", 30},
        {"G", 34},
        {"L", 38},
        {"Semicolon", 39},
        {"Apostrophe", 40},
        {"Tilde", 41},
        {"LShift", 42},
        {"Backslash", 43},
        {"Z", 44},
        {"N", 49},
        {"M", 50},
        {"Comma", 51},
        {"Period", 52},
        {"Slash", 53},
        {"RShift", 54},
        {"Alt", 56},
        {"Space", 57},
        {"CapsLock", 58},
        {"F1", 59},
        {"F5", 63},
        {"F10", 68},
        {"NumLock", 69},
        {"ScrollLock", 70},
        {"Home", 71},
        {"Up", 72},
        {"PageUp", 73},
        {"KpMinus", 74},
        {"Left", 75},
        {"Right", 77},
        {"KpPlus", 78},
        {"End", 79},
        {"Down", 80},
        {"PageDown", 81},
        {"Insert", 82},
        {"Delete", 83},
        {"F11", 87},
        {"F12", 88},
        // Case does not matter.
        {"ESC", 1},
        {"pageup", 73},
        {"kPpLuS", 78},
        {"q", 16},
        {"m", 50},
        {"f12", 88},
        // Numbers are scan codes: the digit keys go by number.
        {"1", 1},
        {"2", 2},
        {"11", 11},
        {"128", 128},
    };
    for (const auto& c : named) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(key_from_name(c.name), c.code);
    }

    // Valid codes run from 1 to 128, so 0 and 129 sit just outside. 4294967298 is 2^32 + 2 and
    // would pass for code 2 if cut to 32 bits. Names and numbers must match whole: Ctrl2 and 1a
    // are refused, not read up to the odd character.
    const char* unknown[] = {"",   "0",      "129",   "1000",  "-1",     "+5",
                             "1a", "F13",    "F0",    "Shift", "Escape", "AA",
                             "Kp", "Return", "Ctrl2", "Ä",     "0x1C",   "4294967298"};
    for (const char* name : unknown) {
        SCOPED_TRACE(name);
        EXPECT_EQ(key_from_name(name), std::nullopt);
    }
}

TEST(Timeline, CommentsBlankLinesAndLineEndings) {
    // Covers a # straight after a key name, a carriage return before the newline and a last line
    // without one. The commented-out line for time 20 must leave no event.
    const auto parse = parse_timeline(
        "# a header\n"
        "\n"
        "   \t \n"
        "10 down A # press\n"
        "#20 up A\n"
        "30 up A#right after\n"
        "40 tap B\r\n"
        "   # indented comment\n"
        "50 quit");
    EXPECT_EQ(parse.error, "");
    const std::vector<TimelineEvent> expected = {
        {10, A::Down, 30}, {30, A::Up, 30}, {40, A::Tap, 48}, {50, A::Quit, 0}};
    EXPECT_EQ(parse.events, expected);

    const auto empty = parse_timeline("");
    EXPECT_EQ(empty.error, "");
    EXPECT_TRUE(empty.events.empty());
}

TEST(Timeline, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* prefix;
        const char* mentions;  // a word the message must quote, or ""
    };
    const Case cases[] = {
        {"bogus", "line 1: ", "bogus"},
        {"0 down A\n10 down Foo\n", "line 2: ", "Foo"},
        {"\n\n# c\n10 jump A", "line 4: ", "jump"},
        {"0 down A\n\n0 up A\nx down A", "line 4: ", ""},
        {"-5 down A", "line 1: ", ""},
        {"+5 down A", "line 1: ", ""},
        {"5ms down A", "line 1: ", ""},
        {"99999999999999999999 down A", "line 1: ", ""},
        {"10", "line 1: ", ""},
        {"10 down", "line 1: ", ""},
        {"10 down A B", "line 1: ", "B"},
        {"10 down 0", "line 1: ", ""},
        {"10 down 129", "line 1: ", "129"},
        {"10 hold A", "line 1: ", ""},
        {"10 hold A x", "line 1: ", ""},
        {"10 hold A -3", "line 1: ", ""},
        {"10 hold A 5 6", "line 1: ", ""},
        {"10 hold Nope 5", "line 1: ", "Nope"},
        {"10 quit now", "line 1: ", "now"},
        {"10 capture 5", "line 1: ", ""},
        {"10 tap A\n20 tap A\n30 tap\n", "line 3: ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parse = parse_timeline(c.text);
        // Searching with rfind from position 0 can match just at the start, so this is a
        // starts-with test.
        EXPECT_EQ(parse.error.rfind(c.prefix, 0), 0u) << parse.error;
        // An empty word is found at position 0, so rows with nothing to quote pass here.
        EXPECT_NE(parse.error.find(c.mentions), std::string::npos) << parse.error;
        EXPECT_GT(parse.error.size(), std::string(c.prefix).size());
        EXPECT_TRUE(parse.events.empty());
    }
}

TEST(Timeline, MessagesShowOnlyPrintableText) {
    // The key name has 200 letters, so the message can stay under 100 characters just by
    // shortening what it quotes.
    const std::string text = "10 down \x01\x7f" + std::string(200, 'k');
    const auto parse = parse_timeline(text);
    ASSERT_EQ(parse.error.rfind("line 1: ", 0), 0u);
    EXPECT_LT(parse.error.size(), 100u);
    for (char c : parse.error) EXPECT_TRUE(c >= 32 && c <= 126) << static_cast<int>(c);
}

TEST(Timeline, EqualTimesKeepFileOrder) {
    struct Case {
        const char* text;
        std::vector<TimelineEvent> events;
    };
    // The sort by time must be stable: in the first script the two events at 10 move ahead, and
    // the three at 50 keep the order A, C, D.
    const Case cases[] = {
        {"50 down A\n10 down B\n50 up C\n10 capture\n50 tap D\n",
         {{10, A::Down, 48},
          {10, A::Capture, 0},
          {50, A::Down, 30},
          {50, A::Up, 46},
          {50, A::Tap, 32}}},
        // A hold's release sits at the hold's own line for ordering purposes.
        {"0 hold A 20\n20 down B\n", {{0, A::Down, 30}, {20, A::Up, 30}, {20, A::Down, 48}}},
        {"10 down B\n0 hold A 10\n", {{0, A::Down, 30}, {10, A::Down, 48}, {10, A::Up, 30}}},
        {"5 up A\n5 down A\n5 up A", {{5, A::Up, 30}, {5, A::Down, 30}, {5, A::Up, 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parse = parse_timeline(c.text);
        EXPECT_EQ(parse.error, "");
        EXPECT_EQ(parse.events, c.events);
    }
}

}  // namespace
}  // namespace vellum::platform
