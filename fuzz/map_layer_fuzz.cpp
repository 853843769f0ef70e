// draw_map_layer and the tile accessors over map layers whose sizes and bytes are arbitrary, as
// map lumps give them, with scrolls, view rows, animation offsets and outside values from the
// input.

#include <cstdint>
#include <cstring>

#include "display/map_layer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 16) return 0;
    std::int16_t scroll_x, scroll_y, offset_a, offset_b, outside;
    std::memcpy(&scroll_x, data, 2);
    std::memcpy(&scroll_y, data + 2, 2);
    std::memcpy(&offset_a, data + 4, 2);
    std::memcpy(&offset_b, data + 6, 2);
    std::memcpy(&outside, data + 8, 2);
    const int top = static_cast<std::int8_t>(data[10]);
    const int bottom = static_cast<std::int8_t>(data[11]);
    const int layer = data[12] % 4;
    const int page = data[13] % 5;
    const std::uint8_t* rest = data + 16;
    const std::size_t rest_size = size - 16;

    using namespace vellum;
    // The tile layer from the first half of the rest, the passability layer from the second.
    data::WordBuffer tiles(rest_size / 4, 0);
    data::WordBuffer pass(rest_size / 4, 0);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        tiles[i] = static_cast<std::int16_t>(rest[2 * i] | (rest[2 * i + 1] << 8));
        const std::size_t j = rest_size / 2 + 2 * i;
        pass[i] = static_cast<std::int16_t>(rest[j] | (rest[j + 1] << 8));
    }
    display::Video video;
    for (auto& p : video.pages) p.assign(display::kPageBytes, 0);
    display::MapView view;
    display::set_map_view(view, tiles, pass, top, bottom);
    display::set_tile_animation(view, offset_a, offset_b);
    display::set_outside_value(view, data[14] & 1 ? -1 : outside);
    display::draw_map_layer(video, view, scroll_x, scroll_y, layer, page);

    display::write_map_tile(view, scroll_x, scroll_y, data[15]);
    display::write_pass_tile(view, offset_a, offset_b, data[15]);
    volatile int sink = display::read_map_tile(view, scroll_y, scroll_x) +
                        display::read_pass_tile(view, outside, top);
    (void)sink;
    return 0;
}
