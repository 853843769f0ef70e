#include "data/global_text.h"

#include <algorithm>

#include "data/file.h"

namespace vellum::data {

std::string global_text(const std::filesystem::path& file, std::int64_t index,
                        std::string_view default_text, int max_length) {
    const std::string fallback(default_text);
    if (index < 0) return fallback;
    File in = File::open_read(file);
    if (!in) return fallback;
    const auto info = in.info();
    if (!info || !info->regular) return fallback;
    const auto size = static_cast<std::int64_t>(info->size);
    // An entry that starts at the very end has no length byte to read: the caller's text stands.
    if (index >= size / kGlobalTextEntryBytes + 1 || index * kGlobalTextEntryBytes >= size)
        return fallback;
    const std::int64_t start = index * kGlobalTextEntryBytes;

    unsigned char length = 0;
    const Transfer head = in.read_at(static_cast<std::uint64_t>(start), std::span(&length, 1));
    if (!head.ok() || head.bytes != 1) return fallback;
    // A long text runs on over the entries after its own; a stored length past the file's end
    // gives what the file has.
    const std::int64_t wanted = std::min<std::int64_t>(length, std::max(max_length, 0));
    const std::int64_t count = std::min(wanted, size - start - 1);
    std::string text(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)), '\0');
    text.resize(in.read_at(static_cast<std::uint64_t>(start + 1), std::span(text)).bytes);
    return text;
}

}  // namespace vellum::data
