#include "display/overlay.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellum::display {

void keep_overlay(Overlay& overlay, const std::vector<std::uint8_t>& on_zeros,
                  const std::vector<std::uint8_t>& on_ones) {
    overlay = Overlay{};
    if (on_zeros.size() != kPageBytes || on_ones.size() != kPageBytes) return;
    std::vector<std::uint8_t> mask(kPageBytes);
    int first = kPageHeight;
    int last = -1;
    for (int row = 0; row < kPageHeight; ++row) {
        bool any = false;
        for (std::size_t i = static_cast<std::size_t>(row) * kPageWidth,
                         end = i + kPageWidth;
             i < end; ++i) {
            const bool written = on_zeros[i] == on_ones[i];
            mask[i] = written ? 0xFF : 0x00;
            any = any || written;
        }
        if (!any) continue;
        first = std::min(first, row);
        last = row;
    }
    if (last < 0) return;
    const auto begin = static_cast<std::ptrdiff_t>(first) * kPageWidth;
    const auto end = static_cast<std::ptrdiff_t>(last + 1) * kPageWidth;
    overlay.first_row = first;
    overlay.last_row = last;
    overlay.colours.assign(on_zeros.begin() + begin, on_zeros.begin() + end);
    overlay.mask.assign(mask.begin() + begin, mask.begin() + end);
}

void draw_overlay(Video& video, const Overlay& overlay, int p) {
    const auto pixels = page_pixels(video, p);
    if (pixels.size() != kPageBytes || overlay.last_row < overlay.first_row) return;
    std::uint8_t* to = pixels.data() + static_cast<std::size_t>(overlay.first_row) * kPageWidth;
    const std::uint8_t* colours = overlay.colours.data();
    const std::uint8_t* mask = overlay.mask.data();
    const std::size_t n = overlay.mask.size();
    // Sixteen or eight pixels at a time: the page keeps its bytes where the mask is clear.
    std::size_t i = 0;
#if defined(__SSE2__)
    const auto at = [](const std::uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i m = at(mask + i);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_or_si128(_mm_andnot_si128(m, at(to + i)),
                                      _mm_and_si128(m, at(colours + i))));
    }
#endif
    for (; i < n; i += 8) {
        std::uint64_t page_bytes;
        std::uint64_t colour_bytes;
        std::uint64_t mask_bytes;
        std::memcpy(&page_bytes, to + i, 8);
        std::memcpy(&colour_bytes, colours + i, 8);
        std::memcpy(&mask_bytes, mask + i, 8);
        page_bytes = (page_bytes & ~mask_bytes) | (colour_bytes & mask_bytes);
        std::memcpy(to + i, &page_bytes, 8);
    }
}

}  // namespace vellum::display
