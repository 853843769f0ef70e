#pragma once
// Where the unpacked game lives, and the lock that keeps two players out of one directory.

#include <filesystem>
#include <functional>
#include <string>

#include "data/file.h"

namespace vellum::data {

// "TEMP" when it names an existing directory; otherwise a private directory of the user
// ($XDG_RUNTIME_DIR, else /tmp/vellum-<uid> created with mode 0700). Never the executable's
// directory: it is not writable once installed and is shared between users.
struct TempBaseResult {
    std::filesystem::path directory;
    std::string error;  // non-empty: refused (a planted link or another user's directory)
};
TempBaseResult temp_base_directory();
// The last resort of temp_base_directory: directory, created with mode 0700 when missing, or
// an error when it is a link, not a directory, or another user's.
TempBaseResult private_temp_directory(const std::filesystem::path& directory);

// temp_base / "playing.tmp".
std::filesystem::path working_directory_for(const std::filesystem::path& temp_base);

enum class PrepareStatus {
    Ready,   // the directory exists, is empty of left-overs and the lock is held
    Locked,  // another player holds the lock: the lock error
    Unsafe,  // a link or another user's directory: refused before touching it
    Failed,  // the directory could not be created or the lock file not made
};

class WorkingDirectory {
  public:
    WorkingDirectory() = default;
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;
    ~WorkingDirectory();  // releases the lock; does not delete anything

    // Creates the directory when missing, takes the lock, and only then empties what a crashed
    // player left: a player that loses the race to a left-over directory changes nothing in it.
    PrepareStatus prepare(const std::filesystem::path& directory);
    // For tests of the race: called once, in the next prepare, between opening the lock file
    // and locking it.
    void set_before_lock_for_test(std::function<void()> hook) { before_lock_ = std::move(hook); }
    // The operating system's error number behind Locked or Failed, for the lock error's last line.
    int error_number() const { return error_number_; }
    // What is wrong, for Unsafe and Failed.
    const std::string& message() const { return message_; }

    // Deletes the regular files directly inside (never following a link), removes the
    // directory and releases the lock. Does nothing without the lock: the directory may be
    // another player's.
    void shut_down();
    void release_lock();

    const std::filesystem::path& path() const { return path_; }
    bool holds_lock() const { return lock_.is_open(); }
    // The lock's open file, -1 without the lock: a crash lets go of it by closing it.
    int lock_descriptor() const { return lock_.native(); }

  private:
    PrepareStatus open_directory(File& dir, bool& created);

    std::filesystem::path path_;
    File lock_;
    std::function<void()> before_lock_;
    int error_number_ = 0;
    std::string message_;
};

// Deletes every regular file directly inside directory, never following a link. Returns how
// many entries were left behind (directories, links and files that could not be removed);
// 0 when the directory does not exist, -1 when it cannot be read or is itself a link.
int delete_regular_files(const std::filesystem::path& directory);

}  // namespace vellum::data
