#pragma once
// The uncompressed 8-bit bitmap that screenshots and headless captures are written in.

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/platform.h"

namespace vellum::platform {

inline constexpr int kBitmapFileSize = 65078;

// The whole file: header, 256 palette entries (blue, green, red, 0; each 6-bit component
// times 4) and the page's rows from the bottom up.
std::vector<std::uint8_t> encode_bitmap(platform::PageView page, const platform::Palette6& palette);

// Replaces whatever file is at path, atomically: a link there is replaced, never written
// through. False when the file cannot be written; nothing else is reported.
bool write_bitmap(const std::filesystem::path& path, platform::PageView page,
                  const platform::Palette6& palette);

// A new file at path, or nothing: a name taken by anything at all (a link included) is left
// alone. A file that could not be written whole is removed again.
struct NewBitmap {
    enum class Outcome { Written, Taken, Failed };
    Outcome outcome = Outcome::Failed;
    std::error_code error;  // the system's reason for Failed
};
NewBitmap create_bitmap(const std::filesystem::path& path, platform::PageView page,
                        const platform::Palette6& palette);

}  // namespace vellum::platform
