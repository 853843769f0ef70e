#pragma once
// The player's spine: the command line, the working directory and its lock, choosing and
// unpacking the game, the outer loop and the one place where the program ends.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vellum::game {
struct Game;
}

namespace vellum::app {

inline constexpr const char* kVersionString = "VELLUMKIT Player tamarind 20060211";

// Makes the windowed platform, the SDL layer living outside the core library. run_for_ms is the
// run's length as --run-for gives it, -1 for no limit.
using WindowPlatformFactory =
    std::function<std::unique_ptr<platform::Platform>(std::int64_t run_for_ms)>;

// Unpacks the game and then its script lump into the working directory; returns GamePrefix.
// A file that is no archive at all, or a lump that cannot be written (a full disk), ends the
// program through platform::ExitRequest with a line for the console.
std::string unpack_game(const std::filesystem::path& game_file,
                        const std::filesystem::path& working_directory);

// The game's palette, font and general data, its version, and how often each formation set's
// battles come.
void load_game_data(game::Game& game);

// Runs the player and returns the process's exit status. args excludes the program's name,
// which comes apart for the crash report.
int run_player(const std::vector<std::string>& args, const WindowPlatformFactory& make_window,
               const std::string& program_name = "vellum");

}  // namespace vellum::app
