#pragma once
// Game source trees for tests of the game builder's reader: text files and PNG images in the
// colours of a master palette, as an author's paint program would save them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "builder/png_image.h"

namespace vellum::test {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Master colour i in 8 bits per component (each 6-bit component times 4).
Rgba master_colour(const builder::MasterColours& master, int index);
inline constexpr Rgba kTransparent{0, 0, 0, 0};

void write_png(const std::filesystem::path& path, int width, int height,
               const std::function<Rgba(int x, int y)>& pixel);

// Each (path under dir, text), folders created as needed; an existing file is replaced.
void write_files(const std::filesystem::path& dir,
                 const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace vellum::test
