#pragma once
// Laying pixels onto a page through a mask whose bytes are 0x00 or 0xFF, as many at a time as
// the machine allows: the page keeps its byte where the mask is 0x00. The colours must be 0
// wherever the mask is, so that they need no masking of their own (a kept figure's see-through
// pixels and an overlay's unwritten ones are).

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellum::display {

namespace blend_detail {
template <class Word>
inline void blend_word(std::uint8_t* to, const std::uint8_t* colours, const std::uint8_t* mask) {
    Word page;
    Word colour;
    Word keep;
    std::memcpy(&page, to, sizeof page);
    std::memcpy(&colour, colours, sizeof colour);
    std::memcpy(&keep, mask, sizeof keep);
    page = static_cast<Word>((page & ~keep) | colour);
    std::memcpy(to, &page, sizeof page);
}
}  // namespace blend_detail

// Bytes from up to count of a run: sixteen, eight or four at a time, then one by one.
inline void blend_masked(std::uint8_t* to, const std::uint8_t* colours, const std::uint8_t* mask,
                         std::size_t count, std::size_t from = 0) {
    std::size_t c = from;
#if defined(__SSE2__)
    for (; c + 16 <= count; c += 16) {
        const __m128i page = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + c));
        const __m128i colour = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + c));
        const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + c),
                         _mm_or_si128(_mm_andnot_si128(keep, page), colour));
    }
#endif
    for (; c + 8 <= count; c += 8) {
        blend_detail::blend_word<std::uint64_t>(to + c, colours + c, mask + c);
    }
    for (; c + 4 <= count; c += 4) {
        blend_detail::blend_word<std::uint32_t>(to + c, colours + c, mask + c);
    }
    // Without a branch: which pixels are see-through follows no pattern a predictor could learn.
    for (; c < count; ++c) to[c] = static_cast<std::uint8_t>((to[c] & ~mask[c]) | colours[c]);
}

}  // namespace vellum::display
