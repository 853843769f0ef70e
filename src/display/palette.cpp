/*
 * Changes the colours on screen, at once or in fade steps, and fills the master and sprite
 * palettes from the game's files. Screen changes are made in video.displayed_palette and then sent
 * with apply_palette, so the pages' bytes are not touched. Loading alone shows nothing: new master
 * colours appear once set_palette or fade_in is given them. Sprite palettes are read in the record
 * layout when the file carries its mark, otherwise in the old one.
 */
#include "display/palette.h"

#include <algorithm>
#include <optional>
#include <span>

#include "data/palette_format.h"

namespace vellum::display {
namespace {

using data::kPaletteRecordBytes;
using data::kPaletteWords;

// Components lie in 0 to 63, so 63 steps of one unit reach any target, and one already there stays
// put. Shown 10 with target 12 goes to 11, then 12, and holds for the other 61 steps.
void run_fade(Video& video, platform::Platform& platform, const platform::Palette6& target) {
    auto& shown = video.displayed_palette;
    for (int step = 0; step < kFadeSteps; ++step) {
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] > target[i]) --shown[i];
            if (shown[i] < target[i]) ++shown[i];
        }
        // The first step's change reaches the screen together with the second's.
        if (step > 0) apply_palette(video, platform);
        platform.sleep_ms(kFadePauseMs);
    }
    apply_palette(video, platform);
}

// Keeps the low six bits, so 64 becomes 0 and -1 becomes 63.
std::uint8_t component(std::int32_t value) {
    return static_cast<std::uint8_t>(value & 63);
}

// A shorter palette leaves the remaining entries at 0, and surplus words are ignored.
platform::Palette6 to_palette6(data::ConstWordSpan palette) {
    platform::Palette6 out{};
    const std::size_t n = std::min(palette.size(), out.size());
    for (std::size_t i = 0; i < n; ++i) out[i] = component(palette[i]);
    return out;
}

}  // namespace

void set_startup_colours(data::WordSpan master) {
    // Colour 0 is left as it is. Colour 12 (binary 1100) has the red and bright bits set: red is
    // 32 + 16 = 48, green and blue are 16.
    for (int i = 1; i <= 15 && static_cast<std::size_t>(3 * i + 2) < master.size(); ++i) {
        const int bright = 16 * ((i >> 3) & 1);
        master[3 * i] = 32 * ((i >> 2) & 1) + bright;
        master[3 * i + 1] = 32 * ((i >> 1) & 1) + bright;
        master[3 * i + 2] = 32 * (i & 1) + bright;
    }
}

void load_master_palette(Palettes& palettes, const std::string& game_prefix,
                         const data::ErrorReporter& report) {
    data::load_block_file(game_prefix + ".mas", palettes.master,
                          "master palette missing from " + game_prefix, report);
}

void set_palette(Video& video, platform::Platform& platform, data::ConstWordSpan palette) {
    video.displayed_palette = to_palette6(palette);
    apply_palette(video, platform);
}

void fade_out(Video& video, Palettes& palettes, platform::Platform& platform, int red, int green,
              int blue) {
    platform::Palette6 target{};
    for (std::size_t i = 0; i < target.size(); i += 3) {
        target[i] = component(red);
        target[i + 1] = component(green);
        target[i + 2] = component(blue);
    }
    run_fade(video, platform, target);
    palettes.faded_in = false;
}

void fade_in(Video& video, Palettes& palettes, platform::Platform& platform) {
    run_fade(video, platform, to_palette6(palettes.master));
    palettes.faded_in = true;
}

// A count of 2 makes the first call return false and leave 1, and the second return true and leave
// 0. At 0 nothing is pending, so further calls return false.
bool fade_in_due(Palettes& palettes) {
    if (palettes.fade_in_pending == 1) {
        palettes.fade_in_pending = 0;
        return true;
    }
    if (palettes.fade_in_pending > 1) --palettes.fade_in_pending;
    return false;
}

int palette_table_byte(data::ConstWordSpan table, std::int64_t b) {
    if (b < 0 || b / 2 >= static_cast<std::int64_t>(table.size())) return 0;
    // For an element 0x1234 the even byte is 0x34 and the odd one 0x12.
    const auto word = static_cast<std::uint32_t>(table[static_cast<std::size_t>(b / 2)]);
    return static_cast<int>(b % 2 == 0 ? word & 0xFF : (word >> 8) & 0xFF);
}

void load_sprite_palettes(data::WordSpan table, std::span<const PaletteRequest> requests,
                          const std::string& game_prefix, const data::ErrorReporter& report) {
    const auto slot_of = [&](const PaletteRequest& r) -> std::optional<data::WordSpan> {
        // The whole slot must fit: in a table of 449 words slot 55 ends at element 447, while slot
        // 56 would need elements up to 455.
        if (r.slot < 0 ||
            static_cast<std::size_t>(r.slot) * kPaletteWords + kPaletteWords > table.size()) {
            return std::nullopt;
        }
        return table.subspan(static_cast<std::size_t>(r.slot) * kPaletteWords, kPaletteWords);
    };
    // With no usable slot the file is not opened, so a missing one goes unreported.
    if (std::none_of(requests.begin(), requests.end(),
                     [&](const PaletteRequest& r) { return slot_of(r).has_value(); })) {
        return;
    }
    const std::string file = game_prefix + ".pal";

    // Local scratch rather than the general buffer: nothing reads the header afterwards, and a
    // missing file must not find an old header left there by someone else.
    data::WordBuffer record(kPaletteWords, 0);
    data::RecordTarget target;
    data::set_record_target(target, record, kPaletteRecordBytes);
    data::load_record(target, file, 0);
    if (record[data::kPaletteHeaderMark] == data::kPaletteLayoutMark) {
        const std::int32_t highest = record[data::kPaletteHeaderHighest];
        // Every palette asked for, read in one go: the header record and those up to the
        // highest number wanted that the file has.
        std::int64_t last = -1;
        for (const auto& r : requests) {
            if (r.n >= 0 && r.n <= highest) last = std::max<std::int64_t>(last, r.n);
        }
        // One record for the header and last + 1 for palettes 0 to last: last = 4 makes 6 records.
        data::WordBuffer palettes(static_cast<std::size_t>(last + 2) * kPaletteWords, 0);
        if (last >= 0) {
            data::set_record_target(target, palettes, static_cast<int>(palettes.size() * 2));
            data::load_record(target, file, 0);
        }
        for (const auto& r : requests) {
            const auto into = slot_of(r);
            if (!into) continue;
            // Cleared before the range check, so a number the file lacks leaves zeros rather than
            // the slot's old palette.
            std::fill(into->begin(), into->end(), 0);
            if (r.n < 0 || r.n > highest) continue;
            // The header takes the first record, hence n + 1; n is at most last here, so the copy
            // stays inside the buffer.
            const auto from = palettes.begin() + (std::int64_t{r.n} + 1) * kPaletteWords;
            std::copy(from, from + kPaletteWords, into->begin());
        }
        return;
    }

    // The old layout is one block of palettes after another, read as far as the general
    // buffer would hold it.
    data::WordBuffer block(data::kGeneralBufferSize, 0);
    data::load_block_file(file, block, "16-color palletes missing from " + game_prefix, report);
    for (const auto& r : requests) {
        const auto into = slot_of(r);
        if (!into) continue;
        // No header is skipped here, so palette n begins at word n * kPaletteWords; words outside
        // the block become 0.
        for (int i = 0; i < kPaletteWords; ++i) {
            const std::int64_t at = static_cast<std::int64_t>(r.n) * kPaletteWords + i;
            (*into)[static_cast<std::size_t>(i)] =
                at >= 0 && at < static_cast<std::int64_t>(block.size())
                    ? block[static_cast<std::size_t>(at)]
                    : 0;
        }
    }
}

void load_sprite_palette(data::WordSpan table, int slot, int n, const std::string& game_prefix,
                         const data::ErrorReporter& report) {
    const PaletteRequest request{slot, n};
    load_sprite_palettes(table, std::span(&request, 1), game_prefix, report);
}

}  // namespace vellum::display
