#include "platform/frame.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

void render_picture(PageView page, const ArgbPalette& colours, std::uint8_t* picture, int pitch) {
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

static_assert(kPageWidth % 8 == 0, "rows are compared a word of eight pixels at a time");

std::uint64_t word_at(const std::uint8_t* p, int x) {
    std::uint64_t w;
    std::memcpy(&w, p + x, sizeof w);
    return w;
}

// The first and one past the last byte of a word that differ, from the two words' XOR (not 0):
// the byte at the lowest address is the low byte of the word as loaded on this machine.
int first_differing_byte(std::uint64_t x) {
    if constexpr (std::endian::native == std::endian::little) return std::countr_zero(x) / 8;
    return std::countl_zero(x) / 8;
}
int end_of_differing_bytes(std::uint64_t x) {
    if constexpr (std::endian::native == std::endian::little) return 8 - std::countl_zero(x) / 8;
    return 8 - std::countr_zero(x) / 8;
}

// Bit k set when bytes 8 k to 8 k + 7 of two page rows differ; 0 for equal rows. This is the
// one pass over a row that is kept: most rows of a present are equal, and those that are not
// need the words to make again anyway.
std::uint64_t differing_words(const std::uint8_t* a, const std::uint8_t* b) {
    static_assert(kPageWidth / 8 < 64);
    constexpr std::uint64_t kAllWords = (std::uint64_t{1} << (kPageWidth / 8)) - 1;
#if defined(__SSE2__)
    static_assert(kPageWidth % 64 == 0, "a row is whole groups of four 16-byte chunks");
    const __m128i ones = _mm_set1_epi32(-1);
    // The four words of chunks c and c + 1, each lane all ones when its word is equal: the
    // dwords' equalities are packed to halves, and a word is equal when both its halves are.
    const auto two_chunks = [&](int c) {
        const __m128i x =
            _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * c)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * c)));
        const __m128i y =
            _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * c + 16)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * c + 16)));
        return _mm_cmpeq_epi32(_mm_packs_epi32(x, y), ones);
    };
    // The eight words of chunks c to c + 3 as 16-bit lanes.
    const auto four_chunks = [&](int c) {
        return _mm_packs_epi32(two_chunks(c), two_chunks(c + 2));
    };
    std::uint64_t same = 0;
    int c = 0;
    for (; c + 8 <= kPageWidth / 16; c += 8) {
        same |= std::uint64_t{static_cast<unsigned>(
                    _mm_movemask_epi8(_mm_packs_epi16(four_chunks(c), four_chunks(c + 4))))}
                << (2 * c);
    }
    if (c < kPageWidth / 16) {
        same |= std::uint64_t{static_cast<unsigned>(
                    _mm_movemask_epi8(_mm_packs_epi16(four_chunks(c), _mm_setzero_si128())))}
                << (2 * c);
    }
    return ~same & kAllWords;
#else
    std::uint64_t bits = 0;
    for (int k = 0; k < kPageWidth / 8; ++k) {
        bits |= std::uint64_t{word_at(a, 8 * k) != word_at(b, 8 * k)} << k;
    }
    return bits;
#endif
}

void make_word(const std::uint8_t* src, const ArgbPalette& colours, std::uint8_t* dst) {
    const std::uint32_t run[8] = {colours[src[0]], colours[src[1]], colours[src[2]],
                                  colours[src[3]], colours[src[4]], colours[src[5]],
                                  colours[src[6]], colours[src[7]]};
    std::memcpy(dst, run, sizeof run);
}

}  // namespace

const std::uint8_t* ShownPicture::shown_row(int y) const {
    return page_.data() + static_cast<std::ptrdiff_t>((y + offset_) % kPageHeight) * kPageWidth;
}

int ShownPicture::matches(PageView page, int shift) const {
    int same = 0;
    for (int y = std::max(0, -shift); y < std::min(kPageHeight, kPageHeight - shift); ++y) {
        same += std::memcmp(page.data() + y * kPageWidth, shown_row(y + shift), kPageWidth) == 0;
    }
    return same;
}

int ShownPicture::find_shift(PageView page) {
    // Rows compare at the speed of a copy; making a row again costs several times that. The
    // scroll of the last present, then standing still and the last scroll that moved, are
    // tried first; only when none keeps half the rows is every scroll up to kMaxShift tried,
    // on a sample of rows. A scroll that keeps three quarters is taken without trying others.
    int shift = last_shift_;
    int same = matches(page, shift);
    for (const int d : {0, moved_shift_}) {
        if (same >= kPageHeight * 3 / 4 || d == shift) continue;
        const int kept = matches(page, d);
        if (kept > same) {
            shift = d;
            same = kept;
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
                hits +=
                    std::memcmp(page.data() + y * kPageWidth, shown_row(y + d), kPageWidth) == 0;
            }
            if (hits > best) {
                best = hits;
                best_shift = d;
            }
        }
        if (best > 0 && matches(page, best_shift) > same) shift = best_shift;
    }
    return shift;
}

void ShownPicture::make_all(PageView page) {
    offset_ = 0;
    std::copy(page.begin(), page.end(), page_.begin());
    render_picture(page, colours_, picture_.data(), kPitch);
}

PictureUpdate ShownPicture::show(PageView page, const Palette6& palette,
                                 std::optional<int> scroll) {
    PictureUpdate update;
    if (first_ || palette != palette_) {
        first_ = false;
        palette_ = palette;
        colours_ = argb_palette(palette);
        make_all(page);
        update.remake_all();
        return update;
    }
    const int shift = scroll ? std::clamp(*scroll, -kPageHeight, kPageHeight) : find_shift(page);
    last_shift_ = shift;
    // The shown page and the picture are rings: a scroll moves their rows by the offset alone.
    if (shift != 0) {
        moved_shift_ = shift;
        offset_ = ((offset_ + shift) % kPageHeight + kPageHeight) % kPageHeight;
        update.moved = true;
    }
    update.offset = offset_;
    for (int y = 0; y < kPageHeight; ++y) {
        const auto i = static_cast<std::size_t>(y);
        const auto place = static_cast<std::ptrdiff_t>((y + offset_) % kPageHeight);
        std::uint8_t* shown = page_.data() + place * kPageWidth;
        std::uint8_t* pixels = picture_.data() + place * kPitch;
        const std::uint8_t* row = page.data() + y * kPageWidth;
        const int from = y + shift;
        if (from < 0 || from >= kPageHeight) {
            // A row that came into view: its place held a row that scrolled out.
            std::memcpy(shown, row, kPageWidth);
            render_picture_span(page, colours_, pixels, y, 0, kPageWidth);
            update.remake[i] = true;
            update.left[i] = 0;
            update.right[i] = kPageWidth;
            ++update.remade;
            continue;
        }
        // The place holds old row from already; only the words that differ are made again.
        std::uint64_t words = differing_words(row, shown);
        if (words == 0) continue;
        const int first = std::countr_zero(words);
        const int last = 63 - std::countl_zero(words);
        const int left =
            8 * first + first_differing_byte(word_at(row, 8 * first) ^ word_at(shown, 8 * first));
        const int right =
            8 * last + end_of_differing_bytes(word_at(row, 8 * last) ^ word_at(shown, 8 * last));
        for (; words != 0; words &= words - 1) {
            const int x = 8 * std::countr_zero(words);
            make_word(row + x, colours_, pixels + 4 * x);
            std::memcpy(shown + x, row + x, 8);
        }
        update.remake[i] = true;
        update.left[i] = static_cast<std::int16_t>(left);
        update.right[i] = static_cast<std::int16_t>(right);
        ++update.remade;
    }
    return update;
}

}  // namespace vellum::platform
