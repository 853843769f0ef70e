#pragma once
// What happens when the player fails in a way nothing handles: a fatal signal, or an exception
// that reaches the top. The unpacked game is removed and the lock let go before the report is
// printed, so the next start finds a clean directory and nobody is locked out.

#include <filesystem>
#include <string>
#include <vector>

namespace vellum::app {

inline constexpr int kCrashExitStatus = 3;

struct CrashReport {
    std::string support_address;
    std::string version;
    std::string executable;  // the executable's directory and the name it was invoked by
};

// The report's lines, ending with "Error code N". description says what went wrong, in words.
std::vector<std::string> crash_report_lines(const CrashReport& report,
                                            const std::string& description, int error_code);

// Installs handlers for the fatal signals and for std::terminate. From then until
// remove_crash_handler a crash deletes the regular files of working_directory, removes it,
// closes lock_fd and prints the report on standard error, then ends with kCrashExitStatus.
void install_crash_handler(const CrashReport& report,
                           const std::filesystem::path& working_directory, int lock_fd);
void remove_crash_handler();

// For a second stop signal that finds the program still running: while the handler is
// installed, the same clean-up as a crash's (without the report), safe inside a signal handler.
void clean_up_on_second_signal(int signal_number);

// Free memory as the system reports it, in bytes (0 when unknown).
unsigned long long free_memory_bytes();

}  // namespace vellum::app
