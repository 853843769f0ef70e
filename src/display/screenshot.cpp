#include "display/screenshot.h"

#include <algorithm>
#include <string>

#include "platform/bitmap.h"

namespace vellum::display {

std::filesystem::path screenshot_path(const std::filesystem::path& game_file) {
    const std::string name = game_file.filename().string();
    const std::string stem = name.substr(0, name.size() >= 4 ? name.size() - 4 : 0).substr(0, 6);
    const auto directory = game_file.parent_path();
    std::filesystem::path path;
    for (int n = 0; n < kScreenshotNumbers; ++n) {
        path = directory / (stem + std::to_string(n) + ".bmp");
        std::error_code ec;
        if (!std::filesystem::exists(path, ec) && !ec) break;
    }
    return path;
}

std::optional<std::filesystem::path> save_screenshot(const Video& video,
                                                     data::ConstWordSpan master_palette,
                                                     const std::filesystem::path& game_file) {
    const auto pixels = page_pixels(video, video.show_page);
    if (pixels.size() != kPageBytes) return std::nullopt;
    platform::Palette6 colours{};
    const std::size_t n = std::min(master_palette.size(), colours.size());
    for (std::size_t i = 0; i < n; ++i)
        colours[i] = static_cast<std::uint8_t>(master_palette[i] & 63);
    const auto path = screenshot_path(game_file);
    if (!platform::write_bitmap(path, platform::PageView(pixels.data(), kPageBytes), colours)) {
        return std::nullopt;
    }
    return path;
}

}  // namespace vellum::display
