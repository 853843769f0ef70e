#include "data/archive.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "data/debug_log.h"
#include "data/file.h"
#include "data/text.h"

namespace vellum::data {

namespace {

// The archive's own copy buffer size; it doubles as the read-ahead window for names.
constexpr std::size_t kCopyBufferSize = 16383;
// Longest name the collecting loop gathers before it gives up; anything past 50 is corrupt.
constexpr std::size_t kNameScanLimit = 64;

// Names come from the archive and may hold anything but a zero byte; keep the log one line
// of plain text.
std::string printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f) {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool is_write_failure(int error) {
    return error == ENOSPC || error == EFBIG || error == EDQUOT || error == EIO;
}

// Positional reads over the archive through one window, so that collecting a name costs a
// memory access per byte rather than a system call. Reading at the end yields 0 and leaves the
// position where it is, which is what the name and length loops expect of a cut archive.
//
// Lump data is copied inside the kernel. Lumps start at arbitrary offsets, so the page-cache
// copy is never aligned and no file system can share blocks; what pays is moving large pieces
// per call: splicing through a 1 MiB pipe measured about a fifth faster than copy_file_range,
// whose internal pipe holds 64 KiB. Each way down the list is taken when the one before is
// not supported.
class ArchiveReader {
  public:
    ArchiveReader(int fd, std::uint64_t size, char* buffer, std::size_t capacity)
        : fd_(fd), size_(size), buffer_(buffer), capacity_(capacity) {}
    ~ArchiveReader() { close_pipe(); }
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    bool at_end() const { return pos_ >= size_; }
    std::uint64_t remaining() const { return size_ - pos_; }

    unsigned char read_byte() {
        if (at_end()) return 0;
        if (pos_ < window_start_ || pos_ >= window_start_ + window_length_) {
            if (!fill_window()) return 0;
        }
        auto byte = static_cast<unsigned char>(buffer_[pos_ - window_start_]);
        ++pos_;
        return byte;
    }

    void skip(std::uint64_t count) { pos_ += std::min(count, remaining()); }

    // Copies up to `count` bytes from the position to `out` and moves past them. Returns the
    // number copied, which falls short only where the archive ends (or turns out to be shorter
    // than it was when opened); -1 with errno set when writing failed.
    std::int64_t copy_to(int out, std::uint64_t count) {
        const std::uint64_t available = std::min(count, remaining());
        if (available == 0) return 0;
        if (pos_ >= window_start_ && pos_ + available <= window_start_ + window_length_) {
            if (!write_all(out, buffer_ + (pos_ - window_start_), available)) return -1;
            pos_ += available;
            return static_cast<std::int64_t>(available);
        }
        std::uint64_t copied = 0;
        while (copied < available) {
            const std::uint64_t wanted = available - copied;
            std::int64_t n = method_ == Method::Splice       ? splice_copy(out, wanted)
                             : method_ == Method::KernelCopy ? kernel_copy(out, wanted)
                                                             : buffered_copy(out, wanted);
            if (n == kFallBack) {
                method_ = method_ == Method::Splice ? Method::KernelCopy : Method::Buffered;
                continue;
            }
            if (n < 0) return -1;
            if (n == 0) {
                // The file shrank under us: what it no longer holds counts as missing.
                size_ = pos_;
                break;
            }
            copied += static_cast<std::uint64_t>(n);
            pos_ += static_cast<std::uint64_t>(n);
        }
        return static_cast<std::int64_t>(copied);
    }

  private:
    static constexpr std::int64_t kFallBack = -2;
    static constexpr int kPipeSize = 1 << 20;
    enum class Method { Splice, KernelCopy, Buffered };

    bool fill_window() {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(capacity_, remaining()));
        ssize_t n;
        do {
            n = ::pread(fd_, buffer_, want, static_cast<off_t>(pos_));
        } while (n < 0 && errno == EINTR);
        if (n <= 0) {
            // Unreadable from here on: treat it as the end of the archive.
            size_ = pos_;
            window_length_ = 0;
            return false;
        }
        window_start_ = pos_;
        window_length_ = static_cast<std::size_t>(n);
        return true;
    }

    bool open_pipe() {
        if (pipe_[0] >= 0) return true;
        if (::pipe2(pipe_, O_CLOEXEC) != 0) {
            pipe_[0] = pipe_[1] = -1;
            return false;
        }
        // The default 64 KiB works too, only slower; the size may be capped by the system.
        int size = ::fcntl(pipe_[1], F_SETPIPE_SZ, kPipeSize);
        if (size <= 0) size = ::fcntl(pipe_[1], F_GETPIPE_SZ);
        pipe_size_ = size > 0 ? static_cast<std::size_t>(size) : 4096;
        return true;
    }

    void close_pipe() {
        for (int& fd : pipe_) {
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
    }

    std::int64_t splice_copy(int out, std::uint64_t count) {
        if (!open_pipe()) return kFallBack;
        loff_t offset = static_cast<loff_t>(pos_);
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, pipe_size_));
        ssize_t n;
        do {
            n = ::splice(fd_, &offset, pipe_[1], nullptr, piece, SPLICE_F_MOVE);
        } while (n < 0 && errno == EINTR);
        // Nothing entered the pipe, so a plainer copy can take over from the same place; only a
        // plain read is trusted to say the archive has ended.
        if (n <= 0) {
            close_pipe();
            return kFallBack;
        }
        std::size_t left = static_cast<std::size_t>(n);
        while (left > 0) {
            ssize_t k = ::splice(pipe_[0], nullptr, out, nullptr, left, SPLICE_F_MOVE);
            if (k > 0) {
                left -= static_cast<std::size_t>(k);
                continue;
            }
            if (k < 0 && errno == EINTR) continue;
            if (k < 0 && is_write_failure(errno)) return -1;
            // The destination takes no splice: empty the pipe by hand, then copy plainly.
            if (!drain_pipe(out, left)) return -1;
            method_ = Method::Buffered;
            close_pipe();
            break;
        }
        return n;
    }

    bool drain_pipe(int out, std::size_t left) {
        window_length_ = 0;
        while (left > 0) {
            ssize_t n = ::read(pipe_[0], buffer_, std::min(capacity_, left));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                errno = EIO;
                return false;
            }
            if (!write_all(out, buffer_, static_cast<std::size_t>(n))) return false;
            left -= static_cast<std::size_t>(n);
        }
        return true;
    }

    std::int64_t kernel_copy(int out, std::uint64_t count) {
        constexpr std::uint64_t kPiece = std::uint64_t{1} << 30;
        loff_t offset = static_cast<loff_t>(pos_);
        ssize_t n;
        do {
            n = ::copy_file_range(fd_, &offset, out, nullptr,
                                  static_cast<std::size_t>(std::min(count, kPiece)), 0);
        } while (n < 0 && errno == EINTR);
        if (n > 0) return n;
        // Some file systems answer 0 where they mean "not supported".
        if (n == 0) return kFallBack;
        if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT) return -1;
        // Cross-device, unsupported file systems, old kernels and odd errors: the plain
        // read/write loop below tells a reading problem from a writing one.
        return kFallBack;
    }

    std::int64_t buffered_copy(int out, std::uint64_t count) {
        window_length_ = 0;  // the buffer is about to hold data, not the read-ahead
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(capacity_, count));
        ssize_t n;
        do {
            n = ::pread(fd_, buffer_, want, static_cast<off_t>(pos_));
        } while (n < 0 && errno == EINTR);
        if (n <= 0) return 0;
        if (!write_all(out, buffer_, static_cast<std::size_t>(n))) return -1;
        return n;
    }

    int fd_;
    std::uint64_t size_;
    char* buffer_;
    std::size_t capacity_;
    std::uint64_t pos_ = 0;
    std::uint64_t window_start_ = 0;
    std::size_t window_length_ = 0;
    Method method_ = Method::Splice;
    int pipe_[2] = {-1, -1};
    std::size_t pipe_size_ = 0;
};

// The player's own files in the working directory; a lump of that name would break the lock
// or the clean-up.
constexpr std::array<std::string_view, 4> kReservedNames = {"lockfile.tmp", "delete.tmp",
                                                            "kill.tmp", "temppage.tmp"};

enum class LumpResult { Written, Stop, Corrupt, WriteFailed };

void log_write_failure(const std::string& name, int error) {
    debug_log("failed to write lump file " + printable(name) + ": " + std::strerror(error));
}

// A lump file that cannot be made for want of room is a write failure like a short write; any
// other refusal only stops unpacking, as it always has.
bool is_out_of_room(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

LumpResult extract_lump(ArchiveReader& reader, const File& destination, const std::string& name,
                        std::uint64_t length, std::error_code& write_error) {
    // An existing file is rewritten in place and cut to length afterwards instead of being
    // truncated first: ext4 flushes a file that was truncated to zero when it is closed, which
    // made unpacking over an earlier run's files several times slower than a plain copy.
    File out = File::open_at(destination, name,
                             {.access = OpenOptions::Access::Write,
                              .create = true,
                              .no_follow = true,
                              .non_blocking = true,
                              .permissions = 0644});
    if (!out) {
        if (is_out_of_room(out.error().value())) {
            write_error = out.error();
            log_write_failure(name, write_error.value());
            return LumpResult::WriteFailed;
        }
        return LumpResult::Stop;
    }
    // A planted pipe or device would hang or leak the data; only plain files are written.
    const auto info = out.info();
    if (!info || !info->regular) return LumpResult::Stop;

    const std::int64_t copied = reader.copy_to(out.native(), length);
    if (copied < 0) {
        const int error = errno;
        // Leave no older file's tail behind the part that was written.
        out.resize(0);
        log_write_failure(name, error);
        write_error = std::error_code(error, std::system_category());
        return LumpResult::WriteFailed;
    }
    const std::uint64_t missing = length - static_cast<std::uint64_t>(copied);
    const bool beyond_repair = missing > kMaxZeroFill;
    // Cutting to what was written drops an older file's tail; growing afterwards supplies a
    // cut lump's zeros without writing them.
    bool sized = out.resize(static_cast<std::uint64_t>(copied));
    if (sized && missing > 0 && !beyond_repair) sized = out.resize(length);
    if (!sized) {
        log_write_failure(name, out.error().value());
        write_error = out.error();
        return LumpResult::WriteFailed;
    }
    if (beyond_repair) {
        debug_log("corrupt lump file: " + printable(name));
        return LumpResult::Corrupt;
    }
    return LumpResult::Written;
}

}  // namespace

bool lump_name_matches(std::string_view name, std::string_view pattern) {
    if (pattern.empty()) return true;
    std::size_t n = 0, p = 0;
    std::size_t star = std::string_view::npos, star_n = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_n = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            // Let the last star swallow one more character and try again from there.
            p = star + 1;
            n = ++star_n;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool is_plain_lump_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    return std::find(kReservedNames.begin(), kReservedNames.end(), name) == kReservedNames.end();
}

UnlumpResult unlump(const std::filesystem::path& archive, std::string_view pattern,
                    const std::filesystem::path& destination) {
    UnlumpResult result;
    File in = File::open_regular(archive);
    if (!in) return result;
    const auto info = in.info();
    if (!info) return result;
    result.opened = true;

    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyBufferSize]);
    if (!buffer) return result;

    // Every lump is created relative to this descriptor, so a name can never reach past the
    // destination even if the path to it changes meanwhile. When it cannot be opened, the
    // first lump to be written fails like any destination that cannot be created.
    const File destination_dir = File::open(destination, {.directory = true});

    const std::string lower_pattern = lower_ascii(pattern);
    const bool single_lump = !pattern.empty() && pattern.find_first_of("*?") == std::string::npos;

    ArchiveReader reader(in.native(), info->size, buffer.get(), kCopyBufferSize);
    std::string name;
    name.reserve(kNameScanLimit);
    // Only the first member decides whether this is an archive at all; a later one that is
    // malformed is a damaged game, which still plays as far as it goes.
    const auto first_is = [&](const char* what) {
        if (result.lumps_found == 0) result.not_an_archive = what;
    };

    unsigned char current = reader.read_byte();
    while (!reader.at_end()) {
        name.clear();
        while (!reader.at_end() && current != 0 && name.size() < kNameScanLimit) {
            name.push_back(static_cast<char>(current));
            current = reader.read_byte();
        }
        if (name.size() > kMaxLumpName) {
            debug_log("corrupt lump file: lump name too long");
            first_is("its first lump's name is longer than 50 bytes");
            break;
        }
        name = lower_ascii(name);
        if (reader.at_end()) break;

        std::uint32_t b0 = reader.read_byte();
        std::uint32_t b1 = reader.read_byte();
        std::uint32_t b2 = reader.read_byte();
        std::uint32_t b3 = reader.read_byte();
        const std::uint64_t length = (b0 << 16) | (b1 << 24) | b2 | (b3 << 8);

        bool stop = false;
        if (!lump_name_matches(name, lower_pattern)) {
            reader.skip(length);
        } else if (!is_plain_lump_name(name)) {
            debug_log("lump name not allowed, skipped: \"" + printable(name) + "\"");
            first_is(name.empty() ? "its first lump has no name"
                                  : "its first lump's name is not a file name");
            reader.skip(length);
        } else if (!destination_dir) {
            result.write_error = destination_dir.error();
            result.failed_lump = name;
            stop = true;
        } else {
            const LumpResult written =
                extract_lump(reader, destination_dir, name, length, result.write_error);
            if (written == LumpResult::Written) ++result.lumps_written;
            if (written == LumpResult::WriteFailed) result.failed_lump = name;
            if (written == LumpResult::Corrupt) {
                first_is("its first lump is longer than the whole file");
            }
            stop = written != LumpResult::Written || single_lump;
        }
        ++result.lumps_found;
        if (stop) break;
        if (!reader.at_end()) current = reader.read_byte();
    }
    if (result.lumps_found == 0 && result.not_an_archive.empty()) {
        result.not_an_archive = info->size == 0 ? "the file is empty" : "it holds no lump";
    }
    return result;
}

std::string resolve_short_name(const std::filesystem::path& working_directory,
                               const std::filesystem::path& game_file) {
    const std::filesystem::path archinym = working_directory / "archinym.lmp";
    File in = File::open(archinym, {.non_blocking = true});
    if (in) {
        // Only a short first line is of use, so a little of the file is enough to judge it.
        char head[256];
        std::string_view text(head, in.read(std::span(head)).bytes);
        std::string_view line = text.substr(0, text.find('\n'));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() <= 8) {
            if (line.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos) {
                return lower_ascii(line);
            }
            // The prefix is joined to the working directory; a path here would lead out of it.
            debug_log("archinym.lmp names a path, ignored: \"" + printable(line) + "\"");
        }
    }
    std::string base = game_file.filename().string();
    base.resize(base.size() > 4 ? base.size() - 4 : 0);
    return lower_ascii(base);
}

std::string resolve_game_prefix(const std::filesystem::path& working_directory,
                                const std::filesystem::path& game_file) {
    return (working_directory / resolve_short_name(working_directory, game_file)).string();
}

}  // namespace vellum::data
