// load_block_file on arbitrary files, into buffers of several sizes.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/records.h"

namespace {

const std::filesystem::path& scratch_file() {
    static const std::filesystem::path path = [] {
        auto dir = std::filesystem::temp_directory_path() /
                   ("vellum-fuzz-block-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir / "input.gen";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& path = scratch_file();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    for (std::size_t words : {0u, 1u, 105u, 16385u}) {
        vellum::data::WordBuffer buffer(words, 0x5555);
        vellum::data::load_block_file(path, buffer, "fuzz", [](std::string_view) {});
        for (auto w : buffer) {
            if (w < -32768 || w > 32767) __builtin_trap();
        }
    }
    return 0;
}
