#pragma once
// A started test game for the menus' screens: heroes with names, a reserve, and a bag, driven
// by key taps on the headless platform's virtual clock. Each screen runs its own ticks, so a
// test lists the keys a person would press, runs the screen, and reads the state it left.

#include <string>
#include <vector>

#include "builder/game_source.h"
#include "platform/headless/timeline.h"
#include "support/loaded_game.h"

namespace vellum::test {

// Scan codes the screens read.
inline constexpr int kEnter = 28;  // use
inline constexpr int kEsc = 1;     // menu
inline constexpr int kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
inline constexpr int kBackspace = 14, kSpaceKey = 57, kLeftShift = 42;

// Loading and starting a game takes some virtual time of its own; the keys come after it.
inline constexpr std::int64_t kKeysFrom = 5000;
// A screen that the keys leave open would loop for ever: the window closes this long after
// the last key, which ends the test with the player's ExitRequest instead.
inline constexpr std::int64_t kGiveUpAfter = 20000;

// Taps gap_ms apart (more than a 55 ms tick, so that each is a new press), then the bound.
inline std::vector<platform::TimelineEvent> taps(const std::vector<int>& keys, int gap_ms = 120) {
    std::vector<platform::TimelineEvent> events;
    std::int64_t t = kKeysFrom;
    for (int key : keys) {
        events.push_back({t, platform::TimelineAction::Tap, key});
        t += gap_ms;
    }
    events.push_back({t + kGiveUpAfter, platform::TimelineAction::Quit, 0});
    return events;
}

// Five heroes (Ren, Ada, Bo, Cy, Di) with a walkabout picture each, and items by number.
inline builder::GameSource menu_game() {
    builder::GameSource source;
    source.general.start_x = 3;
    source.general.start_y = 3;
    const char* names[] = {"Ren", "Ada", "Bo", "Cy", "Di"};
    source.heroes.resize(5);
    for (int h = 0; h < 5; ++h) {
        auto& hero = source.heroes[static_cast<std::size_t>(h)];
        hero.name = names[h];
        hero.stats[0] = {50, 50};
        hero.stats[4] = {10, 10};
    }
    return source;
}

// A hero definition's word 296 (the longest name) and its bits 24 and 25 (asks for a name on
// joining, may be renamed).
inline void set_name_rules(builder::GameSource& source, int hero, int limit, bool ask,
                           bool rename) {
    auto& h = source.heroes.at(static_cast<std::size_t>(hero));
    h.name_limit = limit;
    if (ask) h.bits[1] |= 1 << (24 - 16);
    if (rename) h.bits[1] |= 1 << (25 - 16);
}

}  // namespace vellum::test
