#pragma once
// A small game for the party, item and money commands: five heroes with tags and spell lists,
// and a handful of items with equipment words.

#include <cstdint>
#include <string>

#include "builder/game_source.h"
#include "support/script_game.h"

namespace vellum::script {

// Items by number.
inline constexpr int kFists = 0;   // hero 0's default weapon: attack + 1
inline constexpr int kSword = 1;   // weapon for heroes 0 and 1: attack + 5
inline constexpr int kArmour = 2;  // place 1 for hero 0 only: defense + 10, hp - 5
inline constexpr int kPotion = 3;  // cannot be equipped
inline constexpr int kClub = 4;    // another default weapon: attack + 2

// Tag numbers items and heroes hold (the sword's and Ada's).
inline constexpr int kSwordHave = 100, kSwordInBag = 101, kSwordWorn = 102, kSwordWornActive = 103;
inline constexpr int kAdaHas = 20, kAdaAlive = 21, kAdaLeads = 22, kAdaActive = 23;

// Spells (attack id + 1) in Ren's definition: list 0 entry 0 and list 1 entry 4 teach spell 5
// at learning level 0 (items and scripts only); list 0 entry 1 teaches spell 6 at level 3.
inline constexpr int kItemSpell = 5;
inline constexpr int kLevelSpell = 6;

inline builder::GameSource party_game(std::string scripts) {
    auto source = test::script_game(std::move(scripts));
    const char* names[] = {"Ren", "Ada", "Bo", "Cy", "Di"};
    source.heroes.resize(5);
    for (int h = 0; h < 5; ++h) {
        auto& hero = source.heroes[static_cast<std::size_t>(h)];
        hero.name = names[h];
        hero.default_weapon = kFists;
        hero.tags = {10 * h + 10, 10 * h + 11, 10 * h + 12, 10 * h + 13};
    }
    auto& ren = source.heroes[0].spell_lists;
    ren[0].name = "Magic";
    ren[0].spells[0] = {kItemSpell, 0};
    ren[0].spells[1] = {kLevelSpell, 3};
    ren[1].spells[4] = {kItemSpell, 0};

    source.items.resize(5);
    auto item = [&](int n, const char* name) -> builder::Item& {
        auto& i = source.items[static_cast<std::size_t>(n)];
        i.name = name;
        return i;
    };
    item(kFists, "Fists").words = {{48, 3}, {49, 1}, {52, 1}, {53, 2}, {56, 1}, {66, 31}};
    item(kSword, "Sword").words = {{48, 7}, {49, 1}, {52, 4}, {53, 5}, {56, 5}, {66, 3}};
    item(kSword, "Sword").tags = {kSwordHave, kSwordInBag, kSwordWorn, kSwordWornActive};
    item(kArmour, "Armour").words = {{49, 2}, {54, -5}, {58, 10}, {66, 1}};
    item(kPotion, "Potion").words = {{66, 31}};
    item(kClub, "Club").words = {{48, 9}, {49, 1}, {52, 6}, {53, 7}, {56, 2}, {66, 31}};
    return source;
}

// Starts the script and runs it; none of these scripts wait.
inline void run_script(test::ScriptGame& t, int id) {
    t.start(id);
    t.run();
}

}  // namespace vellum::script
