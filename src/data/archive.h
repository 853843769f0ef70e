#pragma once
// The lumped game archive: a plain run of named members with no directory, unpacked into the
// working directory before the game reads anything.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace vellum::data {

inline constexpr std::size_t kMaxLumpName = 50;
// A truncated lump is padded with zeros only while the missing part stays this small; a few
// corrupt length bytes must not be able to fill the disk.
inline constexpr std::uint64_t kMaxZeroFill = 1 << 20;

// "?" stands for any one character, "*" for any run; the empty pattern matches everything.
bool lump_name_matches(std::string_view name, std::string_view pattern);

// True when a lower-cased lump name may become a file in the working directory: no path
// separator, not "." or "..", no drive prefix, not empty, not one of the directory's own files.
bool is_plain_lump_name(std::string_view name);

// What unpacking found, for the caller that must tell a damaged game from no game at all and a
// full disk from a finished unpack.
struct UnlumpResult {
    bool opened = false;  // the archive is a plain file that could be opened
    int lumps_found = 0;  // members whose name and length were read, written or not
    int lumps_written = 0;
    // Set when the archive is not one at all: no member in it, or its very first member is
    // malformed. Says what was found, in words.
    std::string not_an_archive;
    // The system's reason when a lump file could not be made or written (a full disk, say);
    // unpacking stopped there.
    std::error_code write_error;
    std::string failed_lump;  // the lump being written when write_error came
};

// Copies the lumps whose lower-cased names match the pattern into destination / name. An exact
// pattern (no wildcard) extracts only the first match. Failures are silent but for the
// debug-log lines for overlong names, unsafe names, corrupt lengths and failed writes, and the
// result.
UnlumpResult unlump(const std::filesystem::path& archive, std::string_view pattern,
                    const std::filesystem::path& destination);

// The archive's own name for its lumps: "archinym.lmp"'s first line when it is at most 8
// characters and names no path, otherwise the game file's name without its extension. Lower
// case, because lump files are written in lower case.
std::string resolve_short_name(const std::filesystem::path& working_directory,
                               const std::filesystem::path& game_file);

// working_directory / short name; lump files are game_prefix + "." + extension.
std::string resolve_game_prefix(const std::filesystem::path& working_directory,
                                const std::filesystem::path& game_file);

}  // namespace vellum::data
