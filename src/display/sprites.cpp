#include "display/sprites.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "display/blend.h"
#include "display/palette.h"

namespace vellum::display {
namespace {

std::int32_t sign_extend16(std::uint32_t v) {
    v &= 0xFFFF;
    return static_cast<std::int32_t>(v ^ 0x8000) - 0x8000;
}

// The master colour of each colour number through a palette slot; 0 stays see-through.
std::array<std::uint8_t, 16> sprite_colours(data::ConstWordSpan palettes, int palette_offset) {
    std::array<std::uint8_t, 16> colours{};
    for (int v = 1; v < 16; ++v) {
        colours[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(
            palette_table_byte(palettes, static_cast<std::int64_t>(palette_offset) + v));
    }
    return colours;
}

// The frame's pixels come column by column, high nibble first, so the walk goes down each
// column and steps right (or left) at its foot. nibble(k) gives colour number k of the frame.
template <typename Nibble>
void plot_pixels(Video& video, std::int64_t width, std::int64_t height, std::int64_t count,
                 Nibble nibble, data::ConstWordSpan palettes, int palette_offset, int x, int y,
                 int page, bool mirrored) {
    const auto pixels = page_pixels(video, page);
    if (pixels.empty()) return;
    video.current_page = page;

    const ClipRect& clip = video.clip;
    const std::int64_t x1 = std::max(clip.x1, 0);
    const std::int64_t y1 = std::max(clip.y1, 0);
    const std::int64_t x2 = std::min(clip.x2, kPageWidth - 1);
    const std::int64_t y2 = std::min(clip.y2, kPageHeight - 1);

    const auto colours = sprite_colours(palettes, palette_offset);

    // Walkabout figures are nearly always wholly on screen: then no pixel needs its own test.
    if (count == width * height && x >= x1 && x + width - 1 <= x2 && y >= y1 &&
        y + height - 1 <= y2) {
        std::uint8_t* top = pixels.data() + y * kPageWidth + x;
        std::int64_t k = 0;
        for (std::int64_t column = 0; column < width; ++column) {
            std::uint8_t* at = top + (mirrored ? width - 1 - column : column);
            for (std::int64_t row = 0; row < height; ++row, ++k, at += kPageWidth) {
                // Without a branch: which pixels are see-through follows no pattern a
                // predictor could learn.
                const unsigned v = nibble(k);
                const std::uint8_t keep = *at;
                *at = v != 0 ? colours[v] : keep;
            }
        }
        return;
    }

    std::int64_t column = 0;
    std::int64_t row = 0;
    for (std::int64_t k = 0; k < count; ++k) {
        const unsigned v = nibble(k);
        if (v != 0) {
            const std::int64_t tx = x + (mirrored ? width - 1 - column : column);
            const std::int64_t ty = y + row;
            if (tx >= x1 && tx <= x2 && ty >= y1 && ty <= y2) {
                pixels[static_cast<std::size_t>(ty * kPageWidth + tx)] = colours[v];
            }
        }
        if (++row == height) {
            row = 0;
            ++column;
        }
    }
}

// A block: four colour numbers to an element.
void plot_sprite(Video& video, data::ConstWordSpan buffer, std::int64_t first,
                 data::ConstWordSpan palettes, int palette_offset, int x, int y, int page,
                 bool mirrored) {
    const auto size = static_cast<std::int64_t>(buffer.size());
    if (first < 0 || first + 1 >= size) return;
    const std::int64_t width = buffer[static_cast<std::size_t>(first)];
    const std::int64_t height = buffer[static_cast<std::size_t>(first + 1)];
    if (width <= 0 || height <= 0) return;
    const std::int64_t count = std::min(width * height, (size - first - 2) * 4);
    const std::int32_t* words = buffer.data() + first + 2;
    plot_pixels(
        video, width, height, count,
        [words](std::int64_t k) {
            return (static_cast<std::uint32_t>(words[k / 4]) >> (12 - 4 * (k % 4))) & 0xF;
        },
        palettes, palette_offset, x, y, page, mirrored);
}

// A place of its own for every frame of every walkabout slot (40 slots of 5 rows, 8 frames
// each): only rows 64 apart, or frames past the eighth, share places.
constexpr std::size_t kKeptFrames = 512;

std::size_t frame_place(int source_page, int row, int frame) {
    const auto at = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(source_page)) * 1600u +
                     static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) * 8u +
                     static_cast<std::uint32_t>(frame));
    return static_cast<std::size_t>(at % kKeptFrames);
}

// The words of the palette table that hold a slot's 15 colours (bytes offset + 1 to offset + 15),
// or null where some lie outside the table. The walkabout's slots all lie inside it.
const std::int32_t* slot_words(data::ConstWordSpan palettes, int palette_offset) {
    const std::int64_t first = std::int64_t{palette_offset} + 1;
    const std::int64_t last = std::int64_t{palette_offset} + 15;
    if (first < 0 || last / 2 >= static_cast<std::int64_t>(palettes.size())) return nullptr;
    return palettes.data() + first / 2;
}

// The frame's bytes as grab_sprite_frame would take them: from the row's start plus the frame's
// offset, with bytes past the page reading as 0.
std::int64_t read_frame_bytes(std::span<const std::uint8_t> source, int row, const SpriteKind& kind,
                              int frame, std::array<std::uint8_t, kMaxFrameBytes>& bytes) {
    const std::int64_t start =
        static_cast<std::int64_t>(row) * kPageWidth + std::int64_t{frame} * kind.frame_bytes();
    const std::int64_t n = std::min<std::int64_t>(kind.frame_bytes(), kMaxFrameBytes);
    const auto page_size = static_cast<std::int64_t>(source.size());
    if (start >= 0 && start + n <= page_size) {
        std::copy_n(source.begin() + start, n, bytes.begin());
    } else {
        for (std::int64_t j = 0; j < n; ++j) {
            const std::int64_t at = start + j;
            bytes[static_cast<std::size_t>(j)] =
                at >= 0 && at < page_size ? source[static_cast<std::size_t>(at)] : 0;
        }
    }
    return n;
}

// The entry for the frame as the source page now holds it in the slot's colours, unpacked now
// unless it was already. The source page's write count tells whether its bytes may have changed
// since. The colours are compared every time, as the words of the table they come from, which
// costs less than making them; a slot reaching past the table has its colours made and compared.
const SpriteFrames::Entry* unpacked_frame(SpriteFrames& frames, const Video& video, int source_page,
                                          int row, int frame, const SpriteKind& kind,
                                          data::ConstWordSpan palettes, int palette_offset) {
    if (frames.entries.size() != kKeptFrames) frames.entries.assign(kKeptFrames, {});
    const auto source = page_pixels(video, source_page);
    const std::uint64_t writes = video.page_writes[static_cast<std::size_t>(source_page)];
    auto& e = frames.entries[frame_place(source_page, row, frame)];
    const std::int32_t* words = slot_words(palettes, palette_offset);
    std::array<std::uint8_t, 16> colours{};
    bool same_colours = false;
    if (words != nullptr) {
        same_colours = e.palette_words_kept && e.palette_offset == palette_offset &&
                       std::memcmp(e.palette_words.data(), words, sizeof e.palette_words) == 0;
    } else {
        colours = sprite_colours(palettes, palette_offset);
        same_colours = e.colours == colours;
    }
    if (e.source_page == source_page && e.row == row && e.frame == frame && e.width == kind.width &&
        e.height == kind.height && e.source == source.data() && e.source_writes == writes &&
        same_colours) {
        return &e;
    }
    if (words != nullptr) {
        colours = sprite_colours(palettes, palette_offset);
        std::copy_n(words, e.palette_words.size(), e.palette_words.begin());
    }
    e.palette_words_kept = words != nullptr;
    e.palette_offset = palette_offset;
    std::array<std::uint8_t, kMaxFrameBytes> bytes;
    const auto n = static_cast<std::size_t>(read_frame_bytes(source, row, kind, frame, bytes));
    e.source_page = source_page;
    e.row = row;
    e.frame = frame;
    e.source = source.data();
    e.source_writes = writes;
    e.colours = colours;
    e.width = kind.width;
    e.height = kind.height;
    const auto area = static_cast<std::size_t>(kind.width) * static_cast<std::size_t>(kind.height);
    e.pixels.assign(area, 0);
    e.shown.assign(area, 0);
    // Column by column, two rows to a byte, the high nibble first.
    std::size_t k = 0;
    for (int column = 0; column < kind.width; ++column) {
        for (int r = 0; r < kind.height; r += 2, ++k) {
            const unsigned b = k < n ? bytes[k] : 0;
            for (const auto& [dr, v] : {std::pair{0, b >> 4}, std::pair{1, b & 0xF}}) {
                const auto at =
                    static_cast<std::size_t>(r + dr) * static_cast<std::size_t>(kind.width) +
                    static_cast<std::size_t>(column);
                e.pixels[at] = colours[v];  // colour 0 is 0
                e.shown[at] = v != 0 ? 0xFF : 0x00;
            }
        }
    }
    return &e;
}

// Lays count pixels of a row of a kept frame: a walkabout figure's row of 20 is one step of 16
// and one of 4.
inline void lay_row(std::uint8_t* to, const std::uint8_t* pixels, const std::uint8_t* shown,
                    int count) {
    blend_masked(to, pixels, shown, static_cast<std::size_t>(count));
}

// The frame over the page from its top-left pixel.
void lay_frame(const SpriteFrames::Entry& e, std::uint8_t* top) {
    const auto width = static_cast<std::size_t>(e.width);
    for (std::size_t r = 0; r < static_cast<std::size_t>(e.height); ++r, top += kPageWidth) {
        lay_row(top, e.pixels.data() + r * width, e.shown.data() + r * width, e.width);
    }
}

// The part of the frame with its top-left at (x, y) that lies within the clip and the page.
void lay_frame_clipped(const SpriteFrames::Entry& e, std::uint8_t* page, int x, int y,
                       const ClipRect& clip) {
    const int left = std::max({clip.x1, 0, x});
    const int right = std::min({clip.x2, kPageWidth - 1, x + e.width - 1});
    const int top = std::max({clip.y1, 0, y});
    const int bottom = std::min({clip.y2, kPageHeight - 1, y + e.height - 1});
    if (left > right) return;
    for (int ty = top; ty <= bottom; ++ty) {
        const auto from = static_cast<std::size_t>(ty - y) * static_cast<std::size_t>(e.width) +
                          static_cast<std::size_t>(left - x);
        lay_row(page + ty * kPageWidth + left, e.pixels.data() + from, e.shown.data() + from,
                right - left + 1);
    }
}

}  // namespace

void draw_sprite(Video& video, data::ConstWordSpan buffer, std::int64_t first,
                 data::ConstWordSpan palettes, int palette_offset, int x, int y, int page) {
    plot_sprite(video, buffer, first, palettes, palette_offset, x, y, page, false);
}

void draw_sprite_mirrored(Video& video, data::ConstWordSpan buffer, std::int64_t first,
                          data::ConstWordSpan palettes, int palette_offset, int x, int y,
                          int page) {
    plot_sprite(video, buffer, first, palettes, palette_offset, x, y, page, true);
}

void grab_block(Video& video, data::WordSpan buffer, std::int64_t first, int x, int y, int width,
                int height, int page) {
    const auto pixels = page_pixels(std::as_const(video), page);
    if (!pixels.empty()) video.current_page = page;
    const auto size = static_cast<std::int64_t>(buffer.size());
    if (first < 0 || first >= size) return;
    buffer[static_cast<std::size_t>(first)] = width;
    if (first + 1 < size) buffer[static_cast<std::size_t>(first + 1)] = height;
    const std::int64_t area = static_cast<std::int64_t>(width) * height;
    if (area <= 0) return;
    const std::int64_t bytes = (area + 1) / 2;
    const std::int64_t elements = std::min((bytes + 1) / 2, size - first - 2);
    const std::int64_t start = static_cast<std::int64_t>(y) * kPageWidth + x;
    const auto page_size = static_cast<std::int64_t>(pixels.size());
    auto byte_at = [&](std::int64_t j) -> std::uint32_t {
        const std::int64_t at = start + j;
        if (j >= bytes || at < 0 || at >= page_size) return 0;
        return pixels[static_cast<std::size_t>(at)];
    };
    for (std::int64_t e = 0; e < elements; ++e) {
        buffer[static_cast<std::size_t>(first + 2 + e)] =
            sign_extend16((byte_at(2 * e) << 8) | byte_at(2 * e + 1));
    }
}

void put_block(Video& video, data::ConstWordSpan buffer, std::int64_t first, int x, int y,
               int page) {
    const auto pixels = page_pixels(video, page);
    if (pixels.empty()) return;
    video.current_page = page;
    const auto size = static_cast<std::int64_t>(buffer.size());
    if (first < 0 || first + 1 >= size) return;
    const std::int64_t area = static_cast<std::int64_t>(buffer[static_cast<std::size_t>(first)]) *
                              buffer[static_cast<std::size_t>(first + 1)];
    if (area <= 0) return;
    const std::int64_t bytes = std::min((area + 1) / 2, (size - first - 2) * 2);
    const std::int64_t start = static_cast<std::int64_t>(y) * kPageWidth + x;
    const auto page_size = static_cast<std::int64_t>(pixels.size());
    for (std::int64_t j = 0; j < bytes; ++j) {
        const std::int64_t at = start + j;
        if (at < 0) continue;
        if (at >= page_size) break;
        const auto word =
            static_cast<std::uint32_t>(buffer[static_cast<std::size_t>(first + 2 + j / 2)]);
        pixels[static_cast<std::size_t>(at)] =
            static_cast<std::uint8_t>(j % 2 == 0 ? (word >> 8) & 0xFF : word & 0xFF);
    }
}

namespace {
void stored_sprite(Video& video, SpriteFrames* frames, int source_page, int row,
                   const SpriteKind& kind, int frame, data::ConstWordSpan palettes,
                   int palette_offset, int x, int y, int page);
}  // namespace

void draw_stored_sprite(Video& video, int source_page, int row, const SpriteKind& kind, int frame,
                        data::ConstWordSpan palettes, int palette_offset, int x, int y, int page) {
    stored_sprite(video, nullptr, source_page, row, kind, frame, palettes, palette_offset, x, y,
                  page);
}

void draw_stored_sprite(Video& video, SpriteFrames& frames, int source_page, int row,
                        const SpriteKind& kind, int frame, data::ConstWordSpan palettes,
                        int palette_offset, int x, int y, int page) {
    stored_sprite(video, &frames, source_page, row, kind, frame, palettes, palette_offset, x, y,
                  page);
}

namespace {

void stored_sprite(Video& video, SpriteFrames* frames, int source_page, int row,
                   const SpriteKind& kind, int frame, data::ConstWordSpan palettes,
                   int palette_offset, int x, int y, int page) {
    const auto source = page_pixels(std::as_const(video), source_page);
    if (source.empty()) return;
    // Drawing into the page the frame is read from changes the page after its write was
    // counted, so a frame kept from it could be out of date by the next draw.
    if (source_page == page) frames = nullptr;
    const auto target = page_pixels(video, page);
    const ClipRect& clip = video.clip;
    const bool whole = kind.height % 2 == 0 && x >= std::max(clip.x1, 0) &&
                       x + kind.width - 1 <= std::min(clip.x2, kPageWidth - 1) &&
                       y >= std::max(clip.y1, 0) &&
                       y + kind.height - 1 <= std::min(clip.y2, kPageHeight - 1);
    if (frames != nullptr && !target.empty() && kind.height % 2 == 0) {
        video.current_page = page;
        const auto* entry =
            unpacked_frame(*frames, video, source_page, row, frame, kind, palettes, palette_offset);
        if (whole) {
            lay_frame(*entry, target.data() + y * kPageWidth + x);
        } else {
            // Cut by the clip or the page's edges: the kept frame's visible part.
            lay_frame_clipped(*entry, target.data(), x, y, clip);
        }
        return;
    }
    std::array<std::uint8_t, kMaxFrameBytes> bytes;
    read_frame_bytes(source, row, kind, frame, bytes);
    // The common case, a figure wholly inside the clip, two pixels of a column to a byte.
    if (!target.empty() && whole) {
        video.current_page = page;
        const auto colours = sprite_colours(palettes, palette_offset);
        const std::uint8_t* from = bytes.data();
        std::uint8_t* top = target.data() + y * kPageWidth + x;
        for (int column = 0; column < kind.width; ++column) {
            std::uint8_t* at = top + column;
            for (int r = 0; r < kind.height; r += 2, at += 2 * kPageWidth) {
                const unsigned b = *from++;
                const unsigned high = b >> 4;
                const unsigned low = b & 0xF;
                // Without a branch: which pixels are see-through follows no pattern a
                // predictor could learn.
                const std::uint8_t keep_high = at[0];
                const std::uint8_t keep_low = at[kPageWidth];
                at[0] = high != 0 ? colours[high] : keep_high;
                at[kPageWidth] = low != 0 ? colours[low] : keep_low;
            }
        }
        return;
    }
    plot_pixels(
        video, kind.width, kind.height, std::int64_t{kind.width} * kind.height,
        [&bytes](std::int64_t k) {
            const unsigned b = bytes[static_cast<std::size_t>(k / 2)];
            return k % 2 == 0 ? b >> 4 : b & 0xF;
        },
        palettes, palette_offset, x, y, page, false);
}

}  // namespace

void grab_sprite_frame(Video& video, data::WordSpan buffer, std::int64_t first,
                       const SpriteKind& kind, int page, int row, int frame) {
    // grab_block's start is y * 320 + x, so the frame's offset within the record goes in as x.
    grab_block(video, buffer, first, frame * kind.frame_bytes(), row, kind.width, kind.height,
               page);
}

}  // namespace vellum::display
