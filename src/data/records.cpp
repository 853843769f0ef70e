#include "data/records.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "data/debug_log.h"
#include "data/file.h"

namespace vellum::data {
namespace {

// Record offsets come from game data and scripts; a wild one must not make a sparse file of
// exabytes or overflow the arithmetic.
constexpr std::int64_t kMaxFileOffset = std::int64_t{1} << 31;

// Reads up to size bytes at offset; whatever lies past the file's end, or past a read that
// failed, stays 0.
std::vector<std::uint8_t> read_at(File& file, std::int64_t offset, std::size_t size) {
    std::vector<std::uint8_t> bytes(size, 0);
    file.read_at(static_cast<std::uint64_t>(offset), std::span(bytes));
    return bytes;
}

std::int32_t sign_extend16(std::uint32_t v) {
    v &= 0xFFFF;
    return static_cast<std::int32_t>(v ^ 0x8000) - 0x8000;
}

// The byte offset of a record, or -1 when it cannot be a real position.
std::int64_t record_offset(std::int64_t record, int size) {
    if (record < 0 || size <= 0) return -1;
    if (record > kMaxFileOffset / size) return -1;
    return record * size;
}

// The page bytes a page-target transfer may touch: from the row's first pixel to the page's end.
std::span<std::uint8_t> page_window(const RecordTarget& target, int row) {
    constexpr std::int64_t kRowBytes = 320;
    const std::int64_t start = static_cast<std::int64_t>(row) * kRowBytes;
    if (row < 0 || start >= static_cast<std::int64_t>(target.page_pixels.size())) return {};
    return target.page_pixels.subspan(static_cast<std::size_t>(start));
}

}  // namespace

void set_record_target(RecordTarget& target, WordSpan buffer, int record_size, int page,
                       std::span<std::uint8_t> page_pixels) {
    target.buffer = buffer;
    target.record_size = record_size;
    target.page = page;
    target.page_pixels = page >= 0 ? page_pixels : std::span<std::uint8_t>{};
}

void load_record(const RecordTarget& target, const std::filesystem::path& file, std::int64_t record,
                 int row) {
    const std::int64_t offset = record_offset(record, target.record_size);
    if (offset < 0) return;
    File in = File::open_read(file);
    if (!in) return;
    const auto size = static_cast<std::size_t>(target.record_size);

    if (target.page >= 0) {
        auto window = page_window(target, row);
        const auto bytes = read_at(in, offset, std::min(size, window.size()));
        std::copy(bytes.begin(), bytes.end(), window.begin());
        return;
    }

    const auto bytes = read_at(in, offset, std::min(size, target.buffer.size() * 2));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto& element = target.buffer[i / 2];
        if (i % 2 == 0) {
            element = bytes[i];
        } else {
            element = sign_extend16(static_cast<std::uint32_t>(element & 0xFF) |
                                    (static_cast<std::uint32_t>(bytes[i]) << 8));
        }
    }
}

void store_record(const RecordTarget& target, const std::filesystem::path& file,
                  std::int64_t record, int row) {
    const std::int64_t offset = record_offset(record, target.record_size);
    if (offset < 0) return;
    const auto size = static_cast<std::size_t>(target.record_size);
    std::vector<std::uint8_t> bytes;

    if (target.page >= 0) {
        auto window = page_window(target, row);
        bytes.assign(window.begin(),
                     window.begin() + static_cast<std::ptrdiff_t>(std::min(size, window.size())));
    } else {
        // Words the buffer does not have are written as zeros so the record keeps its size.
        bytes.assign(size, 0);
        for (std::size_t i = 0; i < size && i / 2 < target.buffer.size(); ++i) {
            const auto word = static_cast<std::uint32_t>(target.buffer[i / 2]);
            bytes[i] = static_cast<std::uint8_t>(i % 2 == 0 ? word & 0xFF : (word >> 8) & 0xFF);
        }
    }
    // Opened without truncating: the records around this one stay as they are.
    File out = File::open(
        file, {.access = OpenOptions::Access::ReadWrite, .create = true, .permissions = 0644});
    if (!out) return;
    out.write_at(static_cast<std::uint64_t>(offset), std::span(bytes));
}

void report_to_log_and_console(std::string_view message) {
    debug_log(message);
    std::cerr << message << '\n';
}

void load_block_file(const std::filesystem::path& file, WordSpan buffer, std::string_view message,
                     const ErrorReporter& report) {
    File in = File::open_read(file);
    const auto info = in ? in.info() : std::nullopt;
    if (!info || info->directory) {
        report(message);
        return;
    }
    const auto header = read_at(in, 0, 7);
    if (header[0] != 0xFD) report(message);  // the player may carry on with the data as read
    const std::int32_t length = sign_extend16(header[5] | (header[6] << 8));
    // Half the byte length, rounded to the nearest with halves to even: an odd length of 3
    // means two words, of 5 also two.
    const auto words = static_cast<std::int64_t>(std::nearbyint(length / 2.0));
    const auto count = static_cast<std::size_t>(
        std::clamp<std::int64_t>(words, 0, static_cast<std::int64_t>(buffer.size())));
    const auto bytes = read_at(in, 7, count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        buffer[i] = sign_extend16(bytes[i * 2] | (bytes[i * 2 + 1] << 8));
    }
}

}  // namespace vellum::data
