#include "display/pictures.h"

#include <utility>
#include <vector>

#include "data/file.h"

namespace vellum::display {
namespace {

constexpr int kPlaneBytes = kPictureBytes / 4;
// As for records: a wild record number must not seek past what a file can be.
constexpr std::int64_t kMaxRecord = (std::int64_t{1} << 31) / kPictureBytes;

// Byte b of a planar record is pixel 4 * (b mod 16000) + b div 16000.
void planar_to_page(const std::vector<std::uint8_t>& planar, std::span<std::uint8_t> page) {
    for (int i = 0; i < kPlaneBytes; ++i) {
        for (int plane = 0; plane < 4; ++plane) {
            page[static_cast<std::size_t>(4 * i + plane)] =
                planar[static_cast<std::size_t>(plane * kPlaneBytes + i)];
        }
    }
}

std::vector<std::uint8_t> page_to_planar(std::span<const std::uint8_t> page) {
    std::vector<std::uint8_t> planar(kPictureBytes);
    for (int plane = 0; plane < 4; ++plane) {
        std::uint8_t* to = planar.data() + plane * kPlaneBytes;
        for (int i = 0; i < kPlaneBytes; ++i) to[i] = page[static_cast<std::size_t>(4 * i + plane)];
    }
    return planar;
}

}  // namespace

void load_picture(Video& video, const std::filesystem::path& file, std::int64_t record, int page) {
    const auto pixels = page_pixels(video, page);
    if (pixels.size() != kPageBytes || record < 0 || record > kMaxRecord) return;
    data::File in = data::File::open_read(file);
    if (!in) return;
    video.current_page = page;
    // What lies past the file's end reads as 0, as for any record.
    std::vector<std::uint8_t> planar(kPictureBytes, 0);
    in.read_at(static_cast<std::uint64_t>(record * kPictureBytes), std::span(planar));
    planar_to_page(planar, pixels);
}

void store_picture(Video& video, const std::filesystem::path& file, std::int64_t record, int page) {
    const auto pixels = page_pixels(std::as_const(video), page);
    if (pixels.size() != kPageBytes) return;
    std::vector<std::uint8_t> planar = page_to_planar(pixels);
    data::RecordTarget target;
    data::set_record_target(target, {}, kPictureBytes, 0, planar);
    data::store_record(target, file, record, 0);
}

void set_record_target(Video& video, data::RecordTarget& target, data::WordSpan buffer,
                       int record_size, int page) {
    if (page >= 0) {
        // A page that does not exist takes and gives no bytes.
        const auto pixels = page_pixels(video, page);
        if (!pixels.empty()) video.current_page = page;
        data::set_record_target(target, buffer, record_size, page, pixels);
        return;
    }
    data::set_record_target(target, buffer, record_size, -1);
}

}  // namespace vellum::display
