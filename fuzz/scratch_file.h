#pragma once
// Readers of game files want a file on disk: each fuzz target writes its input to one scratch
// file of its own, in a directory of its own process.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace vellum::fuzz {

inline std::filesystem::path scratch_file(const std::string& target, const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vellum-fuzz-" + target + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

inline void write_scratch(const std::filesystem::path& path, const std::uint8_t* data,
                          std::size_t size) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

// For a target that moves into a directory of its own: libFuzzer writes its crash reports to
// the current directory, so they are pointed back at the one the fuzzer was started from.
// Call first in LLVMFuzzerInitialize, before changing directory.
inline void keep_artifacts_here(int* argc, char*** argv) {
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    bool has_prefix = false;
    for (int i = 0; i < *argc; ++i) {
        arguments.emplace_back((*argv)[i]);
        if (arguments.back().rfind("-artifact_prefix=", 0) == 0) has_prefix = true;
    }
    if (!has_prefix) {
        arguments.push_back("-artifact_prefix=" + std::filesystem::current_path().string() + "/");
    }
    for (auto& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(arguments.size());
    *argv = pointers.data();
}

// For a target whose readers work on the current directory: keeps the crash reports where the
// fuzzer was started, moves into the target's scratch directory and has it removed at exit.
// Returns that directory. Call from LLVMFuzzerInitialize.
inline const std::filesystem::path& enter_scratch_dir(int* argc, char*** argv,
                                                      const std::string& target) {
    keep_artifacts_here(argc, argv);
    static const std::filesystem::path dir = scratch_file(target, "x").parent_path();
    std::filesystem::current_path(dir);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    });
    return dir;
}

}  // namespace vellum::fuzz
