/*
 * Builds an 8-bit BMP of a page in memory and stores it on disk. Both writers encode the same
 * bytes and differ in how they treat the name: write_bitmap replaces what is there, while
 * create_bitmap claims a new name first and gives it up again if writing fails.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <string_view>

#include "data/file.h"

namespace vellum::platform {
namespace {

// BMP numbers are stored low byte first whatever the machine: 1078 is 0x0436 and becomes 36 04.
void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> encode_bitmap(platform::PageView page,
                                        const platform::Palette6& palette) {
    // The pixels follow a 14-byte file header, a 40-byte info header and 256 palette entries of 4
    // bytes: 14 + 40 + 1024 = 1078.
    constexpr std::size_t kPixelOffset = 1078;
    std::vector<std::uint8_t> out(kBitmapFileSize, 0);
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, kBitmapFileSize);
    put32(out, 10, kPixelOffset);
    put32(out, 14, 40);
    put32(out, 18, platform::kPageWidth);
    // A positive height tells readers that the rows run bottom up, which the copy loop below has
    // to match.
    put32(out, 22, platform::kPageHeight);
    put16(out, 26, 1);
    put16(out, 28, 8);
    put32(out, 34, platform::kPageBytes);
    // Pixels per metre across and down, about 72 to the inch. Fields not written stay 0, which for
    // compression means none.
    put32(out, 38, 2834);
    put32(out, 42, 2834);
    for (std::size_t i = 0; i < 256; ++i) {
        // Six-bit components times four, not the window's 8-bit expansion: the file keeps the
        // game's own arithmetic.
        out[54 + i * 4 + 0] = static_cast<std::uint8_t>((palette[i * 3 + 2] & 63) * 4);
        out[54 + i * 4 + 1] = static_cast<std::uint8_t>((palette[i * 3 + 1] & 63) * 4);
        out[54 + i * 4 + 2] = static_cast<std::uint8_t>((palette[i * 3 + 0] & 63) * 4);
    }
    for (int row = 0; row < platform::kPageHeight; ++row) {
        // File row 0 is the page's last row. BMP rows are padded to 4 bytes, but the page width is
        // a multiple of 8, so rows can follow each other directly.
        const auto* src = page.data() + (platform::kPageHeight - 1 - row) * platform::kPageWidth;
        std::copy(
            src, src + platform::kPageWidth,
            out.begin() + kPixelOffset + static_cast<std::size_t>(row) * platform::kPageWidth);
    }
    return out;
}

bool write_bitmap(const std::filesystem::path& path, platform::PageView page,
                  const platform::Palette6& palette) {
    const auto bytes = encode_bitmap(page, palette);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return data::write_file_atomically(path, text).ok();
}

NewBitmap create_bitmap(const std::filesystem::path& path, platform::PageView page,
                        const platform::Palette6& palette) {
    using Outcome = NewBitmap::Outcome;
    // Creating the file comes before encoding, so a taken name is found out at once and no gap is
    // left between checking and creating.
    data::File out = data::File::create_new(path);
    if (!out) {
        const bool taken = out.error() == std::errc::file_exists;
        return {taken ? Outcome::Taken : Outcome::Failed, out.error()};
    }
    const auto bytes = encode_bitmap(page, palette);
    // Closing counts as part of writing, since an error can show up only then.
    if (out.write(std::span(bytes)).ok() && out.close()) return {Outcome::Written, {}};
    const std::error_code error = out.error();
    // The name was free a moment ago and this handle made the file, so it is ours to remove.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return {Outcome::Failed, error};
}

}  // namespace vellum::platform
