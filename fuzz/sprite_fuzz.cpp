// Sprite records as they come from ".pt" lumps: cached into a page with load_record, grabbed
// into blocks and drawn; and blocks whose width, height and words are arbitrary, drawn and put
// back, at positions and palette offsets from the input.

#include <cstdint>
#include <cstring>
#include <vector>

#include "display/palette.h"
#include "display/pictures.h"
#include "display/sprites.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 12) return 0;
    std::int16_t x, y, row, offset;
    std::memcpy(&x, data, 2);
    std::memcpy(&y, data + 2, 2);
    std::memcpy(&row, data + 4, 2);
    std::memcpy(&offset, data + 6, 2);
    const auto& kind = vellum::display::kSpriteKinds[data[8] % 7];
    const int frame = data[9] % 9;
    const int page = data[10] % 5;
    const std::uint8_t* rest = data + 12;
    const std::size_t rest_size = size - 12;

    using namespace vellum;
    display::Video video;
    for (auto& p : video.pages) p.assign(display::kPageBytes, 0);
    video.clip = display::ClipRect{data[11] - 64, data[11] % 7 - 3, 320 - data[11], 210};
    data::WordBuffer palettes(display::kSpritePaletteTableSize, 0x1234);

    static const auto path = fuzz::scratch_file("sprite", "game.pt4");
    fuzz::write_scratch(path, rest, rest_size);
    data::RecordTarget target;
    data::WordBuffer unused;
    display::set_record_target(video, target, unused, kind.record_bytes(), page);
    data::load_record(target, path, 0, row);

    data::WordBuffer block(static_cast<std::size_t>(kind.frame_bytes() / 2 + 2), 0);
    display::grab_sprite_frame(video, block, 0, kind, page, row, frame);
    display::draw_sprite(video, block, 0, palettes, offset, x, y, 0);
    display::draw_sprite_mirrored(video, block, 0, palettes, offset, x, y, 1);

    // The same bytes as a block of words, header and all.
    data::WordBuffer words(rest_size / 2 + 1, 0);
    for (std::size_t i = 0; i + 1 < rest_size; i += 2) {
        words[i / 2] = static_cast<std::int16_t>(rest[i] | (rest[i + 1] << 8));
    }
    display::draw_sprite(video, words, data[8] % 3, palettes, offset, x, y, page);
    display::draw_sprite_mirrored(video, words, 0, palettes, offset, y, x, 2);
    display::put_block(video, words, data[9] % 3, x, y, page);
    display::grab_block(video, words, data[10] % 3, y, x, words[0], words.size() > 1 ? words[1] : 0,
                        page);
    return 0;
}
