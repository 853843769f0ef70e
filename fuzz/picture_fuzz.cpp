// load_picture on arbitrary files of any length, at record numbers and into pages given by the
// input.

#include <cstdint>
#include <cstring>

#include "display/pictures.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::int32_t record;
    std::memcpy(&record, data, 4);
    record %= 3;  // further records read as zeros like the end of a short file

    using namespace vellum;
    static const auto path = fuzz::scratch_file("picture", "game.mxs");
    fuzz::write_scratch(path, data + 4, size - 4);
    // Pages are large; one set serves every run, as the game's own do.
    static display::Video video = [] {
        display::Video v;
        for (auto& p : v.pages) p.assign(display::kPageBytes, 0);
        return v;
    }();
    display::load_picture(video, path, record, data[0] % 5);
    return 0;
}
