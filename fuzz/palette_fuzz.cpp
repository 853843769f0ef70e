// load_sprite_palette on arbitrary ".pal" files, in either layout, for palette numbers and
// slots taken from the input too.

#include <cstdint>
#include <cstring>
#include <string>

#include "display/palette.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::int16_t n;
    std::memcpy(&n, data, 2);
    const int slot = static_cast<std::int8_t>(data[2]);

    static const auto path = vellum::fuzz::scratch_file("palette", "game.pal");
    vellum::fuzz::write_scratch(path, data + 4, size - 4);
    std::string prefix = path.string();
    prefix.resize(prefix.size() - 4);

    vellum::data::WordBuffer table(vellum::display::kSpritePaletteTableSize, 0);
    const auto quiet = [](std::string_view) {};
    vellum::display::load_sprite_palette(table, slot, n, prefix, quiet);
    vellum::display::load_sprite_palette(table, data[3] % 56, data[3], prefix, quiet);
    return 0;
}
