// Any bytes as a game archive: unpacking must neither crash nor write anywhere but into the
// destination, and only plain files there.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/debug_log.h"
#include "data/workdir.h"
#include "scratch_file.h"

namespace {

namespace fs = std::filesystem;

struct Sandbox {
    fs::path root;
    fs::path archive;
    fs::path out;
};

Sandbox* sandbox = nullptr;

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

}  // namespace

// The debug log goes to the current directory, so the run moves into its own directory; crash
// reports are pointed back at the directory the fuzzer was started from.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    vellum::fuzz::keep_artifacts_here(argc, argv);

    std::string pattern = (fs::temp_directory_path() / "vellum-unlump-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    sandbox = new Sandbox{pattern, fs::path(pattern) / "game.rpg", fs::path(pattern) / "out"};
    fs::create_directory(sandbox->out);
    fs::current_path(sandbox->root);
    // Left in place after a crash, for a look at what was written.
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(sandbox->root, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (std::FILE* f = std::fopen(sandbox->archive.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        std::abort();
    }

    const auto result = vellum::data::unlump(sandbox->archive, "", sandbox->out);
    // The verdict agrees with what was found: every lump written was found, and a file in
    // which nothing was found is never taken for an archive.
    if (!result.opened || result.lumps_written > result.lumps_found ||
        (result.lumps_found == 0 && result.not_an_archive.empty())) {
        std::fprintf(stderr, "unlump's result contradicts itself\n");
        std::abort();
    }

    // Only the archive, the destination and the log may exist beside each other.
    for (const std::string& name : entries(sandbox->root)) {
        if (name != "game.rpg" && name != "out" && name != vellum::data::kDebugLogName) {
            std::fprintf(stderr, "unlump wrote outside its destination: %s\n", name.c_str());
            std::abort();
        }
    }
    if (vellum::data::delete_regular_files(sandbox->out) != 0) {
        std::fprintf(stderr, "unlump left something other than plain files\n");
        std::abort();
    }
    std::error_code ignored;
    fs::remove(sandbox->root / vellum::data::kDebugLogName, ignored);
    return 0;
}
