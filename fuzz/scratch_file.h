#pragma once
// Readers of game files want a file on disk: each fuzz target writes its input to one scratch
// file of its own, in a directory of its own process.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace vellum::fuzz {

inline std::filesystem::path scratch_file(const std::string& target, const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vellum-fuzz-" + target + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

inline void write_scratch(const std::filesystem::path& path, const std::uint8_t* data,
                          std::size_t size) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

}  // namespace vellum::fuzz
