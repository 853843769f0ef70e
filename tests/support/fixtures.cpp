/*
 * Turns lumps and words into the raw bytes of archives and block files, without checking what they
 * hold. The encoders return strings, which write_archive puts on disk.
 */
#include "support/fixtures.h"

#include "builder/archive_writer.h"
#include "support/temp_dir.h"

namespace vellum::test {

std::string encode_lump_length(std::uint32_t length) {
    return builder::encode_lump_length(length);
}

std::string encode_archive(const std::vector<Lump>& lumps) {
    std::string out;
    for (const auto& lump : lumps) {
        out += lump.name;
        // The zero byte ends the name, so a name containing one would be cut short for a reader.
        out += '\0';
        out += encode_lump_length(static_cast<std::uint32_t>(lump.data.size()));
        out += lump.data;
    }
    return out;
}

void write_archive(const std::filesystem::path& path, const std::vector<Lump>& lumps) {
    write_file(path, encode_archive(lumps));
}

std::string encode_words(const std::vector<std::int32_t>& words) {
    std::string out;
    out.reserve(words.size() * 2);
    for (auto w : words) {
        // Low byte first: 258 becomes 02 01, and -1 becomes FF FF.
        out += static_cast<char>(w & 0xFF);
        out += static_cast<char>((w >> 8) & 0xFF);
    }
    return out;
}

std::string encode_block_file(const std::vector<std::int32_t>& words) {
    // The length counts bytes, so three words give 6. It is written as one word itself, so up to
    // 32767 words fit.
    const auto length = static_cast<std::int32_t>(words.size() * 2);
    std::string out;
    out += static_cast<char>(0xFD);
    out += encode_words({0, 0, length});
    out += encode_words(words);
    return out;
}

}  // namespace vellum::test
