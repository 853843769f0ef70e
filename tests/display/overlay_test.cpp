// Keeping a drawing as an overlay: laid onto any page, it leaves exactly what drawing it there
// would have left.

#include "display/overlay.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "display/boxes.h"
#include "display/display_fixture.h"
#include "display/text.h"

namespace vellum::display {
namespace {

// An open display plus a font of made-up glyphs and a way to fill a page with varied pixels, so a
// direct drawing and an overlay can start from the same uneven background.
class OverlayTest : public test::DisplayTest {
  protected:
    TextState text;
    void SetUp() override {
        DisplayTest::SetUp();
        text.font_buffer.assign(kFontWords, 0);
        // Every glyph a different pattern of its eight columns.
        for (std::size_t i = 0; i < text.font_buffer.size(); ++i) {
            // The multiplier scatters the bits: word 1 is 0x9E37 and word 2 is 0x3C6E, so a glyph
            // read from the wrong place looks different.
            text.font_buffer[i] = static_cast<std::int32_t>((i * 0x9E37u) & 0xFFFF);
        }
        set_font(text, text.font_buffer);
    }
    // Within a row the value rises by 31 modulo 256, so 256 neighbouring pixels take each value
    // once. Row 0 starts at 0 and row 1 at 193, so a background pixel taken from a wrong place
    // shows.
    void busy(int p) {
        for (int i = 0; i < kPageBytes; ++i) {
            video.pages[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(i * 31 + i / 320);
        }
    }
};

TEST_F(OverlayTest, LaidOntoAPageItLeavesWhatDrawingThereWould) {
    using Draw = std::function<void(Video&, TextState&, int)>;
    // Whether the overlay is laid by copying runs of pixels rather than blended: both must be
    // exact.
    const struct {
        const char* what;
        Draw draw;
        bool copied;
    } cases[] = {
        {"a translucent box with outlined text",
         [](Video& v, TextState& t, int p) {
             draw_box_translucent(v, 160, 40, 312, 88, 1, p);
             draw_outlined_text(v, t, "The night of the fair", 7, 8, 15, p);
         },
         false},
        {"text past the right edge, onto the next rows, and off the page's end",
         [](Video& v, TextState& t, int p) {
             draw_outlined_text(v, t, "wraps around", 300, 50, 14, p);
             draw_outlined_text(v, t, "falls off", 250, 195, 7, p);
         },
         false},
        {"a solid box clipped", [](Video& v, TextState&, int p) {
             set_clip(v, 10, 10, 100, 60);
             draw_box(v, 50, 50, 120, 40, 2, p);
             // The clip belongs to the Video, which later cases draw on too, so the case must put
             // the whole page back.
             set_clip(v, 0, 0, kPageWidth - 1, kPageHeight - 1);
         },
         true},
        {"a solid box with outlined text over it",
         [](Video& v, TextState& t, int p) {
             draw_box(v, 160, 160, 312, 60, 3, p);
             draw_outlined_text(v, t, "Ren: the lanterns!", 12, 140, 15, p);
         },
         true},
        {"nothing", [](Video&, TextState&, int) {}, false},
    };
    for (const auto& c : cases) {
        busy(1);
        c.draw(video, text, 1);
        const auto drawn = video.pages[1];

        Overlay overlay;
        Video scratch;
        TextState scratch_text;
        // Recording draws with its own text state, which needs the same glyphs as the direct
        // drawing for the pages to match.
        set_font(scratch_text, text.font);
        record_overlay(overlay, scratch, video, 2,
                       [&](Video& v, int p) { c.draw(v, scratch_text, p); });
        // Filled after recording, so page 2 now equals page 1 as it was before its drawing,
        // whatever recording did to it.
        busy(2);
        draw_overlay(video, overlay, 2);
        EXPECT_EQ(video.pages[2], drawn) << c.what;
        EXPECT_EQ(!overlay.runs.empty(), c.copied) << c.what;
    }
}

}  // namespace
}  // namespace vellum::display
