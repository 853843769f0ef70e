#pragma once
// Game data in memory is words: every 16-bit file word held sign-extended in an int32. Records
// are read on demand from files of equal-sized records with no header.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace vellum::data {

using WordBuffer = std::vector<std::int32_t>;
using WordSpan = std::span<std::int32_t>;
using ConstWordSpan = std::span<const std::int32_t>;

inline constexpr std::size_t kGeneralBufferSize = 16385;

// Where load_record and store_record read and write: a word buffer (page -1) or the pixels of a
// video page (page 0 to 3). It stays in force until the next set_record_target.
struct RecordTarget {
    WordSpan buffer;
    int record_size = 0;  // bytes
    int page = -1;
    std::span<std::uint8_t> page_pixels;  // the page's 64000 bytes when page >= 0
};

void set_record_target(RecordTarget& target, WordSpan buffer, int record_size, int page = -1,
                       std::span<std::uint8_t> page_pixels = {});

// Record N of the file into the target. A buffer target fills elements 0, 1, ... and keeps the
// rest; bytes past the file's end read as 0. A page target copies the bytes unchanged from the
// start of the given row. A missing file leaves the target as it was.
void load_record(const RecordTarget& target, const std::filesystem::path& file, std::int64_t record,
                 int row = 0);

// The inverse: each element's low 16 bits little-endian, or the page's bytes from the row. The
// file is created when missing and never truncated.
void store_record(const RecordTarget& target, const std::filesystem::path& file,
                  std::int64_t record, int row = 0);

// How a missing or damaged essential block is reported. It returns when the player chooses to
// carry on; ending the program is its own business.
using ErrorReporter = std::function<void(std::string_view message)>;

// For readers with no screen to show a notice on (the tools, tests): the debug log and
// standard error. The player's own loads pass the error notice's reporter.
void report_to_log_and_console(std::string_view message);

// A whole-file word block behind its 7-byte header (0xFD, segment, offset, byte length). Copies
// as many words as both the block and the buffer hold; later elements keep their values.
void load_block_file(const std::filesystem::path& file, WordSpan buffer, std::string_view message,
                     const ErrorReporter& report = report_to_log_and_console);

}  // namespace vellum::data
