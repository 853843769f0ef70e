#pragma once
// Full-screen pictures (".mxs" screens, ".til" tile sets): records of one page each in planar
// order, every fourth pixel together.

#include <cstdint>
#include <filesystem>

#include "data/records.h"
#include "display/pages.h"

namespace vellum::display {

inline constexpr int kPictureBytes = kPageBytes;

// Record n of the file into the page, which becomes current. A file that cannot be opened
// leaves the page as it was; bytes past the file's end read as 0.
void load_picture(Video& video, const std::filesystem::path& file, std::int64_t record, int page);
// The page into record n; the file is created when missing and never truncated.
void store_picture(Video& video, const std::filesystem::path& file, std::int64_t record, int page);

// Makes (buffer, size, page) the record target; a page target also becomes the current page,
// and load_record and store_record then move its pixels.
void set_record_target(Video& video, data::RecordTarget& target, data::WordSpan buffer,
                       int record_size, int page);

}  // namespace vellum::display
