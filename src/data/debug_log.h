#pragma once
// The quiet channel for problems the game can live with: one line appended to "g_debug.txt"
// in the current directory, opened and closed for every line so nothing is lost in a crash.

#include <cstdint>
#include <string_view>

namespace vellum::data {

inline constexpr const char* kDebugLogName = "g_debug.txt";
// The size the file stops growing at: the line that would cross it is replaced by one that says
// so, and every later line is dropped.
inline constexpr std::uintmax_t kDebugLogLimitBytes = 64u << 20;
inline constexpr std::string_view kDebugLogFullLine =
    "g_debug.txt is full: later lines are dropped until it is removed";

// Best effort: when the file cannot be opened the line is lost and nothing else happens.
void debug_log(std::string_view text);

// The one line for something a game asks for before this player has it: "<who> asks for
// <what>, which is not part of this player yet".
void log_not_yet(std::string_view who, std::string_view what);
// The same for something asked without a "who": "<what> is not part of this player yet".
void log_not_built(std::string_view what);

}  // namespace vellum::data
