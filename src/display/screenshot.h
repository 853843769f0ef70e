#pragma once
// F12's screenshots: the page on screen as a bitmap beside the game archive, numbered so that
// earlier ones are kept.

#include <filesystem>
#include <optional>
#include <string>

#include "data/records.h"
#include "display/pages.h"

namespace vellum::display {

inline constexpr int kScreenshotNumbers = 100;

// The archive's directory, the first six characters of its name without the last four, the
// number n and ".bmp".
std::filesystem::path screenshot_name(const std::filesystem::path& game_file, int n);

// Writes the shown page in the master palette's colours (not a fade's) as a new file under the
// first of the 100 names that is free, and returns it. A name taken by anything (a file, a
// link, a directory) is passed over, never opened or replaced; with all of them taken, or
// when the file cannot be made, nothing is written and one line in the debug log says why.
// The game carries on either way.
std::optional<std::filesystem::path> save_screenshot(const Video& video,
                                                     data::ConstWordSpan master_palette,
                                                     const std::filesystem::path& game_file);

}  // namespace vellum::display
