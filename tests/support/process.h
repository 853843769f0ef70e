#pragma once
// Runs a program of ours as a separate process, the way users and outside tests do.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vellum::test {

class TempDir;

struct ProcessResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
    long peak_rss_kb = 0;    // the child's largest resident set
    bool timed_out = false;  // it did not end in time and was killed
};

// The status the child reports when it could not make the small file system it was asked for.
inline constexpr int kNoSmallFileSystem = 125;

struct ProcessOptions {
    std::filesystem::path cwd;               // empty: inherit
    std::map<std::string, std::string> env;  // set on top of the current environment
    std::vector<std::string> unset_env;
    std::filesystem::path argv0;  // empty: the program itself
    // Writes past this many bytes of any one file fail with EFBIG.
    std::optional<std::uint64_t> file_size_limit;
    // A file system of this many bytes mounted over this directory, seen by the child alone
    // (it needs the right to make a mount namespace; without it the child ends with
    // kNoSmallFileSystem before the program starts).
    std::filesystem::path small_file_system;
    std::uint64_t small_file_system_bytes = 0;
};

// A program running in the background until wait().
class ChildProcess {
  public:
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const ProcessOptions& options = {});
    ~ChildProcess();  // kills a child that is still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    void send(int signal_number) const;
    // Waits for the end, at most `timeout`; a child still running then is killed.
    ProcessResult wait(std::chrono::milliseconds timeout = std::chrono::minutes(5));

  private:
    std::unique_ptr<TempDir> capture_;
    pid_t pid_ = -1;
};

ProcessResult run_process(const std::filesystem::path& program,
                          const std::vector<std::string>& args, const ProcessOptions& options = {});

inline std::filesystem::path vellum_binary() {
    return VELLUM_BINARY;
}
inline std::filesystem::path vellum_lump_binary() {
    return VELLUM_LUMP_BINARY;
}

}  // namespace vellum::test
