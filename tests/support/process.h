#pragma once
// Runs a program of ours as a separate process, the way users and outside tests do.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vellum::test {

struct ProcessResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
    long peak_rss_kb = 0;  // the child's largest resident set
};

struct ProcessOptions {
    std::filesystem::path cwd;               // empty: inherit
    std::map<std::string, std::string> env;  // set on top of the current environment
    std::vector<std::string> unset_env;
    std::filesystem::path argv0;  // empty: the program itself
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
