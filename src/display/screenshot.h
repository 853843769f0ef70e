#pragma once
// F12's screenshots: the page on screen as a bitmap beside the game archive, numbered so that
// earlier ones are kept.

#include <filesystem>
#include <optional>

#include "data/records.h"
#include "display/pages.h"

namespace vellum::display {

inline constexpr int kScreenshotNumbers = 100;

// The archive's directory, the first six characters of its name without the last four, a
// number and ".bmp": the first number 0 to 99 whose file does not exist, 99 when all do.
std::filesystem::path screenshot_path(const std::filesystem::path& game_file);

// Writes the shown page in the master palette's colours (not a fade's) and returns the file,
// or nothing when it could not be written; the game carries on either way.
std::optional<std::filesystem::path> save_screenshot(const Video& video,
                                                     data::ConstWordSpan master_palette,
                                                     const std::filesystem::path& game_file);

}  // namespace vellum::display
