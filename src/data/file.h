#pragma once
// The one way the player opens, reads and writes files: a handle over a POSIX descriptor that
// closes itself. Nothing here throws; every failure comes back as a value with the system's
// reason, so each caller decides what a missing or broken file means for it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace vellum::data {

// How a file is opened. Every field is one flag of open(2), so an open that must be stricter
// (no links, no blocking on a planted fifo, no existing file) says so here rather than going
// around this module. Every handle is closed on exec.
struct OpenOptions {
    enum class Access { Read, Write, ReadWrite };
    Access access = Access::Read;
    bool create = false;  // made when missing, with `permissions` less the umask
    bool truncate = false;
    bool append = false;
    bool exclusive = false;     // with create: fail when the name is taken
    bool no_follow = false;     // fail on a symbolic link instead of following it
    bool non_blocking = false;  // a fifo or device in the file's place cannot hang the open
    bool directory = false;     // fail unless it is a directory
    unsigned permissions = 0666;
};

// What fstat says about an open file.
struct FileInfo {
    std::uint64_t size = 0;
    bool regular = false;
    bool directory = false;
};

// What a read or a write moved before it stopped. Meeting the end of the file is no error:
// a short count says where it was; `error` is set only when the system refused.
struct Transfer {
    std::size_t bytes = 0;
    std::error_code error;
    bool ok() const { return !error; }
};

class File {
  public:
    File() = default;
    // Closes without a word: a caller that cares whether the last writes reached the file calls
    // close() and looks at its answer.
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // A handle that failed to open is closed, and error() says why.
    static File open(const std::filesystem::path& path, const OpenOptions& options);
    // Relative to an open directory, so that a name cannot lead elsewhere when the path to the
    // directory changes meanwhile.
    static File open_at(const File& directory, const std::filesystem::path& name,
                        const OpenOptions& options);
    static File open_read(const std::filesystem::path& path);
    // For reading a file the player did not make: a fifo or device in its place neither hangs
    // the open nor is read, and anything but a plain file comes back closed (EINVAL, or EISDIR
    // for a directory).
    static File open_regular(const std::filesystem::path& path);
    // Emptied when it exists, made when it does not.
    static File create(const std::filesystem::path& path);
    static File append(const std::filesystem::path& path);
    // A new file only: fails with EEXIST when the name is taken by anything, a link included,
    // so what the player writes beside a game can never land where a planted link points.
    static File create_new(const std::filesystem::path& path, unsigned permissions = 0666);

    bool is_open() const { return fd_ >= 0; }
    explicit operator bool() const { return is_open(); }
    // Why the open or the last failed call went wrong; clear after one that succeeded.
    const std::error_code& error() const { return error_; }

    // For the few calls this module has no reason to wrap (locks, kernel copies).
    int native() const { return fd_; }
    // False, with error(), when the system reports a failure at closing; closed either way.
    bool close();

    std::optional<FileInfo> info();
    std::optional<std::uint64_t> size();
    bool seek(std::uint64_t offset);
    bool resize(std::uint64_t size);

    // Read from the position (or at `offset`, leaving the position) until `into` is full or the
    // file ends. Bytes read before an error are in `into` and counted.
    Transfer read(std::span<std::byte> into);
    Transfer read_at(std::uint64_t offset, std::span<std::byte> into);
    template <typename Byte, std::size_t Extent>
    requires(sizeof(Byte) == 1) Transfer read(std::span<Byte, Extent> into) {
        return read(std::span<std::byte>(std::as_writable_bytes(into)));
    }
    template <typename Byte, std::size_t Extent>
    requires(sizeof(Byte) == 1) Transfer
        read_at(std::uint64_t offset, std::span<Byte, Extent> into) {
        return read_at(offset, std::span<std::byte>(std::as_writable_bytes(into)));
    }
    // From the position to the end.
    std::optional<std::string> read_all();

    // All of `bytes` or an error; a device that takes nothing counts as full.
    Transfer write(std::span<const std::byte> bytes);
    Transfer write_at(std::uint64_t offset, std::span<const std::byte> bytes);
    Transfer write(std::string_view bytes) { return write(std::as_bytes(std::span(bytes))); }
    template <typename Byte, std::size_t Extent>
    requires(sizeof(Byte) == 1) Transfer write(std::span<Byte, Extent> bytes) {
        return write(std::span<const std::byte>(std::as_bytes(bytes)));
    }
    template <typename Byte, std::size_t Extent>
    requires(sizeof(Byte) == 1) Transfer
        write_at(std::uint64_t offset, std::span<Byte, Extent> bytes) {
        return write_at(offset, std::span<const std::byte>(std::as_bytes(bytes)));
    }

  private:
    explicit File(int fd) : fd_(fd) {}
    explicit File(std::error_code error) : error_(error) {}
    bool fail();

    int fd_ = -1;
    std::error_code error_;
};

// How an atomic write went: the step that failed, if any, and the system's reason.
struct AtomicWrite {
    enum class Step { None, Write, Rename };
    Step failed = Step::None;
    std::error_code error;
    bool ok() const { return failed == Step::None; }
};

// Writes all of `bytes` to a new file `path` + `temp_suffix` beside the target and renames it
// over the target, so a reader sees the old file or the new one and never half of either. The
// temporary file is made exclusively and never through a link (a taken name moves on to
// another), and the rename replaces a link at the target rather than writing where it points.
// On failure the temporary file is removed and the target is left as it was.
AtomicWrite write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                                  std::string_view temp_suffix = ".part");

}  // namespace vellum::data
