// The two drawing paths of every tick against the floor they cannot beat: drawing a full
// screen of map tiles against copying one page, and turning a page into the window's 32-bit
// picture against writing the picture's bytes. The figures that matter are the ratios printed
// at the end, not the times.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ratio_reporter.h"
#include "data/records.h"
#include "display/map_layer.h"
#include "display/pages.h"
#include "platform/frame.h"

namespace {

namespace display = vellum::display;
namespace platform = vellum::platform;

constexpr int kPictureBytes = platform::kPageWidth * platform::kPageHeight * 4;

struct Fixture {
    display::Video video;
    display::MapView view;
    vellum::data::WordBuffer tiles;
    vellum::data::WordBuffer pass;
    std::vector<std::uint8_t> frame = std::vector<std::uint8_t>(kPictureBytes);
    std::vector<std::uint8_t> picture_source = std::vector<std::uint8_t>(kPictureBytes, 0x5A);
    platform::ArgbPalette colours{};

    Fixture() {
        for (auto& page : video.pages) page.assign(display::kPageBytes, 0);
        for (int i = 0; i < display::kPageBytes; ++i) {
            video.pages[3][static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7);
            video.pages[0][static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 13);
        }
        // A 64 x 64 map of varied tiles, some animated, so consecutive tiles differ.
        constexpr int kSide = 64;
        tiles.assign(2 + kSide * kSide / 2, 0);
        pass.assign(tiles.size(), 0);
        tiles[0] = pass[0] = kSide;
        tiles[1] = pass[1] = kSide;
        for (int k = 0; k < kSide * kSide; ++k) {
            const int byte = (k * 37) % 200;
            tiles[static_cast<std::size_t>(2 + k / 2)] |= byte << (k % 2 ? 8 : 0);
        }
        display::set_map_view(view, tiles, pass, 0, 0);
        display::set_tile_animation(view, 10, 20);
        platform::Palette6 palette{};
        for (std::size_t i = 0; i < palette.size(); ++i) {
            palette[i] = static_cast<std::uint8_t>(i % 64);
        }
        colours = platform::argb_palette(palette);
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// A scroll that is not a multiple of the tile size, standing: 17 x 11 tiles, those at the edges
// cut, the same frame after frame.
void BM_DrawMapLayer(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        display::draw_map_layer(f.video, f.view, 213, 97, 0, 1);
        benchmark::DoNotOptimize(f.video.pages[1].data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * display::kPageBytes);
}
BENCHMARK(BM_DrawMapLayer);

// Walking diagonally four pixels a frame, as the camera follows the party: bands come into view
// and every tile column moves on every fifth frame, so the bands kept from the frame before are
// made again as often as walking makes them.
void BM_DrawMapLayerWalking(benchmark::State& state) {
    Fixture& f = fixture();
    int step = 0;
    for (auto _ : state) {
        const int s = 4 * (step++ % 200);
        display::draw_map_layer(f.video, f.view, 13 + s, 7 + s, 0, 1);
        benchmark::DoNotOptimize(f.video.pages[1].data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * display::kPageBytes);
}
BENCHMARK(BM_DrawMapLayerWalking);

// Standing on whole tiles: 16 x 10 of them, none cut.
void BM_DrawMapLayerAligned(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        display::draw_map_layer(f.video, f.view, 200, 80, 0, 1);
        benchmark::DoNotOptimize(f.video.pages[1].data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * display::kPageBytes);
}
BENCHMARK(BM_DrawMapLayerAligned);

void BM_CopyPage(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        std::memcpy(f.video.pages[1].data(), f.video.pages[3].data(), display::kPageBytes);
        benchmark::DoNotOptimize(f.video.pages[1].data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * display::kPageBytes);
}
BENCHMARK(BM_CopyPage);

// What the window does on every present: the palette's colours, then the picture.
void BM_PresentPage(benchmark::State& state) {
    Fixture& f = fixture();
    platform::Palette6 palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
    for (auto _ : state) {
        platform::render_picture(platform::PageView(f.video.pages[0].data(), display::kPageBytes),
                                 platform::argb_palette(palette), f.frame.data(),
                                 platform::kPageWidth * 4);
        benchmark::DoNotOptimize(f.frame.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPictureBytes);
}
BENCHMARK(BM_PresentPage);

void BM_CopyPictureBytes(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        std::memcpy(f.frame.data(), f.picture_source.data(), kPictureBytes);
        benchmark::DoNotOptimize(f.frame.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPictureBytes);
}
BENCHMARK(BM_CopyPictureBytes);


}  // namespace

int main(int argc, char** argv) {
    fixture();
    namespace bench = vellum::bench;
    return bench::run_and_report(argc, argv,
                                 {bench::ratio("BM_DrawMapLayer", "BM_CopyPage", 2.0),
                                  bench::ratio("BM_DrawMapLayerWalking", "BM_CopyPage", 2.0),
                                  bench::ratio("BM_DrawMapLayerAligned", "BM_CopyPage", 2.0),
                                  bench::ratio("BM_PresentPage", "BM_CopyPictureBytes", 2.0)});
}
