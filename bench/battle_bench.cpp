// One battle tick on the demo's guardian fight (a boss, a moth and the party of three, the
// heroes choosing their blows and the enemies theirs, the animations playing) against copying
// one page. The tick is the battle's own work: meters, the enemies' choice, a step of the
// animation, every sprite and the status display drawn, and the backdrop copied back onto the
// draw page. Nobody may fall, so that every tick is one of fighting: HP is refilled after each.
// The figure that matters is the ratio printed at the end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "battle/combatants.h"
#include "battle/setup.h"
#include "battle/turns.h"
#include "display/pages.h"
#include "input/controls.h"
#include "party/party.h"
#include "page_copy.h"
#include "ratio_reporter.h"
#include "script/memory.h"
#include "support/loaded_game.h"

namespace {

namespace battle = vellum::battle;

constexpr int kGuardianFormation = 2;

struct Fight {
    std::unique_ptr<vellum::test::LoadedGame> loaded;
    std::unique_ptr<battle::BattleState> b;
    std::int64_t ticks = 0;
    std::int64_t attacks_started = 0;

    Fight() { start(); }

    void start() {
        b.reset();
        loaded.reset();
        loaded = vellum::test::load_game(VELLUM_DEMO_RPG);
        auto& game = loaded->game;
        vellum::test::start_new_game(game);
        vellum::party::add_hero(game, 2, 1);
        vellum::party::add_hero(game, 3, 2);
        if (!game.script.stack_ready) vellum::script::create_stack(game.script);
        b = std::make_unique<battle::BattleState>();
        battle::begin_battle(game, *b, kGuardianFormation);
    }

    void tick() {
        auto& game = loaded->game;
        // Use on every other tick: menus open, blows are chosen and aimed.
        game.controls.fill(0);
        if (ticks % 2 == 0) game.controls[vellum::input::kControlUse] = 2;
        const int before = b->current_attack;
        battle::battle_step(game, *b);
        if (b->current_attack >= 0 && before < 0) ++attacks_started;
        auto& video = game.display.video;
        vellum::display::copy_page(video, game.platform, 2, video.draw_page);
        for (int c = 0; c < battle::kCombatants; ++c) {
            if (battle::visible(*b, c) || battle::is_hero(c)) {
                battle::stat(*b, c, 0) = battle::stat(*b, c, 0, 1) =
                    std::max(battle::stat(*b, c, 0, 1), 100);
            }
        }
        ++ticks;
    }
};

Fight& fight() {
    static Fight instance;
    return instance;
}

void BM_BattleTick(benchmark::State& state) {
    Fight& f = fight();
    const std::int64_t attacks_before = f.attacks_started;
    for (auto _ : state) {
        if (f.b->ended) {
            state.PauseTiming();
            f.start();
            state.ResumeTiming();
        }
        f.tick();
    }
    state.counters["attacks"] = static_cast<double>(f.attacks_started - attacks_before);
}
BENCHMARK(BM_BattleTick);

BENCHMARK(vellum::bench::BM_CopyPage)->Name("BM_CopyPage");

// The fight must really be fought: a battle where nobody acts would make the tick cheaper.
bool attacks_play() {
    Fight& f = fight();
    for (int i = 0; i < 2000; ++i) f.tick();
    if (f.attacks_started < 5) {
        std::fprintf(stderr, "only %lld attacks started in 2000 ticks\n",
                     static_cast<long long>(f.attacks_started));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::filesystem::exists(VELLUM_DEMO_RPG)) {
        std::fprintf(stderr, "%s is missing: build the demo target first\n", VELLUM_DEMO_RPG);
        return 1;
    }
    if (!attacks_play()) return 1;
    vellum::bench::page_source();
    namespace bench = vellum::bench;
    return bench::run_and_report(argc, argv, {bench::ratio("BM_BattleTick", "BM_CopyPage", 8.0)});
}
