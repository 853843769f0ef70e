#pragma once
// An open display on a recording platform, and ways to look at its pages.

#include <gtest/gtest.h>

#include <string>

#include "display/pages.h"
#include "display/recording_platform.h"

namespace vellum::test {

class DisplayTest : public ::testing::Test {
  protected:
    RecordingPlatform platform;
    display::Video video;

    void SetUp() override { display::open_display(video, platform); }

    int pixel(int x, int y, int page = 0) const { return display::get_pixel(video, x, y, page); }

    // Rows of the page's rectangle as text: '#' where the pixel is the colour, '.' elsewhere.
    std::string picture(int x, int y, int w, int h, int colour, int page = 0) const {
        std::string s;
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) s += pixel(x + i, y + j, page) == colour ? '#' : '.';
            s += '\n';
        }
        return s;
    }

    // Fails unless exactly the pixels of the inclusive rectangle have the colour.
    void expect_only(int colour, int x1, int y1, int x2, int y2, int page = 0) const {
        int wrong = 0;
        for (int y = 0; y < display::kPageHeight; ++y) {
            for (int x = 0; x < display::kPageWidth; ++x) {
                const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
                if ((pixel(x, y, page) == colour) != inside && wrong++ < 3) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") should "
                                  << (inside ? "" : "not ") << "be " << colour;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
};

}  // namespace vellum::test
