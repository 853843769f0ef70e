/*
 * Checks drawing on the pages of a Video and handing them to a platform that records what it gets.
 * Drawing changes bytes in video.pages, and presenting passes a page and the displayed palette on,
 * so a test looks either at the pixels or at the list of presented pictures. The pages exist once
 * open_display has run, which the fixture does before its tests. The full-screen and
 * closed-display tests use a Video of their own, because they check what happens before or without
 * that call.
 */
#include "display/pages.h"

#include <gtest/gtest.h>

#include "display/display_fixture.h"

namespace vellum::display {
namespace {

using test::DisplayTest;

// The display is opened by the fixture, dirtied, closed and opened again, so the checks below see
// what the second opening resets: pixels, shown page, current page and clip.
TEST_F(DisplayTest, OpeningAllocatesClearedPagesAndShowsPageZero) {
    EXPECT_EQ(platform.windows_opened, 1);
    EXPECT_FALSE(platform.pointer_visible);
    fill_rect(video, 0, 0, 320, 200, 9, 2);
    set_clip(video, 5, 5, 10, 10);
    video.show_page = 1;
    close_display(video);
    EXPECT_FALSE(display_open(video));
    open_display(video, platform);
    EXPECT_EQ(platform.windows_opened, 2);  // the platform keeps its one window
    for (int p = 0; p < kPageCount; ++p) {
        ASSERT_EQ(video.pages[static_cast<std::size_t>(p)].size(), 64000u);
        EXPECT_EQ(std::count(video.pages[static_cast<std::size_t>(p)].begin(),
                             video.pages[static_cast<std::size_t>(p)].end(), 0),
                  64000);
    }
    EXPECT_EQ(video.show_page, 0);
    EXPECT_EQ(video.current_page, 0);
    EXPECT_EQ(video.clip.x2, 319);
    EXPECT_EQ(video.clip.y1, 0);
}

// A rectangle covers x to x + w - 1, cut to the clip and to the page. In the first case x -10 and
// width 30 cover -10 to 19, of which 0 to 19 show.
TEST_F(DisplayTest, FillRectIsClippedOnEverySide) {
    const struct {
        ClipRect clip;
        int x, y, w, h;
        int x1, y1, x2, y2;  // what shows; x1 > x2 for nothing
    } cases[] = {
        {{}, -10, 0, 30, 5, 0, 0, 19, 4},
        {{}, 300, 190, 50, 50, 300, 190, 319, 199},
        {{}, 10, -3, 5, 5, 10, 0, 14, 1},
        {{}, -5, -5, 400, 300, 0, 0, 319, 199},
        {{20, 30, 40, 50}, 0, 0, 320, 200, 20, 30, 40, 50},
        {{20, 30, 40, 50}, 35, 45, 100, 2, 35, 45, 40, 46},
        {{-50, -50, 999, 999}, 310, 195, 20, 20, 310, 195, 319, 199},  // never past the page
        {{}, 10, 10, 0, 5, 1, 0, 0, 0},
        {{}, 10, 10, 5, -1, 1, 0, 0, 0},
        {{20, 30, 40, 50}, 41, 30, 5, 5, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.w << ", " << c.h);
        // Colour 7 left over from the case before would count as wrong in expect_only.
        clear_page(video, 0);
        // Assigned directly, so a clip reaching beyond the page gets to fill_rect just as the
        // table has it.
        video.clip = c.clip;
        fill_rect(video, c.x, c.y, c.w, c.h, 7, 0);
        // For the cases that draw nothing, x1 = 1 and x2 = 0 leave no pixel inside, so a single
        // pixel of colour 7 fails.
        expect_only(7, c.x1, c.y1, c.x2, c.y2);
    }
}

// A pixel's place is y * 320 + x within the page. (325, 10) gives 3525, which is also 11 * 320 +
// 5, so it lands at (5, 11). The clip set here excludes both pixels written, yet they appear.
TEST_F(DisplayTest, PixelsFoldOntoFollowingRowsAndIgnoreTheClip) {
    set_clip(video, 100, 100, 110, 110);
    put_pixel(video, 325, 10, 4, 1);
    EXPECT_EQ(pixel(5, 11, 1), 4);
    EXPECT_EQ(get_pixel(video, 325, 10, 1), 4);
    EXPECT_EQ(video.current_page, 1);
    put_pixel(video, 639, 0, 5, 1);
    EXPECT_EQ(pixel(319, 1, 1), 5);
    // Outside the page's bytes nothing is written and nothing is read.
    put_pixel(video, 0, 200, 6, 1);
    // 199 * 320 + 320 is 64000, the first place past the page's last byte, although row 199 itself
    // exists.
    put_pixel(video, 320, 199, 6, 1);
    put_pixel(video, 0, -1, 6, 1);
    put_pixel(video, 3, 3, 6, 4);
    EXPECT_EQ(std::count(video.pages[1].begin(), video.pages[1].end(), 6), 0);
    EXPECT_EQ(get_pixel(video, 0, 200, 1), 0);
    EXPECT_EQ(get_pixel(video, 0, 0, -1), 0);
}

// A pixel is set when its column offset and the number of rows still to draw, this one included,
// are both odd or both even. A height of 3 therefore starts with odd columns and a height of 4
// with even ones.
TEST_F(DisplayTest, StippleIsACheckerboardCountedFromTheVisibleRows) {
    stipple_rect(video, 2, 2, 5, 3, 8, 0);
    // Three rows: the top one has 3 left to draw, so its odd columns are set.
    EXPECT_EQ(picture(2, 2, 5, 3, 8),
              ".#.#.\n"
              "#.#.#\n"
              ".#.#.\n");
    clear_page(video, 0);
    stipple_rect(video, 2, 2, 4, 4, 8, 0);
    EXPECT_EQ(picture(2, 2, 4, 4, 8),
              "#.#.\n"
              ".#.#\n"
              "#.#.\n"
              ".#.#\n");
    // Clipped: the pattern starts at the visible part's corner.
    clear_page(video, 0);
    // Three rows and three columns remain visible, so the top row sets column 1. Counting columns
    // from the unclipped corner at -1 would set 0 and 2 instead.
    stipple_rect(video, -1, -1, 4, 4, 8, 0);
    EXPECT_EQ(picture(0, 0, 4, 4, 8),
              ".#..\n"
              "#.#.\n"
              ".#..\n"
              "....\n");
}

TEST_F(DisplayTest, CopyingOntoTheShownPageShowsItAtOnce) {
    fill_rect(video, 0, 0, 10, 10, 3, 3);
    // Entry 9 is the red of colour 3, the colour being copied, so the presented picture can be
    // checked for its palette as well.
    video.displayed_palette[3 * 3] = 40;
    video.draw_page = 1;
    video.show_page = 0;
    // Page 1 is not the shown page, so the copy changes its pixels without presenting anything.
    copy_page(video, platform, 3, video.draw_page);
    EXPECT_TRUE(platform.presented.empty());
    EXPECT_EQ(pixel(9, 9, 1), 3);
    copy_page(video, platform, 3, video.show_page);
    ASSERT_EQ(platform.presented.size(), 1u);
    EXPECT_EQ(platform.presented[0].page[9 * 320 + 9], 3);
    EXPECT_EQ(platform.presented[0].palette[9], 40);
    copy_page(video, platform, 3, 7);  // no such page
    copy_page(video, platform, -1, 0);
    EXPECT_EQ(platform.presented.size(), 1u);
}

TEST_F(DisplayTest, PresentingRecordsTheShownPage) {
    put_pixel(video, 1, 0, 77, 2);
    present_page(video, platform, 2);
    EXPECT_EQ(video.show_page, 2);
    ASSERT_EQ(platform.presented.size(), 1u);
    EXPECT_EQ(platform.presented[0].page[1], 77);
    // A page number that does not exist leaves show_page at 2 and presents nothing.
    present_page(video, platform, 4);
    EXPECT_EQ(video.show_page, 2);
    EXPECT_EQ(platform.presented.size(), 1u);
}

TEST_F(DisplayTest, FullScreenSwitchesKeepThePictureAndItsColours) {
    Video fresh;
    test::RecordingPlatform window;
    set_fullscreen(fresh, window, true);  // as the command line does, before the display opens
    open_display(fresh, window);
    EXPECT_TRUE(window.fullscreen);
    fresh.displayed_palette[5] = 33;
    put_pixel(fresh, 0, 0, 1, 0);
    present_page(fresh, window, 0);

    toggle_fullscreen(fresh, window);
    EXPECT_FALSE(fresh.fullscreen);
    EXPECT_FALSE(window.fullscreen);
    // Asking for the current mode does not reach the platform, so the count stays at 2: one switch
    // before opening and one from the toggle.
    set_fullscreen(fresh, window, false);  // already so: nothing happens
    EXPECT_EQ(window.mode_switches, 2);    // the first before the window existed
    toggle_fullscreen(fresh, window);
    EXPECT_TRUE(window.fullscreen);
    // The display neither redraws nor changes what the platform was last given.
    EXPECT_EQ(window.presented.size(), 1u);
    EXPECT_EQ(fresh.displayed_palette[5], 33);
    EXPECT_EQ(get_pixel(fresh, 0, 0, 0), 1);
}

// This Video was never opened. The calls must return without touching page memory, and reading a
// pixel gives 0.
TEST(ClosedDisplay, DrawingWithoutPagesDoesNothing) {
    Video video;
    test::RecordingPlatform platform;
    fill_rect(video, 0, 0, 10, 10, 1, 0);
    stipple_rect(video, 0, 0, 10, 10, 1, 0);
    put_pixel(video, 0, 0, 1, 0);
    clear_page(video, 0);
    present_page(video, platform, 0);
    copy_page(video, platform, 0, 0);
    EXPECT_EQ(get_pixel(video, 0, 0, 0), 0);
    EXPECT_TRUE(platform.presented.empty());
}

}  // namespace
}  // namespace vellum::display
