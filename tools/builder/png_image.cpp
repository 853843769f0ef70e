/*
 * Turns PNG files into the game's palette, picture, sprite and font data. Every reader goes
 * through decode_png, handing it a callback that throws unless the dimensions suit that kind of
 * image, and gets back plain RGBA pixels. Colours are cut to six bits a channel before they are
 * compared, and MasterLookup maps them to indexes in the 256-colour master palette. The palette
 * therefore has to be available before pictures and sprites are read, while fonts need none.
 * Problems are raised as errors that name the file and, for a wrong colour, the pixel.
 */
#include "builder/png_image.h"

#include <png.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "builder/build_error.h"
#include "data/file.h"

namespace vellum::builder {
namespace {

struct Rgba {
    std::uint8_t r, g, b, a;
};

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // row-major, 4 bytes a pixel

    // Does no bounds check. Callers stay inside the image because their size callback has already
    // fixed its dimensions.
    Rgba at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

// Frees libpng's read state on every way out, thrown errors included.
struct ImageGuard {
    png_image image{};
    // libpng refuses an image structure whose version is not set, and expects the rest to be zero
    // at the start.
    ImageGuard() { image.version = PNG_IMAGE_VERSION; }
    ~ImageGuard() { png_image_free(&image); }
    // A copy would hold the same libpng state, and both destructors would free it.
    ImageGuard(const ImageGuard&) = delete;
    ImageGuard& operator=(const ImageGuard&) = delete;
};

std::string name_of(const std::filesystem::path& file) {
    return file.string();
}

// The size check runs before any pixel is decoded, so a huge or misshapen file costs nothing.
Decoded decode_png(const std::filesystem::path& file,
                   const std::function<void(int width, int height)>& check_size) {
    data::File in = data::File::open_read(file);
    // A file that cannot be opened and one that fails while being read both end up as an empty
    // optional, and so give the same message.
    std::optional<std::string> read = in ? in.read_all() : std::nullopt;
    if (!read) throw error_at(name_of(file), 0, "cannot be read");
    const std::string bytes = std::move(*read);
    // The length test comes first because png_sig_cmp looks at eight bytes, which a shorter file
    // does not have.
    if (bytes.size() < 8 ||
        png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        throw error_at(name_of(file), 0, "is not a PNG image");
    }

    ImageGuard guard;
    // Reads only the header, which is enough to fill in width and height. The image keeps reading
    // from bytes afterwards, so that string must live until the pixels are finished.
    if (!png_image_begin_read_from_memory(&guard.image, bytes.data(), bytes.size())) {
        throw error_at(name_of(file), 0, std::string("is a damaged PNG: ") + guard.image.message);
    }
    const auto width = guard.image.width;
    const auto height = guard.image.height;
    // Keeps both dimensions well inside the range of int for the casts that follow.
    if (width > 65535 || height > 65535) {
        throw error_at(
            name_of(file), 0,
            "is " + std::to_string(width) + " x " + std::to_string(height) + ", far too large");
    }
    check_size(static_cast<int>(width), static_cast<int>(height));

    // Eight-bit RGBA without any colour-space conversion of untagged files: an author's colour
    // values arrive as drawn.
    guard.image.format = PNG_FORMAT_RGBA;
    Decoded out;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    // PNG_IMAGE_SIZE works from the format as well as the dimensions, so the format has to be set
    // before this line.
    out.rgba.resize(PNG_IMAGE_SIZE(guard.image));
    // A row stride of 0 asks for rows packed without gaps, which is the layout Decoded::at
    // computes its offsets from.
    if (!png_image_finish_read(&guard.image, nullptr, out.rgba.data(), 0, nullptr)) {
        throw error_at(name_of(file), 0, std::string("is a damaged PNG: ") + guard.image.message);
    }
    return out;
}

// Drops the two low bits, so 255 becomes 63 and 0 to 3 all become 0. Shades that differ only in
// those bits count as the same colour throughout.
int six_bit(std::uint8_t component) {
    return component >> 2;
}

// Red takes bits 12 to 17, green 6 to 11 and blue 0 to 5. #FF8000 gives 63, 32 and 0, hence 258048
// + 2048 + 0 = 260096.
int packed_colour(const Rgba& p) {
    return (six_bit(p.r) << 12) | (six_bit(p.g) << 6) | six_bit(p.b);
}

std::string hex_colour(const Rgba& p) {
    // Room for the hash sign, six digits and the terminating zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", p.r, p.g, p.b);
    return text;
}

std::string position_text(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string size_text(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// Lowest master index for each 18-bit colour, -1 where the palette lacks it.
class MasterLookup {
  public:
    // The loop runs downwards so that, where the palette repeats a colour, the lowest index is
    // written last and stays. A signed 16-bit element can hold both 0 to 255 and the -1 for a
    // missing colour.
    explicit MasterLookup(const MasterColours& master) : master_(master), index_(1 << 18, -1) {
        for (int i = 255; i >= 0; --i) {
            const int packed = (component(i, 0) << 12) | (component(i, 1) << 6) | component(i, 2);
            index_[static_cast<std::size_t>(packed)] = static_cast<std::int16_t>(i);
        }
    }

    int find(const Rgba& p) const { return index_[static_cast<std::size_t>(packed_colour(p))]; }

    // Where an author's colour is off by a shade, naming the nearest colour saves a hunt.
    std::string nearest_text(const Rgba& p) const {
        int best = 0;
        long best_distance = std::numeric_limits<long>::max();
        for (int i = 0; i < 256; ++i) {
            const long dr = component(i, 0) - six_bit(p.r);
            const long dg = component(i, 1) - six_bit(p.g);
            const long db = component(i, 2) - six_bit(p.b);
            const long distance = dr * dr + dg * dg + db * db;
            // The strict comparison keeps the lowest index when several colours are equally near.
            if (distance < best_distance) {
                best_distance = distance;
                best = i;
            }
        }
        return "the nearest is master colour " + std::to_string(best) + " " + colour_text(best);
    }

    // Six-bit values are scaled back by four, so the brightest white reads #FCFCFC, not #FFFFFF.
    // Pasted into an image, the printed colour reduces to the same six-bit values.
    std::string colour_text(int index) const {
        const Rgba p{static_cast<std::uint8_t>(component(index, 0) << 2),
                     static_cast<std::uint8_t>(component(index, 1) << 2),
                     static_cast<std::uint8_t>(component(index, 2) << 2), 255};
        return hex_colour(p);
    }

    // The 18-bit key of master colour i.
    int packed(int index) const {
        return (component(index, 0) << 12) | (component(index, 1) << 6) | component(index, 2);
    }

  private:
    // Words outside 0..63 cannot come from a swatch but can from a caller; only the low six bits
    // reach the screen.
    int component(int index, int which) const {
        return master_[static_cast<std::size_t>(index * 3 + which)] & 63;
    }

    // Held by reference, so the palette must outlive the lookup.
    const MasterColours& master_;
    std::vector<std::int16_t> index_;
};

// Ignores alpha, so a caller that supports transparency has to test it before calling. Never
// returns a negative index: a colour missing from the palette throws.
int master_index_of(const Decoded& image, const MasterLookup& lookup, int x, int y,
                    const std::filesystem::path& file) {
    const Rgba p = image.at(x, y);
    const int index = lookup.find(p);
    if (index < 0) {
        throw error_at(name_of(file), 0,
                       "pixel " + position_text(x, y) + " has colour " + hex_colour(p) +
                           ", which is not in the master palette (" + lookup.nearest_text(p) + ")");
    }
    return index;
}

}  // namespace

// Takes colour i from column i % 16 of row i / 16, so colour 18 is at (2, 1), and stores three
// six-bit values for it from position 3 * i. Alpha is ignored and repeated colours are accepted.
MasterColours read_master_palette_png(const std::filesystem::path& file) {
    const Decoded image = decode_png(file, [&](int width, int height) {
        if (width != 16 || height != 16) {
            throw error_at(name_of(file), 0,
                           "is " + size_text(width, height) +
                               "; a master palette swatch is 16 x 16 (colour i at column i % 16, "
                               "row i / 16)");
        }
    });
    MasterColours colours{};
    for (int i = 0; i < 256; ++i) {
        const Rgba p = image.at(i % 16, i / 16);
        colours[static_cast<std::size_t>(3 * i)] = six_bit(p.r);
        colours[static_cast<std::size_t>(3 * i + 1)] = six_bit(p.g);
        colours[static_cast<std::size_t>(3 * i + 2)] = six_bit(p.b);
    }
    return colours;
}

// The result is always a full page of 64000 bytes, one master index each, row by row. A picture of
// fewer than 200 rows leaves the rest of the page at index 0.
std::string read_picture_png(const std::filesystem::path& file, const MasterColours& master) {
    constexpr int kWidth = 320;
    constexpr int kHeight = 200;
    const Decoded image = decode_png(file, [&](int width, int height) {
        if (width != kWidth || height < 1 || height > kHeight) {
            throw error_at(name_of(file), 0,
                           "is " + size_text(width, height) +
                               "; a full-screen picture is 320 wide and at most 200 high");
        }
    });
    const MasterLookup lookup(master);
    std::string page(static_cast<std::size_t>(kWidth * kHeight), '\0');
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            page[static_cast<std::size_t>(y * kWidth + x)] =
                static_cast<char>(master_index_of(image, lookup, x, y, file));
        }
    }
    return page;
}

// Returns the frames packed at four bits a pixel, with a 16-entry palette of master indexes.
// Number 0 means transparent. Without a fixed palette, numbers 1 to 15 are handed out as colours
// appear; with one, every opaque pixel must match an entry in it.
SpriteImage read_sprite_png(const std::filesystem::path& file, const MasterColours& master,
                            int frame_width, int frame_height, int frames,
                            const SpritePalette* fixed_palette) {
    // The pixel count must be even because two pixels share a byte. The caps are tested before the
    // multiplication, and since || stops at the first true test, the product is at most 4096 *
    // 4096 and fits an int.
    if (frame_width <= 0 || frame_height <= 0 || frames <= 0 || frame_width > 4096 ||
        frame_height > 4096 || frames > 4096 || (frame_width * frame_height) % 2 != 0) {
        throw error_at(name_of(file), 0,
                       "cannot hold sprite frames of " + size_text(frame_width, frame_height) +
                           " x " + std::to_string(frames));
    }
    const int expected_width = frame_width * frames;
    const Decoded image = decode_png(file, [&](int width, int height) {
        if (width != expected_width || height != frame_height) {
            throw error_at(name_of(file), 0,
                           "is " + size_text(width, height) + "; expected " +
                               size_text(expected_width, frame_height) + " (" +
                               std::to_string(frames) + (frames == 1 ? " frame" : " frames") +
                               " of " + size_text(frame_width, frame_height) + " side by side)");
        }
    });
    const MasterLookup lookup(master);

    SpriteImage out;
    out.palette.fill(0);
    int used = 0;
    if (fixed_palette) {
        out.palette = *fixed_palette;
        // Entry 0 is the transparent number, so whatever the caller's palette holds there is
        // cleared and never matched.
        out.palette[0] = 0;
    }

    // Colour number of one opaque pixel, giving new numbers as colours first appear.
    auto colour_number = [&](int x, int y) -> int {
        const Rgba p = image.at(x, y);
        // Transparent pixels return before the palette lookup, so their hidden colour may be
        // anything.
        if (p.a < 128) return 0;
        const int index = master_index_of(image, lookup, x, y, file);
        if (fixed_palette) {
            // Matched by colour, not index: a palette may name a duplicate of the colour.
            const int key = lookup.packed(index);
            for (int n = 1; n < 16; ++n) {
                if (lookup.packed(out.palette[static_cast<std::size_t>(n)]) == key) return n;
            }
            throw error_at(name_of(file), 0,
                           "pixel " + position_text(x, y) + " has colour " + hex_colour(p) +
                               ", which is not in the sprite's fixed palette");
        }
        // Comparing indexes is enough here, as the lookup gives the same lowest index for equal
        // colours.
        for (int n = 1; n <= used; ++n) {
            if (out.palette[static_cast<std::size_t>(n)] == index) return n;
        }
        if (used == 15) {
            throw error_at(name_of(file), 0,
                           "pixel " + position_text(x, y) + " has colour " + hex_colour(p) +
                               ", a 16th colour; a sprite has at most 15 colours besides "
                               "transparent");
        }
        ++used;
        out.palette[static_cast<std::size_t>(used)] = static_cast<std::uint8_t>(index);
        return used;
    };

    const int frame_bytes = frame_width * frame_height / 2;
    out.record.assign(static_cast<std::size_t>(frame_bytes) * frames, '\0');
    for (int f = 0; f < frames; ++f) {
        // Pixels run down each column, then on to the next column. For 20 x 20 frames, f = 1 and k
        // = 25 give x = 21, y = 5 and byte 200 + 12 = 212, low half as k is odd. New palette
        // numbers follow this scan too, so changing it would renumber colours.
        for (int k = 0; k < frame_width * frame_height; ++k) {
            const int x = f * frame_width + k / frame_height;
            const int y = k % frame_height;
            const int value = colour_number(x, y);
            auto& byte = out.record[static_cast<std::size_t>(f * frame_bytes + k / 2)];
            // The first pixel of a pair goes in the high half. OR-ing works because the record
            // starts as zeros and each half is written once.
            byte = static_cast<char>(static_cast<unsigned char>(byte) |
                                     (k % 2 == 0 ? value << 4 : value));
        }
    }
    return out;
}

// Each character takes four words, and each word holds two of its eight pixel columns, the left
// one in the low byte. Character c starts at word 4 * c.
std::array<std::int32_t, 1024> read_font_png(const std::filesystem::path& file) {
    const Decoded image = decode_png(file, [&](int width, int height) {
        if (width != 128 || height != 128) {
            throw error_at(name_of(file), 0,
                           "is " + size_text(width, height) +
                               "; a font is 128 x 128 (16 x 16 characters of 8 x 8, character c "
                               "at x = 8 (c % 16), y = 8 (c / 16))");
        }
    });
    std::array<std::int32_t, 1024> words{};
    for (int c = 0; c < 256; ++c) {
        const int left = 8 * (c % 16);
        const int top = 8 * (c / 16);
        for (int i = 0; i < 4; ++i) {
            unsigned word = 0;
            for (int half = 0; half < 2; ++half) {
                unsigned column = 0;
                for (int r = 0; r < 8; ++r) {
                    const Rgba p = image.at(left + 2 * i + half, top + r);
                    // Ink is any pixel that is at least half opaque and not pure black, so both
                    // black and transparent serve as background.
                    const bool foreground = p.a >= 128 && (p.r | p.g | p.b) != 0;
                    // Bit 0 is the top row. A column with only its top and bottom pixels set gives
                    // 1 + 128 = 129.
                    if (foreground) column |= 1u << r;
                }
                word |= column << (8 * half);
            }
            // Going through a signed 16-bit type makes a word with its top bit set negative:
            // 0xFF00, a full right column beside an empty left one, is stored as -256.
            words[static_cast<std::size_t>(4 * c + i)] =
                static_cast<std::int16_t>(static_cast<std::uint16_t>(word));
        }
    }
    return words;
}

}  // namespace vellum::builder
