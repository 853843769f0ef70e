// load_block_file on arbitrary files, into buffers of several sizes.

#include <cstdint>

#include "data/records.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Set up on the first input only; later inputs are written to the same path.
    static const auto path = vellum::fuzz::scratch_file("block", "input.gen");
    vellum::fuzz::write_scratch(path, data, size);
    for (std::size_t words : {0u, 1u, 105u, 16385u}) {
        // The fill, 21845, fits a signed 16-bit word, so any word the load leaves untouched still
        // passes the range check below.
        vellum::data::WordBuffer buffer(words, 0x5555);
        vellum::data::load_block_file(path, buffer, "fuzz", [](std::string_view) {});
        for (auto w : buffer) {
            if (w < -32768 || w > 32767) __builtin_trap();
        }
    }
    return 0;
}
