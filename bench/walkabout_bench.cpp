// Whole walkabout ticks against copying one page. A tick is everything the player does in a
// frame: keys, scripts, movement, every NPC's move with its walls and collisions, the map drawn
// with its figures and boxes, and the page presented. The headless platform neither copies nor
// looks at a presented page when no capture is due (here none ever is), so each tick here turns
// what changed on that page into the window's picture, through the same code the window uses,
// and copies nothing the window would not. The headless clock moves only when the tick sleeps, so
// the time measured is the work alone. The figures that matter are the ratios printed at the
// end.
//
// - The demo's town, every villager wandering and colliding with the others and the party, the
//   party of three walking up and down the village's north-south path; and standing with the
//   opening text box open; and the party rowing the fisher's boat up and down the lake.
// - A 64 x 64 field with 0, 50, 150 and 300 wandering NPCs and the party standing: what one
//   more NPC costs must not grow with their number.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "builder/game_source.h"
#include "data/bits.h"
#include "data/general_data.h"
#include "display/pages.h"
#include "party/party.h"
#include "platform/frame.h"
#include "play/walkabout_loop.h"
#include "page_copy.h"
#include "ratio_reporter.h"
#include "support/fixtures.h"
#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "support/temp_dir.h"
#include "walkabout/map.h"
#include "walkabout/movement.h"
#include "walkabout/text_box.h"
#include "walkabout/vehicles.h"

namespace {

namespace platform = vellum::platform;
namespace walkabout = vellum::walkabout;
namespace data = vellum::data;
using platform::TimelineAction;
using platform::TimelineEvent;

constexpr int kUpKey = 72;
constexpr int kDownKey = 80;
constexpr int kTickMs = 55;
// Eight tiles each way, five ticks a tile: the path from the start (15,15) north to row 7 is
// clear of walls; wandering villagers step into it now and then. A villager in the way shortens
// one leg and not the other, so the walk drifts; left alone it would reach the inn's door at
// (15,4) within a few cycles and measure map changes instead of walking. The party is put back
// at the start between cycles when it has drifted.
constexpr int kStartX = 15;
constexpr int kStartY = 15;
constexpr int kLegTicks = 40;
constexpr int kCycleTicks = 2 * kLegTicks;
// Far more ticks than the repetitions take; the game is loaded afresh if they ever run out.
constexpr int kCycles = 25000;
constexpr std::int64_t kTimelineTicks = std::int64_t{kCycles} * kCycleTicks;
constexpr int kWander = 1;
// The demo's opening box, three lines.
constexpr int kOpeningBox = 1;
// The boat lies at (7, 13) on the lake's north shore; it rows at 5 pixels a tick, four ticks a
// tile, three tiles south and back. Boarding takes the first ticks; the rowing starts after.
constexpr int kTown = 0;
constexpr int kBoatX = 7;
constexpr int kBoatY = 13;
constexpr int kRowLegTicks = 12;
constexpr int kBoardingTicks = 40;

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

std::vector<TimelineEvent> row_down_and_up() {
    std::vector<TimelineEvent> events;
    events.reserve(4 * kCycles);
    for (std::int64_t c = 0; c < kCycles; ++c) {
        const std::int64_t start = (kBoardingTicks + c * 2 * kRowLegTicks) * kTickMs;
        const std::int64_t turn = start + kRowLegTicks * kTickMs;
        const std::int64_t end = turn + kRowLegTicks * kTickMs;
        events.push_back({start, TimelineAction::Down, kDownKey});
        events.push_back({turn, TimelineAction::Up, kDownKey});
        events.push_back({turn, TimelineAction::Down, kUpKey});
        events.push_back({end, TimelineAction::Up, kUpKey});
    }
    return events;
}

// The window's picture of the page just presented, as the window makes it: the pixels that
// changed or scrolled into view since the last present, through the palette, into the window's
// pixel format, at the page's size, told the scroll as the window is, and the changed areas
// copied out as into the window's texture (the window's renderer does the scaling).
struct WindowPicture {
    platform::ShownPicture shown;
    std::int64_t rows_made = 0;
    std::vector<std::uint8_t> pixels =
        std::vector<std::uint8_t>(platform::kPageWidth * platform::kPageHeight * 4);

    void take(vellum::game::Game& game) {
        const auto& video = game.display.video;
        const auto& page = video.pages[static_cast<std::size_t>(video.show_page)];
        const platform::PageView view(page.data(), page.size());
        const platform::PictureUpdate update =
            shown.show(view, video.displayed_palette, video.presented_scroll);
        rows_made += update.remade;
        // What the window hands its texture.
        platform::upload_picture_rows(
            shown, update,
            [this](int first, int count, int left, int width, const std::uint8_t* from,
                   int pitch) {
                for (int r = 0; r < count; ++r) {
                    std::memcpy(pixels.data() + (first + r) * pitch + left * 4, from + r * pitch,
                                static_cast<std::size_t>(width) * 4);
                }
            });
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
};

// Every NPC the party talks to wanders at its own speed (or 2, for those that stood).
void make_npcs_wander(vellum::game::Game& game) {
    auto& m = game.map;
    for (int d = 0; d < walkabout::kNpcDefinitions; ++d) {
        if (walkabout::npc_definition(m, d, data::kNpcActivation) != data::kActivationUse) continue;
        // A boat stays at its shore.
        if (walkabout::npc_definition(m, d, data::kNpcVehicle) != 0) continue;
        m.npc_definitions[data::npc_definition_word(d, data::kNpcMoveType)] = kWander;
        auto& speed = m.npc_definitions[data::npc_definition_word(d, data::kNpcSpeed)];
        if (speed <= 0) speed = 2;
    }
}

enum class Doing { kWalking, kReading, kRowing };

// The boat's NPC instance.
int boat(vellum::game::Game& game) {
    for (int i = 0; i < walkabout::kNpcInstances; ++i) {
        const int id = walkabout::npc_field(game.map, data::kNpcId, i);
        if (id > 0 && walkabout::npc_definition(game.map, id - 1, data::kNpcVehicle) != 0) return i;
    }
    return -1;
}

struct Town {
    Doing doing;
    bool with_picture = true;
    std::unique_ptr<vellum::test::LoadedGame> loaded;
    WindowPicture picture;
    std::int64_t ticks = 0;
    std::int64_t still_ticks = 0;
    std::int64_t loads = 0;
    std::int64_t put_back = 0;

    explicit Town(Doing what, bool picture = true) : doing(what), with_picture(picture) {
        start();
    }

    void start() {
        ++loads;
        loaded.reset();
        loaded = vellum::test::load_game(VELLUM_DEMO_RPG, doing == Doing::kWalking ? walk_up_and_down()
                                                          : doing == Doing::kRowing
                                                              ? row_down_and_up()
                                                              : std::vector<TimelineEvent>{});
        auto& game = loaded->game;
        data::set_bit(game.general_data, data::kGenOptionBits, data::kOptionFollowers, 1);
        vellum::test::start_new_game(game);
        vellum::party::add_hero(game, 2, 1);
        vellum::party::add_hero(game, 3, 2);
        walkabout::load_walker_sprites(game);
        make_npcs_wander(game);
        if (doing == Doing::kReading) walkabout::show_text_box(game, kOpeningBox);
        ticks = 0;
        if (doing == Doing::kRowing) {
            // On the shore north of the boat, boarding it; its box is closed once aboard.
            auto& s = game.walkabout;
            s.trail[0] = {kBoatX * walkabout::kTileSize, (kBoatY - 1) * walkabout::kTileSize,
                          walkabout::kSouth, 0};
            walkabout::reset_trail(s);
            walkabout::board_vehicle(game, 0, boat(game));
            while (ticks < kBoardingTicks) tick();
            if (s.text_box_phase != 0) walkabout::close_text_box(game);
            still_ticks = 0;
        }
    }

    // Back at the start, when a cycle of the walk begins elsewhere and the leader stands on a
    // tile.
    void keep_on_the_path() {
        if (doing != Doing::kWalking || ticks % kCycleTicks != 0) return;
        auto& s = loaded->game.walkabout;
        const auto& leader = s.trail[0];
        const auto& walker = s.walkers[0];
        if (walker.xgo != 0 || walker.ygo != 0) return;
        const int x = kStartX * walkabout::kTileSize;
        const int y = kStartY * walkabout::kTileSize;
        if (leader.x == x && leader.y == y) return;
        s.trail[0] = {x, y, walkabout::kNorth, 0};
        walkabout::reset_trail(s);
        ++put_back;
    }

    // One tick; counts the ticks in which the leader did not move.
    void tick() {
        auto& game = loaded->game;
        const auto before = game.walkabout.trail[0];
        vellum::play::walkabout_tick(game);
        if (with_picture) picture.take(game);
        const auto& after = game.walkabout.trail[0];
        if (after.x == before.x && after.y == before.y) ++still_ticks;
        ++ticks;
    }
};

Town& walking_town() {
    static Town instance(Doing::kWalking);
    return instance;
}

Town& rowing_town() {
    static Town instance(Doing::kRowing);
    return instance;
}

// The same walk without the window's picture: the game's own work.
Town& walking_town_alone() {
    static Town instance(Doing::kWalking, false);
    return instance;
}

Town& town_with_box() {
    static Town instance(Doing::kReading);
    return instance;
}

void run_town(benchmark::State& state, Town& town) {
    const std::int64_t still_before = town.still_ticks;
    const std::int64_t rows_before = town.picture.rows_made;
    const std::int64_t loads_before = town.loads;
    const std::int64_t put_back_before = town.put_back;
    for (auto _ : state) {
        // A walk that went through a door anyway would measure another map, not the town.
        if (town.ticks >= kTimelineTicks || town.loaded->game.map.current != kTown) {
            state.PauseTiming();
            town.start();
            state.ResumeTiming();
        }
        if (town.ticks % kCycleTicks == 0) {
            state.PauseTiming();
            town.keep_on_the_path();
            state.ResumeTiming();
        }
        town.tick();
    }
    state.counters["still"] = static_cast<double>(town.still_ticks - still_before);
    // Both must stay rare: a fresh game's first ticks, and a walk put back, are not walking.
    state.counters["loads"] = static_cast<double>(town.loads - loads_before);
    state.counters["put_back"] = static_cast<double>(town.put_back - put_back_before);
    // Rows of the window's picture made a tick.
    state.counters["rows"] = benchmark::Counter(
        static_cast<double>(town.picture.rows_made - rows_before), benchmark::Counter::kAvgIterations);
}

void BM_WalkaboutTick(benchmark::State& state) {
    run_town(state, walking_town());
}
BENCHMARK(BM_WalkaboutTick);

void BM_WalkaboutGameAlone(benchmark::State& state) {
    run_town(state, walking_town_alone());
}
BENCHMARK(BM_WalkaboutGameAlone);

void BM_WalkaboutTickTextBox(benchmark::State& state) {
    run_town(state, town_with_box());
}
BENCHMARK(BM_WalkaboutTickTextBox);

void BM_WalkaboutTickRiding(benchmark::State& state) {
    run_town(state, rowing_town());
}
BENCHMARK(BM_WalkaboutTickRiding);

// The window's picture of a whole new page alone, to tell it from the rest of the tick.
void BM_WindowPicture(benchmark::State& state) {
    Town& town = walking_town();
    for (auto _ : state) {
        town.picture.shown = {};
        town.picture.take(town.loaded->game);
    }
}
BENCHMARK(BM_WindowPicture);

constexpr int kFieldSide = 64;

// A field of grass, the party standing at its north-west corner, NPCs on every third tile
// from row 2 (twenty to a row), wandering.
vellum::builder::GameSource field(int npcs) {
    vellum::builder::GameSource source;
    auto& map = source.maps[0];
    map.width = kFieldSide;
    map.height = kFieldSide;
    map.tiles.assign(kFieldSide * kFieldSide, 0);
    map.passability.assign(kFieldSide * kFieldSide, 0);
    map.zones.assign(kFieldSide * kFieldSide, 0);
    map.npc_definitions.push_back({.move_type = kWander, .speed = 4});
    for (int k = 0; k < npcs; ++k) {
        map.npcs.push_back({.x = k % 20 * 3, .y = 2 + k / 20 * 3, .definition = 0});
    }
    return source;
}

struct Field {
    std::unique_ptr<vellum::test::StartedGame> started;
    explicit Field(int npcs) : started(std::make_unique<vellum::test::StartedGame>(field(npcs))) {}
};

Field& field_with(int npcs) {
    static std::vector<std::unique_ptr<Field>> fields;
    static std::vector<int> counts;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] == npcs) return *fields[i];
    }
    counts.push_back(npcs);
    fields.push_back(std::make_unique<Field>(npcs));
    return *fields.back();
}

void BM_NpcTick(benchmark::State& state) {
    auto& game = field_with(static_cast<int>(state.range(0))).started->game;
    for (auto _ : state) vellum::play::walkabout_tick(game);
}
BENCHMARK(BM_NpcTick)->Arg(0)->Arg(50)->Arg(150)->Arg(300);

BENCHMARK(vellum::bench::BM_CopyPage)->Name("BM_CopyPage");

// The walk must mostly walk, and the box must be open: a leader stuck at a wall, or a box that
// closed, would make the tick look cheaper.
bool towns_do_what_they_say() {
    Town& w = walking_town();
    const std::int64_t still_before = w.still_ticks;
    for (int i = 0; i < 2 * kCycleTicks; ++i) w.tick();
    const std::int64_t still = w.still_ticks - still_before;
    if (still * 5 > 2 * kCycleTicks) {
        std::fprintf(stderr, "the leader stood still in %lld of %d ticks\n",
                     static_cast<long long>(still), 2 * kCycleTicks);
        return false;
    }
    Town& r = rowing_town();
    const std::int64_t rowed_before = r.still_ticks;
    for (int i = 0; i < 4 * kRowLegTicks; ++i) r.tick();
    if (!r.loaded->game.vehicle.riding() || (r.still_ticks - rowed_before) * 5 > 4 * kRowLegTicks) {
        std::fprintf(stderr, "the boat did not row: riding %d, still %lld of %d ticks\n",
                     r.loaded->game.vehicle.riding() ? 1 : 0,
                     static_cast<long long>(r.still_ticks - rowed_before), 4 * kRowLegTicks);
        return false;
    }
    Town& b = town_with_box();
    for (int i = 0; i < 10; ++i) b.tick();
    if (b.loaded->game.walkabout.text_box_phase <= 0) {
        std::fprintf(stderr, "the opening box did not stay open\n");
        return false;
    }
    return true;
}

// Per NPC, (tick with n - tick with none) / n, with 300 against with 50.
vellum::bench::Ratio npc_growth() {
    return {"per NPC at 300 / per NPC at 50",
            [](const vellum::bench::Times& t, std::size_t k) {
                using vellum::bench::time_of;
                const double none = time_of(t, "BM_NpcTick/0", k);
                const double few = time_of(t, "BM_NpcTick/50", k);
                const double many = time_of(t, "BM_NpcTick/300", k);
                if (none <= 0 || few <= none || many <= none) return -1.0;
                return ((many - none) / 300) / ((few - none) / 50);
            },
            1.3};
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::filesystem::exists(VELLUM_DEMO_RPG)) {
        std::fprintf(stderr, "%s is missing: build the demo target first\n", VELLUM_DEMO_RPG);
        return 1;
    }
    if (!towns_do_what_they_say()) return 1;
    vellum::bench::page_source();
    namespace bench = vellum::bench;
    return bench::run_and_report(argc, argv,
                                 {bench::ratio("BM_WalkaboutTick", "BM_CopyPage", 5.0),
                                  bench::ratio("BM_WalkaboutGameAlone", "BM_CopyPage"),
                                  bench::ratio("BM_WalkaboutTickTextBox", "BM_CopyPage", 6.0),
                                  bench::ratio("BM_WalkaboutTickRiding", "BM_CopyPage", 5.0),
                                  bench::ratio("BM_WindowPicture", "BM_CopyPage"),
                                  bench::ratio("BM_NpcTick/0", "BM_CopyPage"),
                                  bench::ratio("BM_NpcTick/300", "BM_CopyPage"), npc_growth()});
}
