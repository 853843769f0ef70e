#include <gtest/gtest.h>

#include "platform/platform.h"

namespace vellum::platform {
namespace {

TEST(Palette, ExpandSixBitComponents) {
    struct Case {
        std::uint8_t six;
        std::uint8_t eight;
    };
    const Case cases[] = {{0, 0}, {1, 4}, {15, 60}, {16, 65}, {32, 130}, {62, 251}, {63, 255}};
    for (const auto& c : cases) {
        EXPECT_EQ(expand_6bit(c.six), c.eight) << int{c.six};
    }
    // Every step brightens, and only the low six bits of a stray value count.
    for (int c = 1; c < 64; ++c) {
        EXPECT_GT(expand_6bit(static_cast<std::uint8_t>(c)),
                  expand_6bit(static_cast<std::uint8_t>(c - 1)));
        EXPECT_EQ(expand_6bit(static_cast<std::uint8_t>(c + 64)),
                  expand_6bit(static_cast<std::uint8_t>(c)));
    }
}

}  // namespace
}  // namespace vellum::platform
