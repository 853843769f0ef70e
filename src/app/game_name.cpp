/*
 * Reads a length-prefixed title from the start of the unpacked browse.txt and falls back to the
 * archive's file name. It has to run after unpack_game; a missing, short or blank record is no
 * error.
 */
#include "app/game_name.h"

#include <algorithm>
#include <array>

#include "data/browse_format.h"
#include "data/file.h"

namespace vellum::app {

std::string game_name(const std::filesystem::path& working_directory,
                      const std::filesystem::path& game_file) {
    std::array<unsigned char, data::kBrowseRecordBytes> record{};
    std::size_t got = 0;
    if (data::File in = data::File::open_read(working_directory / "browse.txt")) {
        const data::Transfer read = in.read(std::span(record));
        got = read.bytes;
    }
    std::string title;
    if (got >= data::kBrowseTextByte) {
        // The word is stored low byte first and is signed: bytes 255, 255 give -1, which clamps to
        // 0 rather than reading as 65535.
        const auto word = static_cast<std::int16_t>(record[data::kBrowseLengthWord] |
                                                    record[data::kBrowseLengthWord + 1] << 8);
        const int length = std::clamp<int>(word, 0, data::kBrowseTextMax);
        // Stopping at the bytes read keeps a cut-off record's zero fill from showing as '?'.
        const std::size_t end =
            std::min(got, static_cast<std::size_t>(data::kBrowseTextByte + length));
        for (std::size_t i = data::kBrowseTextByte; i < end; ++i) {
            const unsigned char c = record[i];
            // The title bar wants UTF-8; the record holds the game's own one-byte characters.
            title += c >= 32 && c <= 126 ? static_cast<char>(c) : '?';
        }
    }
    // "Foo  " is cut after index 2; an all-space title gives npos and is emptied, so the file name
    // takes over.
    const auto last = title.find_last_not_of(' ');
    title.erase(last == std::string::npos ? 0 : last + 1);
    if (title.empty()) title = game_file.filename().string();
    return title;
}

}  // namespace vellum::app
