#pragma once
// The game's table of captions that an author may rename (".stt"): 11-byte entries of a length
// byte and up to 10 characters; a longer text runs on into the entries after it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vellum::data {

inline constexpr std::int64_t kGlobalTextEntryBytes = 11;

// Entry index of the file, cut to max_length; the default when the file is missing or the
// entry starts at or past its end. A stored length running past the end gives what is there.
std::string global_text(const std::filesystem::path& file, std::int64_t index,
                        std::string_view default_text, int max_length);

}  // namespace vellum::data
