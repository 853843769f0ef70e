#pragma once
// The framed boxes that menus, text boxes and notices are drawn in.

#include "display/pages.h"

namespace vellum::display {

// A box of the given size centred on (centre_x, centre_y): interior colour 16 * style + 2, frame
// 16 * style + 12. The frame takes one column right of and one row below the interior.
void draw_box(Video& video, int centre_x, int centre_y, int width, int height, int style, int page);
// The same with a checkerboard interior, the picture behind showing through.
void draw_box_translucent(Video& video, int centre_x, int centre_y, int width, int height,
                          int style, int page);

}  // namespace vellum::display
