#pragma once
// A look at an archive's entries without unpacking it, for tools that list or check archives.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vellum::data {

struct LumpEntry {
    std::string name;             // as stored in the archive
    std::uint64_t offset = 0;     // of the data
    std::uint64_t length = 0;     // declared
    std::uint64_t available = 0;  // present before the file ends
};

struct ArchiveIndex {
    std::vector<LumpEntry> entries;
    std::string error;  // why reading stopped early; empty when the whole file was read
};

ArchiveIndex read_archive_index(const std::filesystem::path& archive);

}  // namespace vellum::data
