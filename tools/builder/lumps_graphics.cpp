// Palettes, the font, pictures, tile sets and sprite sets.

#include "builder/build_error.h"
#include "builder/lumps.h"
#include "data/map_format.h"
#include "data/palette_format.h"

namespace vellum::builder {

std::string encode_master_palette(const MasterColours& colours) {
    // The colours are a flat list with three components each, so i / 3 names the colour in the
    // message: component 7 belongs to colour 2.
    for (std::size_t i = 0; i < colours.size(); ++i) {
        if (colours[i] < 0 || colours[i] > 63) {
            throw BuildError("master palette: colour " + std::to_string(i / 3) +
                             " has the component " + std::to_string(colours[i]) +
                             " (components are 0 to 63)");
        }
    }
    return encode_block_file(colours);
}

std::string encode_palettes(std::span<const SpritePalette> palettes) {
    // The player reads the header by the same names.
    using namespace data;
    Record header(kPaletteRecordBytes, "16-colour palette header");
    header.set_word(kPaletteHeaderMark, kPaletteLayoutMark);
    // The header holds the highest index, not the count: 8 palettes give 7 and an empty list gives
    // -1.
    header.set_word(kPaletteHeaderHighest, static_cast<std::int32_t>(palettes.size()) - 1);
    std::string out = header.bytes();
    for (const auto& palette : palettes) {
        // size() counts elements but is used here as a byte count, which is right as long as a
        // palette entry is one byte.
        out.append(reinterpret_cast<const char*>(palette.data()), palette.size());
    }
    return out;
}

std::string encode_font(const std::array<std::int32_t, 1024>& font) {
    return encode_block_file(font);
}

std::string planar_page(const Picture& picture) {
    constexpr std::size_t kPixels = Picture::kWidth * Picture::kHeight;
    // The loop below indexes pixels up to kPixels without a bounds check, so the size has to match
    // exactly before it runs.
    if (picture.pixels.size() != kPixels) {
        throw BuildError("a picture has " + std::to_string(kPixels) + " pixels, not " +
                         std::to_string(picture.pixels.size()));
    }
    std::string out(kPixels, '\0');
    constexpr std::size_t kPlane = kPixels / 4;
    // Pixel n goes to plane n % 4 at offset n / 4. With 64000 pixels a plane is 16000 bytes, so
    // pixel 5 lands at 16000 + 1 = 16001 and pixel 319 at 48000 + 79 = 48079.
    for (std::size_t n = 0; n < kPixels; ++n) {
        out[(n % 4) * kPlane + n / 4] = static_cast<char>(picture.pixels[n]);
    }
    return out;
}

// Pages follow each other with no header or count, so picture n starts at n times the page size.
std::string encode_pictures(std::span<const Picture> pictures) {
    std::string out;
    for (const auto& picture : pictures) out += planar_page(picture);
    return out;
}

std::string encode_tilesets(std::span<const TileSet> tilesets) {
    std::string out;
    for (const auto& set : tilesets) out += planar_page(set.picture);
    return out;
}

std::string encode_tile_animations(std::span<const TileSet> tilesets) {
    // The walkabout reads the record by the same names.
    using namespace data;
    std::vector<Record> records;
    // Each tile set gets one record, in the same order as the pages of encode_tilesets, so one
    // index finds both the picture and its animations.
    for (std::size_t t = 0; t < tilesets.size(); ++t) {
        Record record(kTileAnimationRecordBytes, "tile set " + std::to_string(t) + " animation");
        for (int p = 0; p < kTileAnimationPatterns; ++p) {
            const TileAnimation& pattern = tilesets[t].animations[static_cast<std::size_t>(p)];
            record.set_word(tile_animation_word(p, kAnimationStartOffset), pattern.start_offset);
            record.set_word(tile_animation_word(p, kAnimationDisableTag), pattern.disable_tag);
            // Codes and operands are two parallel lists: step s has its code at
            // kAnimationCodeFirst + s and its operand at kAnimationOperandFirst + s.
            for (int s = 0; s < kTileAnimationSteps; ++s) {
                const auto step = static_cast<std::size_t>(s);
                record.set_word(tile_animation_word(p, kAnimationCodeFirst + s),
                                pattern.codes[step]);
                record.set_word(tile_animation_word(p, kAnimationOperandFirst + s),
                                pattern.operands[step]);
            }
        }
        records.push_back(std::move(record));
    }
    return join_records(records);
}

std::string encode_sprite_sets(SpriteKind kind, std::span<const SpriteSet> sets) {
    const SpriteShape shape = sprite_shape(kind);
    std::string out;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const std::string what =
            ".pt" + std::to_string(static_cast<int>(kind)) + " sprite set " + std::to_string(i);
        // A set carries its own kind besides the list it was put in, so one filed under the wrong
        // kind is caught here even if its record happens to have the right length.
        if (sets[i].kind != kind) {
            throw BuildError(what + ": the set is of another kind (.pt" +
                             std::to_string(static_cast<int>(sets[i].kind)) + ")");
        }
        // Records are joined with nothing between them, so one of the wrong length would shift
        // each set after it.
        if (sets[i].record.size() != static_cast<std::size_t>(shape.record_bytes())) {
            throw BuildError(what + ": the record has " + std::to_string(sets[i].record.size()) +
                             " bytes; this kind has " + std::to_string(shape.record_bytes()));
        }
        out += sets[i].record;
    }
    return out;
}

}  // namespace vellum::builder
