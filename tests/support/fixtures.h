#pragma once
// Small writers for the files that tests feed the player: archives, word blocks and records.
// Whole games come from the game builder (support/game_fixture.h); these stay for the bytes
// the builder refuses to write: bad names, words beyond 16 bits, damaged blocks.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace vellum::test {

struct Lump {
    std::string name;
    std::string data;
};

// The archive bytes: name, a zero byte, the length's high half then its low half (each
// little-endian), and the data. Unlike the builder it takes any name, for tests of bad archives.
std::string encode_archive(const std::vector<Lump>& lumps);
void write_archive(const std::filesystem::path& path, const std::vector<Lump>& lumps);

// The four length bytes of an archive entry.
std::string encode_lump_length(std::uint32_t length);

// 16-bit little-endian words; each value's low 16 bits are kept.
std::string encode_words(const std::vector<std::int32_t>& words);

// A word block behind the 7-byte header (0xFD, segment, offset, byte length).
std::string encode_block_file(const std::vector<std::int32_t>& words);

}  // namespace vellum::test
