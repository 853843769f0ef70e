// load_record on arbitrary files: the record size, number and page row come from the input too,
// as they would from other game data.

#include <cstdint>
#include <cstring>
#include <vector>

#include "data/records.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    std::int16_t record_size, row;
    std::int32_t record;
    std::memcpy(&record_size, data, 2);
    std::memcpy(&row, data + 2, 2);
    std::memcpy(&record, data + 4, 4);

    static const auto path = vellum::fuzz::scratch_file("record", "input.dat");
    vellum::fuzz::write_scratch(path, data + 8, size - 8);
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
