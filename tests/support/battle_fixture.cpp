/*
 * Builds a small fixed game and runs battles on it step by step. The base class loads and starts
 * the game with its first hero, then the constructor adds the second hero and makes sure the
 * script stack exists. A test calls begin before steps, and both work on the one battle state the
 * fixture owns.
 */
#include "support/battle_fixture.h"

#include "battle/turns.h"
#include "data/attack_format.h"
#include "party/party.h"
#include "script/memory.h"

namespace vellum::test {

builder::GameSource battle_game() {
    builder::GameSource source;
    source.maps[0] = builder::Map(8, 8, 0);
    source.heroes[0].name = "Ann";
    builder::HeroDefinition bo;
    bo.name = "Bo";
    source.heroes.push_back(bo);
    for (auto& hero : source.heroes) {
        // Every stat gets 10 first; the lines after it then override the few that differ.
        for (auto& stat : hero.stats) stat = {10, 10};
        hero.stat(builder::Stat::hp) = {100, 100};
        hero.stat(builder::Stat::hits) = {0, 0};
    }
    source.heroes[0].stat(builder::Stat::speed) = {20, 20};
    source.heroes[1].stat(builder::Stat::speed) = {5, 5};

    builder::Attack hit;
    hit.name = "Hit";
    hit.aim_formula = data::kAimNeverMisses;
    hit.hits = 1;
    // With variation off and the hit count fixed, repeated attacks do not differ by chance.
    hit.set_bit(data::kBitNoVariation);
    hit.set_bit(data::kBitFixedHits);
    source.attacks = {hit};

    builder::Enemy rat;
    rat.name = "Rat";
    rat.stats.fill(10);
    rat.stats[0] = 30;
    rat.stats[11] = 0;
    // Attacks are stored as number + 1 here, so 1 is attack 0.
    rat.attacks[0][0] = 1;
    source.enemies = {rat};
    builder::Formation one;
    one.slots[0] = {1, 40, 60};
    builder::Formation two = one;
    two.slots[1] = {1, 90, 100};
    source.formations = {one, two};
    source.sprites[static_cast<std::size_t>(builder::SpriteKind::small_enemy)] = {
        builder::numbered_sprite(builder::SpriteKind::small_enemy)};
    source.sprites[static_cast<std::size_t>(builder::SpriteKind::attack)] = {
        builder::numbered_sprite(builder::SpriteKind::attack)};
    return source;
}

BattleGame::BattleGame(const builder::GameSource& source,
                       std::vector<platform::TimelineEvent> events)
    : StartedGame(source, std::move(events)) {
    party::add_hero(game, 2, 1);
    // Starting the game may already have made the stack, so it is made only when missing.
    if (!game.script.stack_ready) script::create_stack(game.script);
}

void BattleGame::begin(int formation) {
    battle::begin_battle(game, b, formation);
}

void BattleGame::steps(int n) {
    // Stops early once the battle has ended, so n is an upper limit.
    for (int i = 0; i < n && !b.ended; ++i) battle::battle_step(game, b);
}

}  // namespace vellum::test
