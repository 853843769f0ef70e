#pragma once
// The player's command line: the game's own options ("w", "f", "keyonly" after a dash or a
// slash) and the player's long options for headless runs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellum::app {

struct CommandLine {
    std::string game;  // the last argument that is not an option
    bool keyboard_only = false;
    std::optional<bool> fullscreen;  // set by "w"/"windowed" (false) or "f"/"fullscreen" (true)
    bool headless = false;
    std::string input_file;
    std::optional<std::int64_t> run_for_ms;
    std::optional<std::uint32_t> seed;
    bool help = false;
    bool version = false;
    std::string error;  // non-empty: the command line is unusable
    std::vector<std::string> warnings;
};

// The arguments after the program's name.
CommandLine parse_command_line(const std::vector<std::string>& args);

std::string help_text();

}  // namespace vellum::app
