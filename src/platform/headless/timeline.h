#pragma once
// The keyboard timeline that drives a headless run: one event a line, in virtual milliseconds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellum::platform {

enum class TimelineAction { Down, Up, Tap, Quit, Capture };

struct TimelineEvent {
    std::int64_t time_ms = 0;
    TimelineAction action = TimelineAction::Down;
    int key = 0;  // scan code 1 to 128 for Down, Up and Tap
};

struct TimelineParse {
    std::vector<TimelineEvent> events;  // sorted by time, file order kept for equal times
    std::string error;                  // empty on success; otherwise names the line number
};

// A "hold KEY D" becomes a Down at T and an Up at T + D.
TimelineParse parse_timeline(std::string_view text);

// A scan code from a key name (case-insensitive) or a number 1 to 128.
std::optional<int> key_from_name(std::string_view name);

}  // namespace vellum::platform
