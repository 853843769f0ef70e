/*
 * Turns a list of lumps into the bytes of one archive and puts finished bytes on disk.
 * encode_archive checks each lump before appending it, so a bad one ends in a BuildError and no
 * partial archive is returned. Writing is a separate step, which reports its failures as
 * BuildError too.
 */
#include "builder/archive_writer.h"

#include "builder/build_error.h"
#include "data/archive.h"
#include "data/file.h"
#include "data/text.h"

namespace vellum::builder {

// For example, 0x12345678 becomes the bytes 34 12 78 56.
std::string encode_lump_length(std::uint32_t length) {
    std::string out(4, '\0');
    out[0] = static_cast<char>((length >> 16) & 0xFF);
    out[1] = static_cast<char>((length >> 24) & 0xFF);
    out[2] = static_cast<char>(length & 0xFF);
    out[3] = static_cast<char>((length >> 8) & 0xFF);
    return out;
}

std::string encode_archive(const std::vector<Lump>& lumps) {
    std::string out;
    for (const auto& lump : lumps) {
        if (lump.name.size() > data::kMaxLumpName) {
            throw BuildError(lump.name + ": a lump name has at most " +
                             std::to_string(data::kMaxLumpName) + " bytes");
        }
        // Only the test sees the lower-case copy; the entry keeps the name's own case.
        if (!data::is_plain_lump_name(data::lower_ascii(lump.name))) {
            throw BuildError(lump.name + ": the player would not unpack this lump name");
        }
        // Must come before the cast below, which would silently drop the higher bits.
        if (lump.data.size() > 0xFFFFFFFFull) {
            throw BuildError(lump.name + ": a lump holds less than 4 GiB");
        }
        out += lump.name;
        out += '\0';
        out += encode_lump_length(static_cast<std::uint32_t>(lump.data.size()));
        out += lump.data;
    }
    return out;
}

void write_output_file(const std::filesystem::path& path, const std::string& bytes) {
    const data::AtomicWrite written = data::write_file_atomically(path, bytes);
    if (written.failed == data::AtomicWrite::Step::Write) {
        throw BuildError(path.string() + ": cannot write the file");
    }
    if (written.failed == data::AtomicWrite::Step::Rename) {
        throw BuildError(path.string() + ": cannot write the file (" + written.error.message() +
                         ")");
    }
}

}  // namespace vellum::builder
