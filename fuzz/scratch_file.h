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

// For a target that moves into a directory of its own: libFuzzer reads its corpus directories
// and writes its crash reports only after LLVMFuzzerInitialize, so the paths it was given are
// made absolute from the directory it was started in, and its crash reports go there too.
// Call first in LLVMFuzzerInitialize, before changing directory.
inline void keep_artifacts_here(int* argc, char*** argv) {
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    const std::filesystem::path here = std::filesystem::current_path();
    const auto absolute = [&](const std::string& path) {
        return path.empty() || path[0] == '/' ? path : (here / path).string();
    };
    bool has_prefix = false;
    for (int i = 0; i < *argc; ++i) {
        std::string argument = (*argv)[i];
        if (i > 0 && !argument.empty() && argument[0] != '-') argument = absolute(argument);
        for (const std::string flag : {"-dict=", "-exact_artifact_path=", "-artifact_prefix="}) {
            if (argument.rfind(flag, 0) == 0) {
                argument = flag + absolute(argument.substr(flag.size()));
            }
        }
        arguments.push_back(std::move(argument));
        if (arguments.back().rfind("-artifact_prefix=", 0) == 0) has_prefix = true;
    }
    if (!has_prefix) {
        arguments.push_back("-artifact_prefix=" + here.string() + "/");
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
