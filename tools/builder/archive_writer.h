#pragma once
// Writing lumped archives: the game archive itself and the script lump inside it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vellum::builder {

struct Lump {
    std::string name;
    std::string data;  // raw bytes
};

// The four length bytes of an archive entry: the high half then the low half, each
// little-endian.
std::string encode_lump_length(std::uint32_t length);

// Name, a zero byte, the length and the data, for each lump in order. Throws BuildError for a
// name the player would refuse to unpack, a name over 50 bytes, or a lump of 4 GiB or more.
std::string encode_archive(const std::vector<Lump>& lumps);

// Writes the tools' output through data::write_file_atomically, so a failure never leaves half
// a file behind. Throws BuildError when the file cannot be written.
void write_output_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace vellum::builder
