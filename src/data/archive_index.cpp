#include "data/archive_index.h"

#include <cstdint>

#include "data/archive.h"
#include "data/file.h"

namespace vellum::data {

ArchiveIndex read_archive_index(const std::filesystem::path& archive) {
    ArchiveIndex index;
    File in = File::open_read(archive);
    const auto info = in ? in.info() : std::nullopt;
    if (!info || !info->regular) {
        index.error = "cannot open " + archive.string();
        return index;
    }
    const std::uint64_t size = info->size;
    std::uint64_t pos = 0;
    while (pos < size) {
        LumpEntry entry;
        // One byte past the longest name tells a name that is too long from one that is cut.
        char head[kMaxLumpName + 2] = {};
        const std::size_t got = in.read_at(pos, std::span(head)).bytes;
        std::size_t used = 0;
        bool stopped = false;
        char c = 0;
        while (used < got) {
            c = head[used++];
            if (c == '\0' || entry.name.size() > kMaxLumpName) {
                stopped = true;
                break;
            }
            entry.name += c;
        }
        // A name cut by the end of the file has no position after it; it is reported as the
        // largest one, as the tools have always printed it.
        pos = stopped ? pos + used : UINT64_MAX;
        if (!stopped || c != '\0' || entry.name.size() > kMaxLumpName) {
            index.error = entry.name.size() > kMaxLumpName
                              ? "lump name too long at byte " + std::to_string(pos)
                              : "archive ends inside a lump name";
            return index;
        }
        unsigned char length[4] = {0, 0, 0, 0};
        if (in.read_at(pos, std::span(length)).bytes != 4) {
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
    }
    return index;
}

}  // namespace vellum::data
