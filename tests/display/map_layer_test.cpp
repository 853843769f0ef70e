#include "display/map_layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "display/display_fixture.h"

namespace vellum::display {
namespace {

// A layer of width x height tile bytes, as the map lumps hold them.
data::WordBuffer layer(int width, int height, const std::vector<int>& bytes) {
    data::WordBuffer words(2 + static_cast<std::size_t>(width * height + 1) / 2, 0);
    words[0] = width;
    words[1] = height;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        words[2 + k / 2] |= bytes[k] << (k % 2 == 0 ? 0 : 8);
    }
    for (std::size_t e = 2; e < words.size(); ++e) {
        if (words[e] >= 0x8000) words[e] -= 0x10000;
    }
    return words;
}

TEST(MapTiles, OneByteATileEvenLow) {
    auto tiles = layer(3, 2, {1, 2, 3, 4, 5, 250});
    auto pass = layer(3, 2, {0, 0, 0, 0, 0, 128});
    MapView view;
    set_map_view(view, tiles, pass, 0, 0);
    EXPECT_EQ(view.width, 3);
    EXPECT_EQ(view.height, 2);
    EXPECT_EQ(read_map_tile(view, 0, 0), 1);
    EXPECT_EQ(read_map_tile(view, 1, 0), 2);
    EXPECT_EQ(read_map_tile(view, 2, 1), 250);
    EXPECT_EQ(read_pass_tile(view, 2, 1), 128);
    write_map_tile(view, 1, 1, 0x1FF);  // k = 4, an even one: the low byte of word 4
    EXPECT_EQ(tiles[4], static_cast<std::int32_t>(0xFAFF - 0x10000));
    write_pass_tile(view, 0, 0, 9);
    EXPECT_EQ(pass[2], 9);
    // Off the map nothing is read or written.
    const data::WordBuffer before = tiles;
    for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
        EXPECT_EQ(read_map_tile(view, x, y), 0);
        write_map_tile(view, x, y, 7);
    }
    EXPECT_EQ(tiles, before);
    // A layer shorter than its size says.
    data::WordBuffer cut = {100, 100, 0x0201};
    set_map_view(view, cut, cut, 0, 0);
    EXPECT_EQ(read_map_tile(view, 1, 0), 2);
    EXPECT_EQ(read_map_tile(view, 2, 0), 0);
    write_map_tile(view, 99, 99, 1);
}

class MapLayerTest : public test::DisplayTest {
  protected:
    MapView view;
    data::WordBuffer tiles, pass;

    void SetUp() override {
        DisplayTest::SetUp();
        // Every tile-set pixel different from its neighbours, so a tile cut from the wrong
        // place or put down shifted shows.
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) put_pixel(video, x, y, (x * 7 + y * 13) % 251 + 1, 3);
        }
    }
    void use(int width, int height, const std::vector<int>& tile_bytes,
             const std::vector<int>& pass_bytes, int top = 0, int bottom = 0) {
        tiles = layer(width, height, tile_bytes);
        pass = pass_bytes.empty() ? layer(width, height, {}) : layer(width, height, pass_bytes);
        set_map_view(view, tiles, pass, top, bottom);
    }
    // True when the screen area at (sx, sy), as far as it lies on the page, shows tile t.
    bool shows_tile(int sx, int sy, int t, int page = 0) const {
        for (int j = 0; j < 20; ++j) {
            for (int i = 0; i < 20; ++i) {
                const int x = sx + i, y = sy + j;
                if (x < 0 || y < 0 || x >= 320 || y >= 200) continue;
                const int from = get_pixel(video, 20 * (t % 16) + i, 20 * (t / 16) + j, 3);
                if (pixel(x, y, page) != from) return false;
            }
        }
        return true;
    }
};

TEST_F(MapLayerTest, LayerZeroCoversTheScreenFromTheScroll) {
    std::vector<int> bytes(20 * 12);
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<int>(k % 150);
    use(20, 12, bytes, {});
    draw_map_layer(video, view, 25, 47, 0, 0);
    // Scroll (25, 47): tile (1, 2) starts at (-5, -7).
    EXPECT_TRUE(shows_tile(-5, -7, bytes[2 * 20 + 1]));
    EXPECT_TRUE(shows_tile(15, 13, bytes[3 * 20 + 2]));
    EXPECT_TRUE(shows_tile(315, 173, bytes[11 * 20 + 17]));
    EXPECT_TRUE(shows_tile(315, 193, 0));  // row 12 is off the map: the outside tile
    EXPECT_EQ(video.clip.y1, 0);
    EXPECT_EQ(video.clip.y2, 199);
}

// The window is told how far the map scrolled between two presented pages, from where the map
// was drawn on each, and nothing when the page presented holds no map drawn since it was
// presented last.
TEST_F(MapLayerTest, APresentTellsTheWindowHowFarTheMapScrolled) {
    use(20, 12, std::vector<int>(20 * 12, 5), {});
    draw_map_layer(video, view, 0, 47, 0, 1);
    present_page(video, platform, 1);  // nothing shown to scroll from
    draw_map_layer(video, view, 3, 51, 0, 0);
    draw_map_layer(video, view, 3, 51, 2, 0);
    present_page(video, platform, 0);
    present_page(video, platform, 0);  // no map drawn on it since
    draw_map_layer(video, view, 0, 40, 0, 1);
    present_page(video, platform, 1);  // the last present held no new map
    use(20, 12, std::vector<int>(20 * 12, 5), {}, 30, 0);
    draw_map_layer(video, view, 0, 60, 0, 0);  // its view starts at row 30: row 0 is map row 30
    present_page(video, platform, 0);
    using Told = std::pair<int, std::size_t>;
    EXPECT_EQ(platform.scrolls, (std::vector<Told>{{4, 1}, {-10, 4}}));
    ASSERT_TRUE(video.presented_scroll);
    EXPECT_EQ(*video.presented_scroll, -10);
}

// Bands of tiles drawn once are copied again while their tiles and the tile set stay the same;
// whatever changes in between, the screen shows the map as it is now.
TEST_F(MapLayerTest, KeptBandsFollowEveryChangeOfTilesAnimationAndTileSet) {
    const int width = 40, height = 30;
    std::vector<int> bytes(width * height);
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        bytes[k] = k % 13 == 5 ? 160 + static_cast<int>(k % 7) : static_cast<int>(k * 37 % 160);
    }
    use(width, height, bytes, {});
    int offset_a = 3;
    set_tile_animation(view, offset_a, 0);
    std::vector<std::uint8_t> other(kPageBytes);
    for (std::size_t i = 0; i < other.size(); ++i) other[i] = static_cast<std::uint8_t>(i % 241);
    std::copy(other.begin(), other.end(), page_pixels(video, 2).begin());
    struct Step {
        const char* what;
        int scroll_x, scroll_y;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"first", 213, 97, [] {}},
        {"again", 213, 97, [] {}},
        {"scrolled", 217, 101, [] {}},
        {"aligned", 220, 100, [] {}},
        {"a tile-set pixel", 217, 101, [&] { put_pixel(video, 20 * 5 + 3, 20 * 2 + 4, 250, 3); }},
        {"the tile set copied over", 217, 101, [&] { copy_page(video, platform, 2, 3); }},
        {"a tile-set rectangle", 217, 101, [&] { fill_rect(video, 0, 0, 320, 60, 9, 3); }},
        {"a map tile", 217, 101,
         [&] {
             write_map_tile(view, 12, 6, 77);
             bytes[6 * width + 12] = 77;
         }},
        {"the animation", 217, 101,
         [&] {
             offset_a = 40;
             set_tile_animation(view, offset_a, 0);
         }},
        // A band moved by one column is kept, shifted, with the columns it lacks made.
        {"one tile right", 237, 101, [] {}},
        {"onto whole tiles", 240, 101, [] {}},
        {"off them to the left", 236, 101, [] {}},
        {"a tile in view changed, then one tile right", 256, 101,
         [&] {
             write_map_tile(view, 20, 6, 93);
             bytes[6 * width + 20] = 93;
         }},
        {"the tile set changed, then one tile left", 236, 101,
         [&] { put_pixel(video, 20 * 3 + 1, 20 * 1 + 2, 251, 3); }},
        {"two tiles right", 257, 101, [] {}},
        {"five tiles left", 157, 101, [] {}},
        {"a tile beside the page, then walking onto it", 300, 101,
         [&] {
             draw_map_layer(video, view, 217, 101, 0, 1);
             write_map_tile(view, 30, 7, 11);
             bytes[7 * width + 30] = 11;
         }},
        {"the far right edge", 480, 400, [] {}},
    };
    for (const Step& step : steps) {
        step.change();
        draw_map_layer(video, view, step.scroll_x, step.scroll_y, 0, 1);
        int wrong = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                const int mx = step.scroll_x + x, my = step.scroll_y + y;
                int t = bytes[static_cast<std::size_t>(my / 20 * width + mx / 20)];
                if (t >= 160) t = offset_a + t - 160;
                const int from = get_pixel(video, 20 * (t % 16) + mx % 20, 20 * (t / 16) + my % 20, 3);
                wrong += pixel(x, y, 1) != from;
            }
        }
        EXPECT_EQ(wrong, 0) << step.what;
    }
}

// The screen, pixel by pixel, against the rule read the slow way: screen pixel (x, y) shows
// pixel (scroll x + x, scroll y + y) of the wrapped map. Every one of the 20 horizontal
// phases is drawn by code of its own, so each is checked.
TEST_F(MapLayerTest, EveryScrollPhaseMatchesThePixelRule) {
    const int width = 17, height = 13;
    std::vector<int> bytes(width * height);
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        bytes[k] = k % 11 == 3 ? 160 + static_cast<int>(k % 5) : static_cast<int>(k * 37 % 160);
    }
    use(width, height, bytes, {}, 3, 5);
    set_outside_value(view, -1);
    set_tile_animation(view, 7, 0);
    auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
    for (int scroll_y : {0, 7, -13}) {
        for (int phase = 0; phase < 20; ++phase) {
            const int scroll_x = 20 * 3 + phase - (scroll_y < 0 ? 100 : 0);
            clear_page(video, 0);
            draw_map_layer(video, view, scroll_x, scroll_y, 0, 0);
            int wrong = 0;
            for (int y = 0; y < 200; ++y) {
                for (int x = 0; x < 320; ++x) {
                    int expected = 0;
                    if (y >= 3 && y <= 194) {
                        const int mx = wrap(scroll_x + x, 20 * width);
                        const int my = wrap(scroll_y + y, 20 * height);
                        int t = bytes[static_cast<std::size_t>(my / 20 * width + mx / 20)];
                        if (t >= 160) t = 7 + t - 160;
                        expected = get_pixel(video, 20 * (t % 16) + mx % 20,
                                             20 * (t / 16) + my % 20, 3);
                    }
                    if (pixel(x, y) != expected && wrong++ == 0) {
                        ADD_FAILURE() << "scroll (" << scroll_x << ", " << scroll_y
                                      << "): pixel (" << x << ", " << y << ")";
                    }
                }
            }
        }
    }
}

TEST_F(MapLayerTest, ANegativeScrollWrapsTheLastColumnIn) {
    use(4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {});
    set_outside_value(view, -1);
    draw_map_layer(video, view, -5, 0, 0, 0);
    EXPECT_TRUE(shows_tile(-15, 0, 4));  // the first 5 pixels: column 3, the last
    EXPECT_TRUE(shows_tile(5, 0, 1));
    EXPECT_TRUE(shows_tile(65, 0, 4));  // and again after four columns
    EXPECT_TRUE(shows_tile(5, 60, 1));  // rows wrap too
    EXPECT_TRUE(shows_tile(85, 40, 9));
}

TEST_F(MapLayerTest, OutsideTheMapTheOutsideValueIsTheTile) {
    use(2, 2, {1, 2, 3, 4}, {});
    set_outside_value(view, 33);
    draw_map_layer(video, view, -20, -20, 0, 0);
    EXPECT_TRUE(shows_tile(0, 0, 33));
    EXPECT_TRUE(shows_tile(20, 20, 1));
    EXPECT_TRUE(shows_tile(60, 20, 33));
    EXPECT_TRUE(shows_tile(20, 60, 33));
}

TEST_F(MapLayerTest, AnimatedTileBytesTakeTheirRangesOffsets) {
    const struct {
        int byte, tile;
    } cases[] = {{170, 58}, {160, 48}, {207, 95}, {208, 3}, {255, 50}, {159, 159}, {0, 0}};
    for (const auto& c : cases) {
        use(1, 1, {c.byte}, {});
        set_tile_animation(view, 48, 3);
        draw_map_layer(video, view, 0, 0, 0, 0);
        EXPECT_TRUE(shows_tile(0, 0, c.tile)) << c.byte;
    }
    // An offset that leads out of the tile set draws nothing.
    clear_page(video, 0);
    use(1, 1, {200}, {});
    set_tile_animation(view, 150, 0);
    set_outside_value(view, 200);
    draw_map_layer(video, view, 0, 0, 0, 0);
    EXPECT_EQ(std::count(video.pages[0].begin(), video.pages[0].end(), 0), 64000);
}

TEST_F(MapLayerTest, LayersOneAndTwoSplitOnTheOverheadBit) {
    use(2, 1, {5, 6}, {128, 1});
    set_outside_value(view, 200);  // not drawn: the animated range runs past the set
    draw_map_layer(video, view, 0, 0, 1, 0);
    EXPECT_FALSE(shows_tile(0, 0, 5));
    EXPECT_TRUE(shows_tile(20, 0, 6));
    clear_page(video, 0);
    draw_map_layer(video, view, 0, 0, 2, 0);
    EXPECT_TRUE(shows_tile(0, 0, 5));
    EXPECT_EQ(pixel(20, 0), 0);
}

TEST_F(MapLayerTest, OnlyTheViewsRowsAreDrawn) {
    std::vector<int> bytes(16 * 10, 7);
    use(16, 10, bytes, {}, 10, 21);  // rows 10 to 178
    draw_map_layer(video, view, 0, 0, 0, 1);
    EXPECT_EQ(video.current_page, 1);
    for (int y : {0, 9, 179, 199}) EXPECT_EQ(pixel(100, y, 1), 0) << y;
    for (int y : {10, 100, 178}) EXPECT_NE(pixel(100, y, 1), 0) << y;
    EXPECT_EQ(video.clip.y1, 0);
    EXPECT_EQ(video.clip.y2, 199);
}

TEST_F(MapLayerTest, DrawingOntoTheTileSetsOwnPageCutsEachTileWhole) {
    use(2, 1, {1, 0}, {});
    std::vector<std::uint8_t> tile1;
    for (int j = 0; j < 20; ++j) {
        for (int i = 0; i < 20; ++i)
            tile1.push_back(static_cast<std::uint8_t>(pixel(20 + i, j, 3)));
    }
    draw_map_layer(video, view, 0, 0, 0, 3);
    // Tile 0's place now holds tile 1, and tile 1's place the original tile 1, not shifted.
    for (int j = 0; j < 20; ++j) {
        for (int i = 0; i < 20; ++i) {
            ASSERT_EQ(pixel(i, j, 3), tile1[static_cast<std::size_t>(j * 20 + i)]);
        }
    }
}

TEST_F(MapLayerTest, EmptyOrBrokenMapsDrawNothingOrTheOutsideTile) {
    for (auto size : {std::pair{0, 5}, {-3, 2}, {5, 0}}) {
        clear_page(video, 0);
        data::WordBuffer words = {size.first, size.second};
        set_map_view(view, words, words, 0, 0);
        set_outside_value(view, -1);
        draw_map_layer(video, view, -7, 3, 0, 0);
        EXPECT_EQ(std::count(video.pages[0].begin(), video.pages[0].end(), 0), 64000);
        set_outside_value(view, 2);
        draw_map_layer(video, view, 1000000, -1000000, 0, 0);
        EXPECT_TRUE(shows_tile(0, 0, 2));
    }
    data::WordBuffer none;
    set_map_view(view, none, none, 0, 0);
    draw_map_layer(video, view, 0, 0, 0, 0);
}

}  // namespace
}  // namespace vellum::display
