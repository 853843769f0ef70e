/*
 * Draws a box as a solid or stippled interior with four one-pixel lines over it; the two public
 * functions differ only in the flag they pass.
 */
#include "display/boxes.h"

namespace vellum::display {
namespace {

// Rounds down even below zero, where plain division rounds toward zero: -3 gives -2, not -1.
int floor_half(int v) {
    return v >= 0 ? v / 2 : -((1 - v) / 2);
}

void frame_box(Video& video, int centre_x, int centre_y, int width, int height, int style, int page,
               bool translucent) {
    const int left = centre_x - floor_half(width);
    const int top = centre_y - floor_half(height);
    const int interior = 16 * style + 2;
    const int frame = 16 * style + 12;
    if (translucent) {
        stipple_rect(video, left, top, width, height, interior, page);
    } else {
        fill_rect(video, left, top, width, height, interior, page);
    }
    // Drawn after the interior, whose first row and column these lines overwrite.
    fill_rect(video, left, top, width, 1, frame, page);
    fill_rect(video, left, top + height, width, 1, frame, page);
    fill_rect(video, left, top, 1, height, frame, page);
    // The extra row fills the corner at (left + width, top + height), which the bottom line stops
    // short of.
    fill_rect(video, left + width, top, 1, height + 1, frame, page);
}

}  // namespace

void draw_box(Video& video, int centre_x, int centre_y, int width, int height, int style,
              int page) {
    frame_box(video, centre_x, centre_y, width, height, style, page, false);
}

void draw_box_translucent(Video& video, int centre_x, int centre_y, int width, int height,
                          int style, int page) {
    frame_box(video, centre_x, centre_y, width, height, style, page, true);
}

}  // namespace vellum::display
