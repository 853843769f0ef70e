// One whole walkabout tick on the demo's first map, the party of three walking up and down the
// village's north-south path with the followers on, against copying one page. The tick is
// everything the player does in a frame: keys, movement, the map drawn with its NPCs and
// heroes, and the page presented. The headless clock moves only when the tick sleeps, so the
// time measured is the work alone. The figure that matters is the ratio printed at the end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "data/bits.h"
#include "data/general_data.h"
#include "display/pages.h"
#include "party/party.h"
#include "play/walkabout_loop.h"
#include "ratio_reporter.h"
#include "support/loaded_game.h"
#include "walkabout/drawing.h"
#include "walkabout/movement.h"

namespace {

namespace platform = vellum::platform;
namespace walkabout = vellum::walkabout;
using platform::TimelineAction;
using platform::TimelineEvent;

constexpr int kUpKey = 72;
constexpr int kDownKey = 80;
constexpr int kTickMs = 55;
// Eight tiles each way, five ticks a tile: the path from the start (15,15) north to row 7 is
// clear of walls, and the NPCs who wander across it are let through (below), so the leader
// never stands still.
constexpr int kLegTicks = 40;
constexpr int kCycleTicks = 2 * kLegTicks;
// Far more ticks than the repetitions take; the game is loaded afresh if they ever run out.
constexpr int kCycles = 25000;
constexpr std::int64_t kTimelineTicks = std::int64_t{kCycles} * kCycleTicks;

std::vector<TimelineEvent> walk_up_and_down() {
    std::vector<TimelineEvent> events;
    events.reserve(4 * kCycles);
    for (std::int64_t c = 0; c < kCycles; ++c) {
        const std::int64_t start = c * kCycleTicks * kTickMs;
        const std::int64_t turn = start + kLegTicks * kTickMs;
        const std::int64_t end = start + kCycleTicks * kTickMs;
        events.push_back({start, TimelineAction::Down, kUpKey});
        events.push_back({turn, TimelineAction::Up, kUpKey});
        events.push_back({turn, TimelineAction::Down, kDownKey});
        events.push_back({end, TimelineAction::Up, kDownKey});
    }
    return events;
}

struct Walk {
    std::unique_ptr<vellum::test::LoadedGame> loaded;
    std::int64_t ticks = 0;
    std::int64_t still_ticks = 0;

    Walk() { start(); }

    void start() {
        loaded.reset();
        loaded = vellum::test::load_game(VELLUM_DEMO_RPG, walk_up_and_down());
        auto& game = loaded->game;
        vellum::data::set_bit(game.general_data, vellum::data::kGenOptionBits,
                              vellum::data::kOptionFollowers, 1);
        // The villagers still choose their moves and meet walls, but they and the party pass
        // through each other, so that every tick of the walk is one of walking.
        vellum::data::set_bit(game.general_data, vellum::data::kGenSuspendBits,
                              vellum::data::kSuspendNpcCollisions, 1);
        vellum::test::start_new_game(game);
        vellum::party::add_hero(game, 2, 1);
        vellum::party::add_hero(game, 3, 2);
        walkabout::load_walker_sprites(game);
        ticks = 0;
    }

    // One tick; counts the ticks in which the leader did not move.
    void tick() {
        auto& game = loaded->game;
        const auto before = game.walkabout.trail[0];
        vellum::play::walkabout_tick(game);
        const auto& after = game.walkabout.trail[0];
        if (after.x == before.x && after.y == before.y) ++still_ticks;
        ++ticks;
    }
};

Walk& walk() {
    static Walk instance;
    return instance;
}

std::vector<std::uint8_t>& page_source() {
    static std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> b(vellum::display::kPageBytes);
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7);
        return b;
    }();
    return bytes;
}

double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

void best_of_repetitions(benchmark::internal::Benchmark* b) {
    b->MinTime(0.2)->Repetitions(8)->ComputeStatistics("best", fastest)->ReportAggregatesOnly();
}

void BM_WalkaboutTick(benchmark::State& state) {
    Walk& w = walk();
    const std::int64_t still_before = w.still_ticks;
    for (auto _ : state) {
        if (w.ticks >= kTimelineTicks) {
            state.PauseTiming();
            w.start();
            state.ResumeTiming();
        }
        w.tick();
    }
    state.counters["still"] = static_cast<double>(w.still_ticks - still_before);
}
BENCHMARK(BM_WalkaboutTick)->Apply(best_of_repetitions);

// The frame alone, to tell drawing from the rest of the tick.
void BM_DisplayWalkabout(benchmark::State& state) {
    auto& game = walk().loaded->game;
    for (auto _ : state) {
        walkabout::display_walkabout(game);
        benchmark::DoNotOptimize(game.display.video.pages[1].data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DisplayWalkabout)->Apply(best_of_repetitions);

void BM_CopyPage(benchmark::State& state) {
    auto& from = page_source();
    std::vector<std::uint8_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * vellum::display::kPageBytes);
}
BENCHMARK(BM_CopyPage)->Apply(best_of_repetitions);

// The walk must really walk: a leader stuck at a wall would make the tick look cheaper.
bool leader_keeps_walking() {
    Walk& w = walk();
    const std::int64_t still_before = w.still_ticks;
    for (int i = 0; i < 2 * kCycleTicks; ++i) w.tick();
    if (w.still_ticks != still_before) {
        std::fprintf(stderr, "the leader stood still in %lld of %d ticks\n",
                     static_cast<long long>(w.still_ticks - still_before), 2 * kCycleTicks);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!std::filesystem::exists(VELLUM_DEMO_RPG)) {
        std::fprintf(stderr, "%s is missing: build the demo target first\n", VELLUM_DEMO_RPG);
        return 1;
    }
    if (!leader_keeps_walking()) return 1;
    page_source();
    vellum::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    vellum::bench::print_ratios(reporter, {{"BM_WalkaboutTick", "BM_CopyPage", 8.0},
                                           {"BM_DisplayWalkabout", "BM_CopyPage", 0}});
    benchmark::Shutdown();
    return 0;
}
