#pragma once
// 4-bit sprites: the kinds and their sizes, sprite blocks in word buffers, drawing them plain
// and mirrored, and parking page bytes in blocks and back.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/records.h"
#include "display/pages.h"

namespace vellum::display {

struct SpriteKind {
    std::string_view lump;
    int width;
    int height;
    int frames;  // per record
    constexpr int frame_bytes() const { return width * height / 2; }
    constexpr int record_bytes() const { return frame_bytes() * frames; }
};

// Indexed by the digit of the lump's extension.
inline constexpr std::array<SpriteKind, 7> kSpriteKinds = {{
    {".pt0", 32, 40, 8},  // hero in battle
    {".pt1", 34, 34, 1},  // small enemy
    {".pt2", 50, 50, 1},  // medium enemy
    {".pt3", 80, 80, 1},  // large enemy
    {".pt4", 20, 20, 8},  // walkabout, heroes and NPCs
    {".pt5", 24, 24, 2},  // weapon
    {".pt6", 50, 50, 3},  // attack animation
}};

// Draws the sprite block at buffer[first] (width, height, then the frame's bytes two to an
// element, first byte high) with its top-left at (x, y), clipped. Colour number v maps through
// byte palette_offset + v of the palette table; 0 is transparent. A block that claims more
// pixels than the buffer holds is drawn as far as the buffer goes.
void draw_sprite(Video& video, data::ConstWordSpan buffer, std::int64_t first,
                 data::ConstWordSpan palettes, int palette_offset, int x, int y, int page);
void draw_sprite_mirrored(Video& video, data::ConstWordSpan buffer, std::int64_t first,
                          data::ConstWordSpan palettes, int palette_offset, int x, int y, int page);

// Width and height into buffer[first] and buffer[first + 1], then (width * height + 1) / 2
// consecutive page bytes from y * 320 + x, two to an element. Over a raw sprite frame cached in
// a page this makes the frame's sprite block. Bytes past the page read as 0; elements past the
// buffer are not written.
void grab_block(Video& video, data::WordSpan buffer, std::int64_t first, int x, int y, int width,
                int height, int page);
// The block's bytes back into the page from y * 320 + x; nothing lands outside the page.
void put_block(Video& video, data::ConstWordSpan buffer, std::int64_t first, int x, int y,
               int page);

// The largest frame of any kind (a large enemy).
inline constexpr int kMaxFrameBytes = 80 * 80 / 2;

// Frame f of a sprite record that load_record put into the source page at the given row, drawn
// as grab_sprite_frame and draw_sprite would draw it, without the block in between.
void draw_stored_sprite(Video& video, int source_page, int row, const SpriteKind& kind, int frame,
                        data::ConstWordSpan palettes, int palette_offset, int x, int y, int page);

// Frames as drawn lately, each as rows of colours and of which pixels show, so that a figure
// drawn again (every tick, for every figure on screen) is copied rather than unpacked nibble by
// nibble. An entry stands for the frame at its place in its source page while that page has not
// been handed out to be written since (Video::page_writes), and for the colours kept with it,
// so nothing needs to be forgotten when pages or palettes change.
struct SpriteFrames {
    struct Entry {
        // Where the frame was read from, and the source page's write count at the time.
        int source_page = -1;
        int row = 0;
        int frame = 0;
        int width = 0;
        int height = 0;
        const std::uint8_t* source = nullptr;
        std::uint64_t source_writes = 0;
        // The colours, and the palette table's words they were made from when the slot lay
        // wholly inside the table.
        std::array<std::uint8_t, 16> colours{};
        int palette_offset = 0;
        bool palette_words_kept = false;
        std::array<std::int32_t, 8> palette_words{};
        std::vector<std::uint8_t> pixels;  // row by row, 0 where the pixel is see-through
        std::vector<std::uint8_t> shown;   // 0xFF where the pixel is not see-through
    };
    std::vector<Entry> entries;  // by where the frame was read from
};

// The same, remembering the frames it unpacks in frames.
void draw_stored_sprite(Video& video, SpriteFrames& frames, int source_page, int row,
                        const SpriteKind& kind, int frame, data::ConstWordSpan palettes,
                        int palette_offset, int x, int y, int page);

// Frame f of a sprite record that load_record put into the page at the given row, as a sprite
// block at buffer[first].
void grab_sprite_frame(Video& video, data::WordSpan buffer, std::int64_t first,
                       const SpriteKind& kind, int page, int row, int frame);

}  // namespace vellum::display
