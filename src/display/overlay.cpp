#include "display/overlay.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "display/blend.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELLUM_OVERLAY_AVX2 1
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
        for (std::size_t i = static_cast<std::size_t>(row) * kPageWidth, end = i + kPageWidth;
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
    // Copying a run costs about as much as blending 32 pixels; runs shorter than that on average
    // (stippled or text-only drawings) are blended instead.
    constexpr std::size_t kShortestAverageRun = 32;
    std::vector<Overlay::Run> runs;
    const std::uint8_t* m = overlay.mask.data();
    const std::size_t n = overlay.mask.size();
    std::size_t written = 0;
    for (std::size_t i = 0; i < n;) {
        if (m[i] == 0) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < n && m[j] != 0) ++j;
        runs.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j - i)});
        written += j - i;
        i = j;
    }
    if (written >= runs.size() * kShortestAverageRun) overlay.runs = std::move(runs);
}

namespace {

#if defined(VELLUM_OVERLAY_AVX2)
// Thirty-two pixels at a time where the processor can: measured nearly twice as fast as sixteen.
// Returns how many bytes it laid; the rest is left to the caller.
[[gnu::target("avx2")]] std::size_t blend_avx2(std::uint8_t* to, const std::uint8_t* colours,
                                               const std::uint8_t* mask, std::size_t n) {
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + i));
        const __m256i page = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
        const __m256i laid = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + i));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(to + i),
            _mm256_or_si256(_mm256_andnot_si256(m, page), _mm256_and_si256(m, laid)));
    }
    return i;
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

void draw_overlay(Video& video, const Overlay& overlay, int p) {
    const auto pixels = page_pixels(video, p);
    if (pixels.size() != kPageBytes || overlay.last_row < overlay.first_row) return;
    std::uint8_t* to = pixels.data() + static_cast<std::size_t>(overlay.first_row) * kPageWidth;
    const std::uint8_t* colours = overlay.colours.data();
    const std::uint8_t* mask = overlay.mask.data();
    const std::size_t n = overlay.mask.size();
    if (!overlay.runs.empty()) {
        for (const Overlay::Run& run : overlay.runs) {
            std::memcpy(to + run.offset, colours + run.offset, run.length);
        }
        return;
    }
    // Thirty-two, sixteen or fewer pixels at a time: the page keeps its bytes where the mask is
    // clear, and the colours are 0 there (the page drawn on began as 0s).
    std::size_t i = 0;
#if defined(VELLUM_OVERLAY_AVX2)
    if (kHasAvx2) i = blend_avx2(to, colours, mask, n);
#endif
    blend_masked(to, colours, mask, n, i);
}

}  // namespace vellum::display
