/*
 * Wraps a POSIX descriptor in a handle that owns it and keeps the system's reason for a failure
 * beside it. Reads and writes go through two loops that carry on after partial transfers and
 * return a count with an error, which the handle then stores. The atomic write is built on top: it
 * makes a temporary file, writes and closes it, and only then renames it over the target.
 */
#include "data/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace vellum::data {
namespace {

int open_flags(const OpenOptions& options) {
    using Access = OpenOptions::Access;
    int flags = options.access == Access::Read    ? O_RDONLY
                : options.access == Access::Write ? O_WRONLY
                                                  : O_RDWR;
    // Set in the open itself, so no other thread can fork and exec in a gap before the flag is on.
    flags |= O_CLOEXEC;
    if (options.create) flags |= O_CREAT;
    if (options.truncate) flags |= O_TRUNC;
    if (options.append) flags |= O_APPEND;
    if (options.exclusive) flags |= O_EXCL;
    if (options.no_follow) flags |= O_NOFOLLOW;
    if (options.non_blocking) flags |= O_NONBLOCK;
    if (options.directory) flags |= O_DIRECTORY;
    return flags;
}

// Must run straight after the failed call, since a later library or system call may overwrite
// errno.
std::error_code last_error() {
    return {errno, std::system_category()};
}

// Reads until the span is full, the file ends or the system refuses; `at` is the file offset,
// or negative to read from the position.
Transfer read_loop(int fd, std::int64_t at, std::span<std::byte> into) {
    // An empty span skips the loop, so it succeeds with 0 bytes and no system call.
    Transfer t;
    while (t.bytes < into.size()) {
        std::byte* to = into.data() + t.bytes;
        const std::size_t want = into.size() - t.bytes;
        // pread leaves the file position alone, so the offset has to advance by hand: at 100,
        // after a first piece of 30 bytes, the next starts at 130. read advances the position
        // itself.
        const ssize_t n =
            at < 0 ? ::read(fd, to, want)
                   : ::pread(fd, to, want, static_cast<off_t>(at + static_cast<off_t>(t.bytes)));
        // A signal arrived before anything was moved, so the same range is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            t.error = last_error();
            break;
        }
        // End of file leaves the error clear, and the short count is what tells the caller.
        if (n == 0) break;
        t.bytes += static_cast<std::size_t>(n);
    }
    return t;
}

Transfer write_loop(int fd, std::int64_t at, std::span<const std::byte> bytes) {
    Transfer t;
    while (t.bytes < bytes.size()) {
        const std::byte* from = bytes.data() + t.bytes;
        const std::size_t left = bytes.size() - t.bytes;
        const ssize_t n =
            at < 0 ? ::write(fd, from, left)
                   : ::pwrite(fd, from, left, static_cast<off_t>(at + static_cast<off_t>(t.bytes)));
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes taken from a non-empty span must end the loop, or it would spin forever
        // without progress. errno is not set in that case, so a reason is supplied.
        if (n <= 0) {
            t.error = n == 0 ? std::error_code(ENOSPC, std::system_category()) : last_error();
            break;
        }
        t.bytes += static_cast<std::size_t>(n);
    }
    return t;
}

// An offset the system's off_t cannot hold is refused before it wraps.
bool fits_offset(std::uint64_t offset) {
    // The largest accepted offset is 2^63 - 1. One more would turn negative in the cast, and the
    // loops take a negative offset to mean the current position.
    return offset <= static_cast<std::uint64_t>(INT64_MAX);
}

Transfer refused(int code) {
    return {0, std::error_code(code, std::system_category())};
}

}  // namespace

File::~File() {
    if (fd_ >= 0) ::close(fd_);
}

// The source is left at -1, so its destructor does not close the descriptor that now belongs here.
File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::exchange(other.error_, {})) {}

File& File::operator=(File&& other) noexcept {
    // Without this check, self-assignment would close the descriptor and then keep its stale
    // number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        error_ = std::exchange(other.error_, {});
    }
    return *this;
}

File File::open(const std::filesystem::path& path, const OpenOptions& options) {
    File file(::open(path.c_str(), open_flags(options), static_cast<mode_t>(options.permissions)));
    if (!file.is_open()) file.error_ = last_error();
    return file;
}

File File::open_at(const File& directory, const std::filesystem::path& name,
                   const OpenOptions& options) {
    File file(::openat(directory.fd_, name.c_str(), open_flags(options),
                       static_cast<mode_t>(options.permissions)));
    if (!file.is_open()) file.error_ = last_error();
    return file;
}

File File::open_read(const std::filesystem::path& path) {
    return open(path, {});
}

File File::open_regular(const std::filesystem::path& path) {
    File file = open(path, {.non_blocking = true});
    if (!file) return file;
    // The check asks the open descriptor, not the path, so the file examined is the one that will
    // be read even if the name is replaced meanwhile.
    const auto found = file.info();
    // info() has stored the reason in the handle. It moves into a closed one, and the descriptor
    // is closed as the local goes away.
    if (!found) return File(std::move(file.error_));
    if (found->regular) {
        // Reads from a plain file never block anyway; the flag goes so that nothing else notices.
        const int flags = ::fcntl(file.fd_, F_GETFL);
        if (flags >= 0) ::fcntl(file.fd_, F_SETFL, flags & ~O_NONBLOCK);
        return file;
    }
    return File(std::error_code(found->directory ? EISDIR : EINVAL, std::system_category()));
}

File File::create(const std::filesystem::path& path) {
    return open(path, {.access = OpenOptions::Access::Write, .create = true, .truncate = true});
}

File File::append(const std::filesystem::path& path) {
    return open(path, {.access = OpenOptions::Access::Write, .create = true, .append = true});
}

File File::create_new(const std::filesystem::path& path, unsigned permissions) {
    return open(path, {.access = OpenOptions::Access::Write,
                       .create = true,
                       .exclusive = true,
                       .no_follow = true,
                       .permissions = permissions});
}

// Always returns false, so that a member can record errno and report failure in one statement.
bool File::fail() {
    error_ = last_error();
    return false;
}

bool File::close() {
    // Closing a closed handle succeeds and leaves error() alone, so the reason for a failed open
    // survives.
    if (fd_ < 0) return true;
    // Linux frees the descriptor even when close fails, so it is never tried twice.
    const int result = ::close(std::exchange(fd_, -1));
    // An interrupted close counts as done, because the descriptor is already gone.
    if (result != 0 && errno != EINTR) return fail();
    error_.clear();
    return true;
}

std::optional<FileInfo> File::info() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        fail();
        return std::nullopt;
    }
    error_.clear();
    return FileInfo{static_cast<std::uint64_t>(st.st_size), S_ISREG(st.st_mode),
                    S_ISDIR(st.st_mode)};
}

std::optional<std::uint64_t> File::size() {
    const auto found = info();
    if (!found) return std::nullopt;
    return found->size;
}

bool File::seek(std::uint64_t offset) {
    if (!fits_offset(offset)) {
        error_ = std::error_code(EINVAL, std::system_category());
        return false;
    }
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return fail();
    error_.clear();
    return true;
}

bool File::resize(std::uint64_t size) {
    if (!fits_offset(size)) {
        error_ = std::error_code(EFBIG, std::system_category());
        return false;
    }
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return fail();
    error_.clear();
    return true;
}

Transfer File::read(std::span<std::byte> into) {
    Transfer t = read_loop(fd_, -1, into);
    error_ = t.error;
    return t;
}

Transfer File::read_at(std::uint64_t offset, std::span<std::byte> into) {
    Transfer t = fits_offset(offset) ? read_loop(fd_, static_cast<std::int64_t>(offset), into)
                                     : refused(EINVAL);
    error_ = t.error;
    return t;
}

std::optional<std::string> File::read_all() {
    std::string all;
    // Whatever the size says, the file is read until it ends: it may grow, shrink or be a pipe.
    constexpr std::size_t kPiece = 64 * 1024;
    // A piece that comes back short marks the end. 150000 bytes arrive as 65536, 65536 and 18928;
    // exactly 131072 bytes need a third read that returns 0.
    for (;;) {
        const std::size_t had = all.size();
        all.resize(had + kPiece);
        // The span is made anew each round because the resize may have moved the string's storage.
        const Transfer t = read(std::as_writable_bytes(std::span(all)).subspan(had));
        all.resize(had + t.bytes);
        // An error drops the pieces already read, so the caller gets the whole rest of the file or
        // nothing.
        if (!t.ok()) return std::nullopt;
        if (t.bytes < kPiece) return all;
    }
}

Transfer File::write(std::span<const std::byte> bytes) {
    Transfer t = write_loop(fd_, -1, bytes);
    error_ = t.error;
    return t;
}

Transfer File::write_at(std::uint64_t offset, std::span<const std::byte> bytes) {
    Transfer t = fits_offset(offset) ? write_loop(fd_, static_cast<std::int64_t>(offset), bytes)
                                     : refused(EFBIG);
    error_ = t.error;
    return t;
}

AtomicWrite write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                                  std::string_view temp_suffix) {
    // A name left by a crash, or planted, is never opened: the next free one is taken instead.
    constexpr int kTempNames = 16;
    std::filesystem::path temp;
    File out;
    for (int n = 0; n < kTempNames && !out; ++n) {
        temp = path;
        temp += temp_suffix;
        // The first try is the plain suffix; later ones add the process id and a counter, such as
        // ".part.4321.1", up to 15.
        if (n > 0) temp += "." + std::to_string(::getpid()) + "." + std::to_string(n);
        out = File::create_new(temp);
        // Only a taken name is worth another try; a missing directory or a refused permission
        // would fail the same way for each name.
        if (!out && out.error().value() != EEXIST) break;
    }
    // Returns before the clean-up below: no file was made here, and the last name tried may belong
    // to someone else.
    if (!out) return {AtomicWrite::Step::Write, out.error()};
    AtomicWrite result;
    // A failed close can be a write that did not make it, so it fails the write too.
    if (!(out.write(bytes).ok() && out.close())) result = {AtomicWrite::Step::Write, out.error()};
    if (result.ok()) {
        std::error_code ec;
        // The temporary name only extends the target's, so both are in one directory and the
        // rename replaces the target in a single step.
        std::filesystem::rename(temp, path, ec);
        if (ec) result = {AtomicWrite::Step::Rename, ec};
    }
    if (!result.ok()) {
        // Only the file made above is ours to remove.
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
    }
    return result;
}

}  // namespace vellum::data
