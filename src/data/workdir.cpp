#include "data/workdir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "data/file.h"

namespace vellum::data {

namespace {

constexpr const char* kLockName = "lockfile.tmp";
// A racing player can take the directory over, or leave and remove it, between our open of the
// lock file and our lock on it; a few fresh tries settle it.
constexpr int kLockAttempts = 5;

bool is_existing_directory(const char* path) {
    struct stat st {};
    return path && *path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

File open_directory_nofollow(const std::filesystem::path& path) {
    return File::open(path, {.no_follow = true, .directory = true});
}

// Why a directory found at a path must not be used, or nullptr when it may.
const char* unsafe_reason(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return " is a symbolic link";
    if (!S_ISDIR(st.st_mode)) return " is not a directory";
    if (st.st_uid != ::geteuid()) return " belongs to another user";
    return nullptr;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the open file is the one that `name` in the directory names now.
bool still_at(const File& file, const File& directory, const char* name) {
    struct stat held {
    }, named{};
    return ::fstat(file.native(), &held) == 0 &&
           ::fstatat(directory.native(), name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           same_file(held, named);
}

bool directory_still_at(const File& directory, const std::filesystem::path& path) {
    struct stat held {
    }, named{};
    return ::fstat(directory.native(), &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           same_file(held, named);
}

void make_empty_file_at(const File& directory, const char* name) {
    File::open_at(directory, name,
                  {.access = OpenOptions::Access::Write,
                   .create = true,
                   .no_follow = true,
                   .non_blocking = true,
                   .permissions = 0600});
}

// Everything goes through the directory's descriptor and lstat-like checks, so a link inside
// is removed at most, never followed.
int delete_regular_files_at(int directory_fd, std::string_view keep) {
    int listing_fd = ::fcntl(directory_fd, F_DUPFD_CLOEXEC, 0);
    if (listing_fd < 0) return -1;
    DIR* listing = ::fdopendir(listing_fd);
    if (!listing) {
        ::close(listing_fd);
        return -1;
    }
    ::rewinddir(listing);  // the duplicate shares the offset of any earlier listing
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(listing);

    int left = 0;
    for (const std::string& name : names) {
        if (name == keep) {
            ++left;
            continue;
        }
        struct stat st {};
        if (::fstatat(directory_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) ++left;
            continue;
        }
        if (!S_ISREG(st.st_mode)) {
            ++left;
            continue;
        }
        if (::unlinkat(directory_fd, name.c_str(), 0) != 0 && errno != ENOENT) ++left;
    }
    return left;
}

}  // namespace

TempBaseResult private_temp_directory(const std::filesystem::path& directory) {
    const char* path = directory.c_str();
    struct stat st {};
    if (::lstat(path, &st) != 0) {
        if (errno != ENOENT) return {{}, directory.string() + ": " + std::strerror(errno)};
        if (::mkdir(path, 0700) != 0 && errno != EEXIST) {
            return {{}, "cannot create " + directory.string() + ": " + std::strerror(errno)};
        }
        if (::lstat(path, &st) != 0) return {{}, directory.string() + ": " + std::strerror(errno)};
    }
    if (const char* why = unsafe_reason(st)) {
        return {{}, directory.string() + why + "; refusing to use it"};
    }
    return {directory, {}};
}

TempBaseResult temp_base_directory() {
    const char* temp = std::getenv("TEMP");
    if (is_existing_directory(temp)) return {temp, {}};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (is_existing_directory(runtime)) return {runtime, {}};
    return private_temp_directory("/tmp/vellum-" + std::to_string(::geteuid()));
}

std::filesystem::path working_directory_for(const std::filesystem::path& temp_base) {
    return temp_base / "playing.tmp";
}

WorkingDirectory::~WorkingDirectory() {
    release_lock();
}

PrepareStatus WorkingDirectory::prepare(const std::filesystem::path& directory) {
    release_lock();
    path_ = directory;
    error_number_ = 0;
    message_.clear();
    const std::string shown = directory.string();

    // Each pass finds (or makes) the directory and locks the lock file in it. A pass starts
    // again when what it locked is no longer what the path names: another player took the
    // directory over, or played and left, between the open and the lock.
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        File dir;
        bool created = false;
        if (const auto status = open_directory(dir, created); status != PrepareStatus::Ready) {
            return status;
        }
        File lock = File::open_at(dir, kLockName,
                                  {.access = OpenOptions::Access::ReadWrite,
                                   .create = true,
                                   .no_follow = true,
                                   .non_blocking = true,
                                   .permissions = 0600});
        const int open_error = lock ? 0 : lock.error().value();
        // Gone with its directory: a player that was leaving removed both.
        if (open_error == ENOENT) continue;
        const auto info = lock ? lock.info() : std::nullopt;
        if (open_error == ELOOP || open_error == EISDIR || (info && !info->regular)) {
            // Something odd in the lock's place (a link, say): it goes, and the lock is made anew.
            lock = File();
            if (::unlinkat(dir.native(), kLockName, 0) != 0 && errno != ENOENT) {
                error_number_ = errno;
                message_ = "cannot delete the left-over lock file in " + shown;
                return PrepareStatus::Locked;
            }
            continue;
        }
        if (!lock || !info) {
            error_number_ = open_error ? open_error : lock.error().value();
            message_ =
                "cannot create the lock file in " + shown + ": " + std::strerror(error_number_);
            return PrepareStatus::Failed;
        }
        if (before_lock_) std::exchange(before_lock_, nullptr)();
        if (::flock(lock.native(), LOCK_EX | LOCK_NB) != 0) {
            error_number_ = errno;
            message_ = "another player holds the lock on " + shown;
            return PrepareStatus::Locked;
        }
        if (!still_at(lock, dir, kLockName) || !directory_still_at(dir, directory)) continue;

        // The lock is ours, so nobody else is using the directory: a crashed player's files go
        // now, and only now, so that a player that loses the race touches nothing.
        lock.resize(0);
        if (!created) {
            make_empty_file_at(dir, "delete.tmp");
            delete_regular_files_at(dir.native(), kLockName);
        }
        ::fcntl(lock.native(), F_SETFD, FD_CLOEXEC);
        lock_ = std::move(lock);
        return PrepareStatus::Ready;
    }
    error_number_ = EWOULDBLOCK;
    message_ = "another player keeps replacing the lock file in " + shown;
    return PrepareStatus::Locked;
}

PrepareStatus WorkingDirectory::open_directory(File& dir, bool& created) {
    const char* path = path_.c_str();
    const std::string shown = path_.string();
    for (int attempt = 0;; ++attempt) {
        struct stat st {};
        if (::lstat(path, &st) == 0) {
            if (const char* why = unsafe_reason(st)) {
                message_ = shown + why;
                return PrepareStatus::Unsafe;
            }
            dir = open_directory_nofollow(path_);
            const int open_error = dir.error().value();
            struct stat opened {};
            if (!dir && open_error != ELOOP && open_error != ENOTDIR) {
                error_number_ = open_error;
                message_ = "cannot open " + shown + ": " + std::strerror(open_error);
                return PrepareStatus::Failed;
            }
            if (!dir || ::fstat(dir.native(), &opened) != 0 || !same_file(st, opened)) {
                message_ = shown + " was replaced while it was being checked";
                return PrepareStatus::Unsafe;
            }
            return PrepareStatus::Ready;
        }
        if (errno != ENOENT) {
            error_number_ = errno;
            message_ = shown + ": " + std::strerror(errno);
            return PrepareStatus::Failed;
        }
        if (::mkdir(path, 0700) == 0) {
            created = true;
        } else if (errno != EEXIST || attempt >= 2) {
            error_number_ = errno;
            message_ = "cannot create " + shown + ": " + std::strerror(errno);
            return PrepareStatus::Failed;
        }
        // Made now (by us or by a player starting at the same moment): check it like any other.
    }
}

void WorkingDirectory::shut_down() {
    if (!holds_lock()) return;
    const File dir = open_directory_nofollow(path_);
    if (dir) {
        make_empty_file_at(dir, "kill.tmp");
        delete_regular_files_at(dir.native(), kLockName);
        if (still_at(lock_, dir, kLockName)) ::unlinkat(dir.native(), kLockName, 0);
    }
    release_lock();
    // rmdir never follows a link; anything left inside keeps the directory, harmlessly.
    ::rmdir(path_.c_str());
}

void WorkingDirectory::release_lock() {
    lock_ = File();
}

int delete_regular_files(const std::filesystem::path& directory) {
    const File dir = open_directory_nofollow(directory);
    if (!dir) return dir.error().value() == ENOENT ? 0 : -1;
    return delete_regular_files_at(dir.native(), {});
}

}  // namespace vellum::data
