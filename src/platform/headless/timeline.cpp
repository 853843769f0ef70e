/*
 * Turns the text of a timeline, one event per line as a time in milliseconds, an action and what
 * that action needs, into events sorted by time. parse_timeline cuts the text into lines, drops
 * comments and blank lines, and passes the words of each remaining line to parse_line, which
 * checks them against a table of actions and resolves keys through key_from_name. The first bad
 * line ends the parse with a numbered message and no events. The words are views into the caller's
 * text, so nothing is copied until an error message is built.
 */
#include "platform/headless/timeline.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace vellum::platform {
namespace {

// Names must be in lower case here, because the lookup folds only the word it is given.
struct KeyName {
    std::string_view name;
    int code;
};

// Letters are not listed: they are looked up through their keyboard rows below.
constexpr KeyName kKeyNames[] = {
    {"esc", 1},         {"minus", 12},       {"equals", 13},       {"backspace", 14},
    {"tab", 15},        {"leftbracket", 26}, {"rightbracket", 27}, {"enter", 28},
    {"ctrl", 29},       {"semicolon", 39},   {"apostrophe", 40},   {"tilde", 41},
    {"lshift", 42},     {"backslash", 43},   {"comma", 51},        {"period", 52},
    {"slash", 53},      {"rshift", 54},      {"alt", 56},          {"space", 57},
    {"capslock", 58},   {"f1", 59},          {"f2", 60},           {"f3", 61},
    {"f4", 62},         {"f5", 63},          {"f6", 64},           {"f7", 65},
    {"f8", 66},         {"f9", 67},          {"f10", 68},          {"numlock", 69},
    {"scrolllock", 70}, {"home", 71},        {"up", 72},           {"pageup", 73},
    {"kpminus", 74},    {"left", 75},        {"right", 77},        {"kpplus", 78},
    {"end", 79},        {"down", 80},        {"pagedown", 81},     {"insert", 82},
    {"delete", 83},     {"f11", 87},         {"f12", 88},
};

// Codes rise by one along a row, so a letter's code is first_code plus its position: "d" is third
// in its row, 30 + 2 = 32.
struct LetterRow {
    std::string_view letters;
    int first_code;
};

constexpr std::array<LetterRow, 3> kLetterRows{{
    {"qwertyuiop", 16},
    {"asdfghjkl", 30},
    {"zxcvbnm", 44},
}};

// Far beyond any run, and small enough that T + D can never overflow.
constexpr std::int64_t kMaxTimeMs = 1'000'000'000'000'000;

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only a is folded; lower_b must be in lower case already, or a capital in it would never match.
bool equals_ignoring_case(std::string_view a, std::string_view lower_b) {
    if (a.size() != lower_b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower_b[i]) return false;
    }
    return true;
}

// Counting '\r' as blank lets files with CRLF line ends parse like the others.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        // Blanks at the end of the line leave i equal to start, which must not add an empty word.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Digits only, no sign; nullopt when empty, not a number or above the limit.
std::optional<std::int64_t> parse_count(std::string_view word, std::int64_t limit) {
    if (word.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after every digit, so value never exceeds limit * 10 + 9 and cannot overflow,
        // however long the word is.
        if (value > limit) return std::nullopt;
    }
    return value;
}

// The word as it may appear in a message: short, and printable whatever bytes the file held.
std::string quoted(std::string_view word) {
    constexpr std::size_t kMaxShown = 32;
    std::string out = "\"";
    for (std::size_t i = 0; i < word.size() && i < kMaxShown; ++i) {
        const char c = word[i];
        // Bytes above 126 become '?' whether char is signed or not: they are then either negative
        // or too large.
        out += (c >= 32 && c <= 126) ? c : '?';
    }
    if (word.size() > kMaxShown) out += "...";
    out += '"';
    return out;
}

// An empty error means success; events then holds one event, or two for a hold.
struct LineResult {
    std::vector<TimelineEvent> events;
    std::string error;  // without the line number
};

// Needs at least one word, since words[0] is read unchecked; parse_timeline skips lines that have
// none.
LineResult parse_line(const std::vector<std::string_view>& words) {
    LineResult result;
    const auto time = parse_count(words[0], kMaxTimeMs);
    if (!time) {
        result.error = "expected a time in milliseconds, found " + quoted(words[0]);
        return result;
    }
    if (words.size() < 2) {
        result.error = "missing an action after the time";
        return result;
    }
    const std::string_view action = words[1];

    struct ActionShape {
        std::string_view name;
        TimelineAction action;
        std::size_t word_count;  // including the time and the action
    };
    // word_count drives all the checks below: 3 or more means a key follows, and 4 means a
    // duration too. A hold starts as a plain Down, and its release is added at the end.
    constexpr std::array<ActionShape, 6> kShapes{{
        {"down", TimelineAction::Down, 3},
        {"up", TimelineAction::Up, 3},
        {"tap", TimelineAction::Tap, 3},
        {"hold", TimelineAction::Down, 4},
        {"quit", TimelineAction::Quit, 2},
        {"capture", TimelineAction::Capture, 2},
    }};
    const auto shape = std::find_if(kShapes.begin(), kShapes.end(), [&](const ActionShape& s) {
        return equals_ignoring_case(action, s.name);
    });
    if (shape == kShapes.end()) {
        result.error = "unknown action " + quoted(action);
        return result;
    }
    if (words.size() < shape->word_count) {
        result.error = std::string(shape->name) +
                       (shape->word_count == 4 ? " needs a key and a duration" : " needs a key");
        return result;
    }
    if (words.size() > shape->word_count) {
        result.error =
            "unexpected " + quoted(words[shape->word_count]) + " after " + std::string(shape->name);
        return result;
    }

    TimelineEvent event;
    event.time_ms = *time;
    event.action = shape->action;
    if (shape->word_count >= 3) {
        const auto key = key_from_name(words[2]);
        if (!key) {
            result.error = "unknown key " + quoted(words[2]);
            return result;
        }
        event.key = *key;
    }
    result.events.push_back(event);

    if (shape->word_count == 4) {
        const auto duration = parse_count(words[3], kMaxTimeMs);
        if (!duration) {
            // The press was already pushed, and a failed line must leave no events.
            result.events.clear();
            result.error = "expected a duration in milliseconds, found " + quoted(words[3]);
            return result;
        }
        // "100 hold a 50" gives Down at 100 and Up at 150, both for key 30.
        TimelineEvent release = event;
        release.action = TimelineAction::Up;
        release.time_ms = *time + *duration;
        result.events.push_back(release);
    }
    return result;
}

}  // namespace

// A leading digit means a scan code, not the key that types it: "1" is code 1, the same as "esc".
// A single character is looked up only among the letters, so a comma must be written as "comma".
// Names ignore case.
std::optional<int> key_from_name(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (name[0] >= '0' && name[0] <= '9') {
        const auto code = parse_count(name, 128);
        if (!code || *code < 1) return std::nullopt;
        return static_cast<int>(*code);
    }
    if (name.size() == 1) {
        const char letter = lower(name[0]);
        for (const auto& row : kLetterRows) {
            const auto at = row.letters.find(letter);
            if (at != std::string_view::npos) return row.first_code + static_cast<int>(at);
        }
        return std::nullopt;
    }
    for (const auto& entry : kKeyNames) {
        if (equals_ignoring_case(name, entry.name)) return entry.code;
    }
    return std::nullopt;
}

TimelineParse parse_timeline(std::string_view text) {
    TimelineParse parse;
    std::size_t line_number = 0;
    std::size_t start = 0;
    // With <=, text that does not end in a newline still has its last line read; after a final
    // newline, one empty line is read and skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Blank and comment lines count too, so the number in an error matches the file.
        ++line_number;

        const auto comment = line.find('#');
        if (comment != std::string_view::npos) line = line.substr(0, comment);
        const auto words = split_words(line);
        if (words.empty()) continue;

        LineResult result = parse_line(words);
        if (!result.error.empty()) {
            parse.events.clear();
            parse.error = "line " + std::to_string(line_number) + ": " + result.error;
            return parse;
        }
        parse.events.insert(parse.events.end(), result.events.begin(), result.events.end());
    }
    // Lines may come in any order. The sort must be stable so that events of the same moment keep
    // file order: a hold of 0 ms has to press before it releases.
    std::stable_sort(
        parse.events.begin(), parse.events.end(),
        [](const TimelineEvent& a, const TimelineEvent& b) { return a.time_ms < b.time_ms; });
    return parse;
}

}  // namespace vellum::platform
