#pragma once
// The window's picture from a page: every page pixel becomes a 2 x 2 block of ARGB8888 through
// the palette. The SDL window draws with this, and the benchmark measures the same code.

#include <array>
#include <cstdint>

#include "platform/platform.h"

namespace vellum::platform {

using ArgbPalette = std::array<std::uint32_t, 256>;

// Opaque ARGB8888 for each colour, components through expand_6bit.
ArgbPalette argb_palette(const Palette6& palette);

// Fills a kWindowWidth x kWindowHeight frame whose rows are pitch bytes apart (at least
// kWindowWidth * 4, a multiple of 4).
void render_frame(PageView page, const ArgbPalette& colours, std::uint8_t* frame, int pitch);

}  // namespace vellum::platform
