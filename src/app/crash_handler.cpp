/*
 * Turns fatal signals and uncaught exceptions into a report on standard error, after clearing the
 * unpacked files away. install_crash_handler copies what this needs into g_armed and hooks the
 * signals and std::terminate; both routes meet in crash(), which cleans up, writes and exits. The
 * flag in g_armed decides whether a handler acts: it is set last at installation and cleared
 * before any cleaning, so a second fault on the way takes the default course.
 */
#include "app/crash_handler.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace vellum::app {
namespace {

// Everything the signal handler needs is laid out beforehand in fixed storage: a crashing
// process may have a broken heap.
struct Armed {
    bool on = false;
    // Empty means there is no directory to clean up, as -1 below means there is no lock to close.
    char working_directory[4096] = {};
    int lock_fd = -1;
    char report_head[8192] = {};  // every line up to "Executable: ..."
};
Armed g_armed;

constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Matched by index with kFatalSignals, for remove_crash_handler to put back.
std::array<struct sigaction, kFatalSignals.size()> g_previous{};
std::terminate_handler g_previous_terminate = nullptr;
// The handler runs on this stack, since after a stack overflow the ordinary one has no room left
// for it.
alignas(16) char g_signal_stack[64 * 1024];

void write_all(const char* text, std::size_t n) {
    while (n > 0) {
        // A write may take only part of the text, so the rest is tried again; on an error the
        // remainder is dropped, as there is nowhere to report it.
        const ssize_t w = ::write(STDERR_FILENO, text, n);
        if (w <= 0) return;
        text += w;
        n -= static_cast<std::size_t>(w);
    }
}
void write_text(const char* text) {
    write_all(text, std::strlen(text));
}

void write_number(long long value) {
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    // Negated as unsigned, because the smallest long long has no positive counterpart and negating
    // it directly would overflow.
    unsigned long long v = negative ? 0ull - static_cast<unsigned long long>(value)
                                    : static_cast<unsigned long long>(value);
    do {
        // Digits come out lowest first, 139 as 9, 3, 1, and are written from the back.
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0 && n < 23);
    if (negative) write_text("-");
    while (n > 0) write_all(&digits[--n], 1);
}

// Only calls that are safe in a signal handler: the working directory holds the unpacked
// lumps as plain files, and a link in it is never followed.
void clean_up_working_directory() {
    if (g_armed.working_directory[0] != '\0') {
        const int dir_fd = ::open(g_armed.working_directory, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (dir_fd >= 0) {
            if (DIR* dir = ::fdopendir(dir_fd)) {
                while (const dirent* entry = ::readdir(dir)) {
                    struct stat info {};
                    // Anything but a regular file is left alone, and then the rmdir below fails
                    // and the directory stays.
                    if (::fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISREG(info.st_mode)) {
                        ::unlinkat(dir_fd, entry->d_name, 0);
                    }
                }
                ::closedir(dir);
            } else {
                ::close(dir_fd);
            }
        }
        ::rmdir(g_armed.working_directory);
    }
    // Closed only after the files are gone; the -1 keeps a later pass from closing the descriptor
    // again.
    if (g_armed.lock_fd >= 0) ::close(g_armed.lock_fd);
    g_armed.lock_fd = -1;
}

// Ends with _exit, so no exit handlers or static destructors run in the damaged process.
[[noreturn]] void crash(const char* description, int error_code) {
    g_armed.on = false;
    clean_up_working_directory();
    write_text(g_armed.report_head);
    write_text("Runtime error: ");
    write_text(description);
    write_text("\nError code ");
    write_number(error_code);
    write_text("\n");
    ::_exit(kCrashExitStatus);
}

void on_fatal_signal(int signal_number) {
    // Once disarmed, the signal gets its default action. It is blocked while this handler runs, so
    // the raised one takes effect on return and the process ends by that signal.
    if (!g_armed.on) {
        ::signal(signal_number, SIG_DFL);
        ::raise(signal_number);
        return;
    }
    const char* name = signal_number == SIGSEGV   ? "segmentation fault"
                       : signal_number == SIGBUS  ? "bus error"
                       : signal_number == SIGFPE  ? "arithmetic error"
                       : signal_number == SIGILL  ? "illegal instruction"
                       : signal_number == SIGABRT ? "aborted"
                                                  : "fatal signal";
    crash(name, signal_number);
}

void on_terminate() {
    if (!g_armed.on) {
        // The earlier handler may be null, and abort covers both that and one that returns.
        if (g_previous_terminate) g_previous_terminate();
        std::abort();
    }
    // The exception's text is taken while the heap may still be sound; crash() itself does not
    // allocate.
    static char description[512];
    // Copying at most 511 characters leaves the last byte of the static buffer zero, so a longer
    // text is cut but still terminated.
    std::strncpy(description, "uncaught exception", sizeof description - 1);
    if (auto current = std::current_exception()) {
        try {
            // Rethrowing is the way to reach the exception's type; one not derived from
            // std::exception keeps the general text.
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            std::strncpy(description, e.what(), sizeof description - 1);
        } catch (...) {
        }
    }
    crash(description, 1);
}

void copy_bounded(char* into, std::size_t size, const std::string& text) {
    const std::size_t n = std::min(size - 1, text.size());
    std::memcpy(into, text.data(), n);
    into[n] = '\0';
}

}  // namespace

void clean_up_on_second_signal(int /*signal_number*/) {
    // Cleans up without ending the process, which is left to the caller. Disarming comes first, so
    // the cleaning is not started twice.
    if (!g_armed.on) return;
    g_armed.on = false;
    clean_up_working_directory();
}

std::vector<std::string> crash_report_lines(const CrashReport& report,
                                            const std::string& description, int error_code) {
    // The last two lines must stay the error's description and code: the installer drops exactly
    // these, and crash() writes them itself.
    return {"Please report this exact error message to " + report.support_address,
            "Be sure to describe in detail what you were doing when it happened",
            "",
            report.version,
            "Memory Info:" + std::to_string(free_memory_bytes()),
            "Executable: " + report.executable,
            "Runtime error: " + description,
            "Error code " + std::to_string(error_code)};
}

unsigned long long free_memory_bytes() {
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) return 0;
    // freeram counts units of mem_unit bytes, so the product is in bytes; a failed query gives 0.
    return static_cast<unsigned long long>(info.freeram) * info.mem_unit;
}

void install_crash_handler(const CrashReport& report,
                           const std::filesystem::path& working_directory, int lock_fd) {
    copy_bounded(g_armed.working_directory, sizeof g_armed.working_directory,
                 working_directory.string());
    g_armed.lock_fd = lock_fd;
    std::string head;
    const auto lines = crash_report_lines(report, "", 0);
    // The free memory is as of the installation; a signal handler cannot ask again safely.
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) head += lines[i] + "\n";
    copy_bounded(g_armed.report_head, sizeof g_armed.report_head, head);

    stack_t stack{};
    stack.ss_sp = g_signal_stack;
    stack.ss_size = sizeof g_signal_stack;
    ::sigaltstack(&stack, nullptr);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = on_fatal_signal;
        // SA_RESETHAND restores the default action as the handler is entered, so the same signal
        // cannot bring it in again.
        action.sa_flags = SA_ONSTACK | SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        ::sigaction(kFatalSignals[i], &action, &g_previous[i]);
    }
    g_previous_terminate = std::set_terminate(on_terminate);
    g_armed.on = true;
}

void remove_crash_handler() {
    // After a cleanup the handlers stay installed, but with the flag off they pass on to the
    // default or earlier behaviour.
    if (!g_armed.on) return;
    g_armed.on = false;
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        ::sigaction(kFatalSignals[i], &g_previous[i], nullptr);
    }
    std::set_terminate(g_previous_terminate);
}

}  // namespace vellum::app
