#include "data/global_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "data/file_descriptor.h"

namespace vellum::data {
namespace {

constexpr std::int64_t kEntryBytes = 11;

}  // namespace

std::string global_text(const std::filesystem::path& file, std::int64_t index,
                        std::string_view default_text, int max_length) {
    const std::string fallback(default_text);
    if (index < 0) return fallback;
    data::FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return fallback;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return fallback;
    const std::int64_t size = info.st_size;
    // An entry that starts at the very end has no length byte to read: the caller's text stands.
    if (index >= size / kEntryBytes + 1 || index * kEntryBytes >= size) return fallback;
    const std::int64_t start = index * kEntryBytes;

    unsigned char length = 0;
    if (::pread(fd.get(), &length, 1, static_cast<off_t>(start)) != 1) return fallback;
    // A long text runs on over the entries after its own; a stored length past the file's end
    // gives what the file has.
    const std::int64_t wanted = std::min<std::int64_t>(length, std::max(max_length, 0));
    const std::int64_t count = std::min(wanted, size - start - 1);
    std::string text(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pread(fd.get(), text.data() + done, text.size() - done,
                                  static_cast<off_t>(start + 1 + static_cast<std::int64_t>(done)));
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    text.resize(done);
    return text;
}

}  // namespace vellum::data
