#include "data/archive_index.h"

#include <fstream>

#include "data/archive.h"

namespace vellum::data {

ArchiveIndex read_archive_index(const std::filesystem::path& archive) {
    ArchiveIndex index;
    std::ifstream in(archive, std::ios::binary);
    std::error_code ec;
    const auto size = std::filesystem::file_size(archive, ec);
    if (!in || ec) {
        index.error = "cannot open " + archive.string();
        return index;
    }
    std::uint64_t pos = 0;
    while (pos < size) {
        LumpEntry entry;
        char c = 0;
        while (in.get(c) && c != '\0' && entry.name.size() <= kMaxLumpName) entry.name += c;
        pos = static_cast<std::uint64_t>(in.tellg());
        if (!in || c != '\0' || entry.name.size() > kMaxLumpName) {
            index.error = entry.name.size() > kMaxLumpName
                              ? "lump name too long at byte " + std::to_string(pos)
                              : "archive ends inside a lump name";
            return index;
        }
        unsigned char length[4] = {0, 0, 0, 0};
        in.read(reinterpret_cast<char*>(length), 4);
        if (in.gcount() != 4) {
            index.error = "archive ends inside the length of " + entry.name;
            return index;
        }
        entry.length = (std::uint64_t{length[0]} << 16) | (std::uint64_t{length[1]} << 24) |
                       std::uint64_t{length[2]} | (std::uint64_t{length[3]} << 8);
        entry.offset = pos + 4;
        entry.available = entry.offset >= size ? 0 : std::min(entry.length, size - entry.offset);
        index.entries.push_back(entry);
        if (entry.available < entry.length) {
            index.error = "archive ends inside the data of " + entry.name;
            return index;
        }
        pos = entry.offset + entry.length;
        in.seekg(static_cast<std::streamoff>(pos));
    }
    return index;
}

}  // namespace vellum::data
