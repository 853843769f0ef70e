#include "platform/frame.h"

#include <algorithm>
#include <cstring>

namespace vellum::platform {

ArgbPalette argb_palette(const Palette6& palette) {
    ArgbPalette colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = 0xFF000000u | (std::uint32_t{expand_6bit(palette[i * 3])} << 16) |
                     (std::uint32_t{expand_6bit(palette[i * 3 + 1])} << 8) |
                     std::uint32_t{expand_6bit(palette[i * 3 + 2])};
    }
    return colours;
}

void render_picture(PageView page, const ArgbPalette& colours, std::uint8_t* picture,
                    int pitch) {
    render_picture_rows(page, colours, picture, pitch, 0, kPageHeight - 1);
}

void render_picture_rows(PageView page, const ArgbPalette& colours, std::uint8_t* picture,
                         int pitch, int first, int last) {
    for (int y = std::max(first, 0); y <= std::min(last, kPageHeight - 1); ++y) {
        const std::uint8_t* src = page.data() + y * kPageWidth;
        std::uint8_t* dst = picture + static_cast<std::ptrdiff_t>(y - first) * pitch;
        // Four pixels to a store; memcpy keeps it free of alignment and aliasing assumptions.
        for (int x = 0; x < kPageWidth; x += 4) {
            const std::uint32_t run[4] = {colours[src[x]], colours[src[x + 1]], colours[src[x + 2]],
                                          colours[src[x + 3]]};
            std::memcpy(dst + 4 * x, run, sizeof run);
        }
    }
}

void render_picture_span(PageView page, const ArgbPalette& colours, std::uint8_t* pixels, int y,
                         int left, int right) {
    const std::uint8_t* src = page.data() + y * kPageWidth;
    int x = left;
    for (; x + 4 <= right; x += 4) {
        const std::uint32_t run[4] = {colours[src[x]], colours[src[x + 1]], colours[src[x + 2]],
                                      colours[src[x + 3]]};
        std::memcpy(pixels + 4 * (x - left), run, sizeof run);
    }
    for (; x < right; ++x) {
        const std::uint32_t c = colours[src[x]];
        std::memcpy(pixels + 4 * (x - left), &c, sizeof c);
    }
}

namespace {

// The columns where two page rows differ, from left up to right; both 0 when they do not.
void differing_columns(const std::uint8_t* a, const std::uint8_t* b, std::int16_t& left,
                       std::int16_t& right) {
    constexpr int kWord = 8;
    const auto word = [](const std::uint8_t* p, int x) {
        std::uint64_t w;
        std::memcpy(&w, p + x, sizeof w);
        return w;
    };
    int l = 0;
    while (l < kPageWidth && word(a, l) == word(b, l)) l += kWord;
    if (l == kPageWidth) {
        left = right = 0;
        return;
    }
    int r = kPageWidth;
    while (word(a, r - kWord) == word(b, r - kWord)) r -= kWord;
    while (a[l] == b[l]) ++l;
    while (a[r - 1] == b[r - 1]) --r;
    left = static_cast<std::int16_t>(l);
    right = static_cast<std::int16_t>(r);
}

}  // namespace

const std::uint8_t* ShownPicture::shown_row(int y) const {
    return page_.data() + static_cast<std::ptrdiff_t>((y + offset_) % kPageHeight) * kPageWidth;
}

int ShownPicture::matches(PageView page, int shift, std::array<bool, kPageHeight>& remake) const {
    int same = 0;
    for (int y = 0; y < kPageHeight; ++y) {
        const int from = y + shift;
        const bool kept = from >= 0 && from < kPageHeight &&
                          std::memcmp(page.data() + y * kPageWidth, shown_row(from), kPageWidth) == 0;
        remake[static_cast<std::size_t>(y)] = !kept;
        same += kept;
    }
    return same;
}

PictureUpdate ShownPicture::show(PageView page, const Palette6& palette) {
    PictureUpdate update;
    if (first_ || palette != palette_) {
        first_ = false;
        palette_ = palette;
        colours_ = argb_palette(palette);
        offset_ = 0;
        std::copy(page.begin(), page.end(), page_.begin());
        update.remake_all();
        return update;
    }
    // Rows compare at the speed of a copy; making a row again costs several times that. The
    // scroll of the last present, then standing still and the last scroll that moved, are
    // tried first; only when none keeps half the rows is every scroll up to kMaxShift tried,
    // on a sample of rows. A scroll that keeps three quarters is taken without trying others.
    std::array<bool, kPageHeight> remake{};
    int shift = last_shift_;
    int same = matches(page, shift, update.remake);
    for (const int d : {0, moved_shift_}) {
        if (same >= kPageHeight * 3 / 4 || d == shift) continue;
        const int kept = matches(page, d, remake);
        if (kept > same) {
            shift = d;
            same = kept;
            update.remake = remake;
        }
    }
    if (same < kPageHeight / 2) {
        constexpr int kSampleStep = 8;
        int best = 0;
        int best_shift = 0;
        for (int d = -kMaxShift; d <= kMaxShift; ++d) {
            if (d == 0 || d == moved_shift_ || d == last_shift_) continue;
            int hits = 0;
            for (int y = std::max(0, -d); y < std::min(kPageHeight, kPageHeight - d);
                 y += kSampleStep) {
                hits += std::memcmp(page.data() + y * kPageWidth, shown_row(y + d), kPageWidth) == 0;
            }
            if (hits > best) {
                best = hits;
                best_shift = d;
            }
        }
        if (best > 0) {
            const int kept = matches(page, best_shift, remake);
            if (kept > same) {
                shift = best_shift;
                same = kept;
                update.remake = remake;
            }
        }
    }
    last_shift_ = shift;
    // The shown page is a ring as the picture is: a scroll moves its rows by the offset alone.
    // A row made again is compared with the row its place held, to make only what differs.
    if (shift != 0) {
        moved_shift_ = shift;
        offset_ = (offset_ + shift + kPageHeight) % kPageHeight;
        update.moved = true;
    }
    update.offset = offset_;
    update.remade = kPageHeight - same;
    for (int y = 0; y < kPageHeight; ++y) {
        const auto i = static_cast<std::size_t>(y);
        if (!update.remake[i]) continue;
        std::uint8_t* place = page_.data() + static_cast<std::ptrdiff_t>(
                                                 (y + offset_) % kPageHeight) * kPageWidth;
        const std::uint8_t* row = page.data() + y * kPageWidth;
        const int from = y + shift;
        if (from < 0 || from >= kPageHeight) {
            update.left[i] = 0;
            update.right[i] = kPageWidth;
        } else {
            differing_columns(row, place, update.left[i], update.right[i]);
        }
        // The rest of the row is the same already.
        const int left = update.left[i];
        std::memcpy(place + left, row + left, static_cast<std::size_t>(update.right[i] - left));
    }
    return update;
}

}  // namespace vellum::platform
