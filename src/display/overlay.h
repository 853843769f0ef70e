#pragma once
// What a drawing leaves on a page, kept so that it can be laid onto later pages without drawing
// it again: a box and its outlined text cost far more to draw pixel by pixel than to copy.
// Only drawings that write pixels without reading the page can be kept this way (boxes, text,
// fills, stipples); laid onto any page, one leaves exactly what drawing it there would.

#include <cstdint>
#include <vector>

#include "display/pages.h"

namespace vellum::display {

struct Overlay {
    // Rows first_row to last_row of the page, kPageWidth bytes each: the colour left at each
    // pixel, and 0xFF in mask where the drawing wrote one.
    std::vector<std::uint8_t> colours;
    std::vector<std::uint8_t> mask;
    // The runs of written pixels, as offsets into colours and lengths, when they are few enough
    // to lay by copying (a solid box: one to a row); empty when blending is cheaper.
    struct Run {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    std::vector<Run> runs;
    int first_row = 0;
    int last_row = -1;
};

// The overlay from the two drawings record_overlay made.
void keep_overlay(Overlay& overlay, const std::vector<std::uint8_t>& on_zeros,
                  const std::vector<std::uint8_t>& on_ones);

// Records what draw(video, page) writes, drawing it twice onto page p of a scratch video with the
// clip of like: once onto a page of 0s and once onto one of 0xFFs. A pixel that comes out the
// same on both was written. The scratch's current page is what the drawing left it.
template <class Draw>
void record_overlay(Overlay& overlay, Video& scratch, const Video& like, int p, Draw&& draw) {
    for (auto& page : scratch.pages) page.clear();
    if (p < 0 || p >= kPageCount) {
        overlay = Overlay{};
        return;
    }
    auto& target = scratch.pages[static_cast<std::size_t>(p)];
    scratch.clip = like.clip;
    target.assign(kPageBytes, 0x00);
    draw(scratch, p);
    std::vector<std::uint8_t> on_zeros = target;
    target.assign(kPageBytes, 0xFF);
    draw(scratch, p);
    keep_overlay(overlay, on_zeros, target);
}

// Lays the overlay onto page p.
void draw_overlay(Video& video, const Overlay& overlay, int p);

}  // namespace vellum::display
