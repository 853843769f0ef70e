/*
 * Writes game sources to disk for the builder's tests. write_png asks a callback for each pixel
 * and saves the result as an RGBA image, master_colour supplies palette colours for such
 * callbacks, and write_files lays out the text files.
 */
#include "support/source_tree.h"

#include <png.h>

#include <stdexcept>

#include "support/temp_dir.h"

namespace vellum::test {

Rgba master_colour(const builder::MasterColours& master, int index) {
    const auto c = [&](int k) {
        // A 6-bit component reaches at most 4 * 63 = 252, so full white is 252 and not 255.
        return static_cast<std::uint8_t>(4 * master[static_cast<std::size_t>(3 * index + k)]);
    };
    return {c(0), c(1), c(2), 255};
}

void write_png(const std::filesystem::path& path, int width, int height,
               const std::function<Rgba(int x, int y)>& pixel) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Called row by row from the top left, the order in which the image is stored.
            const Rgba p = pixel(x, y);
            bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
        }
    }
    std::filesystem::create_directories(path.parent_path());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The zero stride tells libpng that the rows follow each other without gaps.
    if (!png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr)) {
        throw std::runtime_error(path.string() + ": " + image.message);
    }
}

void write_files(const std::filesystem::path& dir,
                 const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, text] : files) {
        std::filesystem::create_directories((dir / name).parent_path());
        write_file(dir / name, text);
    }
}

}  // namespace vellum::test
