/*
 * Runs a program as a child process and gathers its exit status, output, errors and peak memory.
 * The constructor forks, points the child's standard streams at files in a temporary directory,
 * applies the options and replaces the child with the program. wait() then polls until the child
 * ends or the time is up, and reads the files. pid_ links the steps: it is positive while there is
 * a child to reap and -1 once wait() is done, which tells the destructor and send() to leave it
 * alone.
 */
#include "support/process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/temp_dir.h"

namespace vellum::test {
namespace {

void write_to_stderr(const char* text) {
    if (::write(2, text, std::strlen(text)) < 0) return;
}

// In the child, before exec: what the options ask of its surroundings.
void prepare_child(const ProcessOptions& options) {
    // The order matters: the child first gets its own mount namespace, then marks every mount
    // private, so that the tmpfs does not spread back to the parent's view.
    if (!options.small_file_system.empty()) {
        const std::string size = "size=" + std::to_string(options.small_file_system_bytes);
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("vellum-test", options.small_file_system.c_str(), "tmpfs", 0, size.c_str()) !=
                0) {
            write_to_stderr("cannot make a small file system here\n");
            ::_exit(kNoSmallFileSystem);
        }
    }
    if (options.file_size_limit) {
        // Ignored, the signal becomes EFBIG from the write, as a full disk's ENOSPC would.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{*options.file_size_limit, *options.file_size_limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
}

}  // namespace

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& args, const ProcessOptions& options)
    : capture_(std::make_unique<TempDir>()) {
    // Output goes through files rather than pipes so a chatty child can never block on a
    // full pipe while the parent waits.
    const auto out_path = *capture_ / "out";
    const auto err_path = *capture_ / "err";
    // If the fork fails, pid_ is -1: wait() skips its loop and the status stays -1.
    pid_ = ::fork();
    if (pid_ == 0) {
        // The directory changes before the exec, so a relative program path is looked up from
        // options.cwd.
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
        for (const auto& name : options.unset_env) ::unsetenv(name.c_str());
        for (const auto& [name, value] : options.env) ::setenv(name.c_str(), value.c_str(), 1);
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // Comes after the redirection, so that a failure message lands in the captured error file.
        prepare_child(options);
        std::vector<std::string> argv_text{options.argv0.empty() ? program.string()
                                                                 : options.argv0.string()};
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        // These pointers lead into argv_text, which must not grow once they are taken.
        std::vector<char*> argv;
        for (auto& a : argv_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

void ChildProcess::send(int signal_number) const {
    if (pid_ > 0) ::kill(pid_, signal_number);
}

ProcessResult ChildProcess::wait(std::chrono::milliseconds timeout) {
    ProcessResult result;
    int status = 0;
    struct rusage usage {};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pid_t ended = 0;
    while (pid_ > 0 && (ended = ::wait4(pid_, &status, WNOHANG, &usage)) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            result.timed_out = true;
            ::kill(pid_, SIGKILL);
            // This wait blocks, so the killed child is reaped; death by SIGKILL gives status 128 +
            // 9 = 137.
            ended = ::wait4(pid_, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (ended == pid_) {
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.peak_rss_kb = usage.ru_maxrss;
    }
    // Once reaped, the number may be given to another process, so nothing may signal it any more.
    pid_ = -1;
    result.out = read_file(*capture_ / "out");
    result.err = read_file(*capture_ / "err");
    return result;
}

ProcessResult run_process(const std::filesystem::path& program,
                          const std::vector<std::string>& args, const ProcessOptions& options) {
    return ChildProcess(program, args, options).wait();
}

}  // namespace vellum::test
