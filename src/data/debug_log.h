#pragma once
// The quiet channel for problems the game can live with: one line appended to "g_debug.txt"
// in the current directory, opened and closed for every line so nothing is lost in a crash.

#include <string_view>

namespace vellum::data {

inline constexpr const char* kDebugLogName = "g_debug.txt";

// Best effort: when the file cannot be opened the line is lost and nothing else happens.
void debug_log(std::string_view text);

}  // namespace vellum::data
