/*
 * Saves the shown page as a bitmap beside the game file, under the first numbered name not yet
 * taken. save_screenshot counts up from 0, builds each name with screenshot_name and leaves it to
 * create_bitmap to find out whether the name is free.
 */
#include "display/screenshot.h"

#include <algorithm>
#include <string>

#include "data/debug_log.h"
#include "platform/bitmap.h"

namespace vellum::display {

std::filesystem::path screenshot_name(const std::filesystem::path& game_file, int n) {
    const std::string name = game_file.filename().string();
    const std::string stem = name.substr(0, name.size() >= 4 ? name.size() - 4 : 0).substr(0, 6);
    return game_file.parent_path() / (stem + std::to_string(n) + ".bmp");
}

std::optional<std::filesystem::path> save_screenshot(const Video& video,
                                                     data::ConstWordSpan master_palette,
                                                     const std::filesystem::path& game_file) {
    const auto pixels = page_pixels(video, video.show_page);
    if (pixels.size() != kPageBytes) return std::nullopt;
    platform::Palette6 colours{};
    // The colours come from the master palette, not the displayed one, so a fade in progress does
    // not alter the picture. Missing entries stay 0.
    const std::size_t n = std::min(master_palette.size(), colours.size());
    for (std::size_t i = 0; i < n; ++i)
        colours[i] = static_cast<std::uint8_t>(master_palette[i] & 63);
    const platform::PageView page(pixels.data(), kPageBytes);
    // The free name is found by making the file: checking first and writing after would leave
    // a moment for a link to be planted under the name.
    for (int number = 0; number < kScreenshotNumbers; ++number) {
        const auto path = screenshot_name(game_file, number);
        const auto made = platform::create_bitmap(path, page, colours);
        using Outcome = platform::NewBitmap::Outcome;
        if (made.outcome == Outcome::Written) return path;
        // Only a taken name moves on to the next number; a failed write ends the search.
        if (made.outcome == Outcome::Failed) {
            data::debug_log("screenshot " + path.string() +
                            " could not be written: " + made.error.message());
            return std::nullopt;
        }
    }
    data::debug_log("no screenshot taken: all " + std::to_string(kScreenshotNumbers) +
                    " names from " + screenshot_name(game_file, 0).string() + " to " +
                    screenshot_name(game_file, kScreenshotNumbers - 1).string() + " are taken");
    return std::nullopt;
}

}  // namespace vellum::display
