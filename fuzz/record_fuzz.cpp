// load_record on arbitrary files: the record size, number and page row come from the input too,
// as they would from other game data.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/records.h"

namespace {

const std::filesystem::path& scratch_file() {
    static const std::filesystem::path path = [] {
        auto dir = std::filesystem::temp_directory_path() /
                   ("vellum-fuzz-record-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir / "input.dat";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    std::int16_t record_size, row;
    std::int32_t record;
    std::memcpy(&record_size, data, 2);
    std::memcpy(&row, data + 2, 2);
    std::memcpy(&record, data + 4, 4);

    const auto& path = scratch_file();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data + 8, 1, size - 8, f);
        std::fclose(f);
    }
    using namespace vellum::data;
    WordBuffer buffer(static_cast<std::size_t>(data[0] % 64), 0);
    RecordTarget target;
    set_record_target(target, buffer, record_size);
    load_record(target, path, record, 0);

    std::vector<std::uint8_t> page(64000, 0);
    set_record_target(target, {}, record_size, 1, page);
    load_record(target, path, record, row);
    return 0;
}
