// enemies.txt and formations.txt: who is fought, and where they stand.

#include "builder/source_context.h"
#include "data/enemy_format.h"

namespace vellum::builder::source {
namespace {

// A sprite of any enemy size, which the enemy's size then follows.
void enemy_picture(Context& ctx, const Setting& v, Enemy& enemy) {
    // The position in this list is the value stored as the enemy's size, so the order small,
    // medium, large is part of the format.
    constexpr SpriteKind kSizes[] = {SpriteKind::small_enemy, SpriteKind::medium_enemy,
                                     SpriteKind::large_enemy};
    for (int size = 0; size < 3; ++size) {
        const auto& table = ctx.sprites[static_cast<std::size_t>(kSizes[size])];
        // The first table with the name wins: a picture that exists as both small and large gives
        // a small enemy. Picture numbers are found per size table, so size, picture and palette
        // must be set together from the same one.
        if (const auto n = table.find(trim(v.value))) {
            enemy.size = size;
            enemy.picture = *n;
            enemy.palette = ctx.sprite_palette(kSizes[size], *n);
            return;
        }
    }
    // Reached only when none of the three sizes has the picture.
    v.where.fail("no enemy picture \"" + v.value +
                 "\" (sprites/small-enemy, medium-enemy or large-enemy)");
}

// "ITEM CHANCE" into the item number and the chance.
std::pair<std::int32_t, std::int32_t> item_and_chance(const Context& ctx, const Setting& v) {
    // Splitting into words means the item has to be written as one word: "potion 25" gives the
    // item's number and 25. That number is returned as it is, without the shift by one that
    // attacks and spawns get below.
    const auto parts = words(v.value);
    if (parts.size() != 2) v.where.fail("expected \"ITEM CHANCE\"");
    return {ctx.item(v.where, parts[0]), parse_number(v.where, parts[1], 0, 100, "chance")};
}

}  // namespace

// Builds one record a section, in file order. Settings left out keep the defaults of a new Enemy,
// and two blocks replace what an earlier one stored: palette after picture, and thefts after
// steal.
void read_enemies(Context& ctx, const TextFile& file) {
    using namespace data;
    for (const Section& section : file.sections) {
        Settings s(file, section.body);
        Enemy enemy;
        enemy.name = section.name;
        if (auto v = s.take("name")) enemy.name = v->value;
        check_text(file.at(section.line), enemy.name, kEnemyNameMax, "enemy name");
        if (auto v = s.take("picture")) enemy_picture(ctx, *v, enemy);
        // Comes after the picture, whose own palette it replaces.
        if (auto v = s.take("palette")) enemy.palette = ctx.palette(v->where, v->value);
        // The index is the stat's number and follows the first twelve entries of kStats in
        // source_attacks.cpp; the two must stay in step, so that "speed" is 8 in both.
        static const char* const kStats[12] = {"hp",      "mp",     "attack", "accuracy",
                                               "defense", "dodge",  "magic",  "will",
                                               "speed",   "stat 9", "focus",  "hits"};
        for (std::size_t stat = 0; stat < 12; ++stat) {
            if (auto v = s.take(kStats[stat])) {
                // Negative values are allowed, over the whole range of a signed 16-bit word.
                enemy.stats[stat] = parse_number(v->where, v->value, -32768, 32767, "stat");
            }
        }
        if (auto v = s.take("gold"))
            enemy.gold = parse_number(v->where, v->value, 0, 32767, "gold");
        if (auto v = s.take("experience")) {
            enemy.experience = parse_number(v->where, v->value, 0, 32767, "experience");
        }
        if (auto v = s.take("drops"))
            std::tie(enemy.drop_item, enemy.drop_chance) = item_and_chance(ctx, *v);
        if (auto v = s.take("rare drop")) {
            std::tie(enemy.rare_drop_item, enemy.rare_drop_chance) = item_and_chance(ctx, *v);
        }
        if (auto v = s.take("steal")) {
            std::tie(enemy.steal_item, enemy.steal_chance) = item_and_chance(ctx, *v);
            // Naming an item to steal also sets the availability to 1, the same as "thefts:
            // always". A "rare steal" on its own does not touch it.
            enemy.steal_availability = 1;
        }
        if (auto v = s.take("rare steal")) {
            std::tie(enemy.rare_steal_item, enemy.rare_steal_chance) = item_and_chance(ctx, *v);
        }
        // Read after "steal" so that it has the last word: "steal" with "thefts: once" ends at 0,
        // where the other order would leave 1.
        if (auto v = s.take("thefts")) {
            if (v->value == "once") {
                enemy.steal_availability = 0;
            } else if (v->value == "never") {
                enemy.steal_availability = -1;
            } else if (v->value == "always") {
                enemy.steal_availability = 1;
            } else {
                v->where.fail("thefts are once, never or always, not \"" + v->value + "\"");
            }
        }
        // The position of a key is the first index into enemy.attacks, so the order here is part
        // of the record.
        const char* set_keys[3] = {"attacks", "desperate attacks", "alone attacks"};
        for (std::size_t set = 0; set < 3; ++set) {
            const auto v = s.take(set_keys[set]);
            if (!v) continue;
            const auto attacks = split(v->value, ',');
            // Must come before the loop, which writes one entry for each name without a check of
            // its own.
            if (attacks.size() > 5) v->where.fail("at most 5 attacks a set");
            for (std::size_t i = 0; i < attacks.size(); ++i) {
                // Shifted by one, so attack 0 is stored as 1. "alone attacks: bite, claw" fills
                // attacks[2][0] and attacks[2][1] and leaves the other three entries of the set at
                // their defaults.
                enemy.attacks[set][i] = ctx.attack(v->where, attacks[i]) + 1;
            }
        }
        const char* element_keys[3] = {"weak to", "strong to", "absorbs"};
        for (int group = 0; group < 3; ++group) {
            const auto v = s.take(element_keys[group]);
            if (!v) continue;
            for (const auto& e : words(v->value)) {
                // Each group owns eight bits: weak to 0..7, strong to 8..15, absorbs 16..23.
                // "absorbs: 3" sets bit 8 * 2 + 3 = 19.
                enemy.set_bit(8 * group + parse_number(v->where, e, 0, 7, "element"));
            }
        }
        if (auto v = s.take("types")) {
            for (const auto& t : words(v->value)) {
                enemy.set_bit(kBitTypeFirst + parse_number(v->where, t, 0, 7, "enemy type"));
            }
        }
        if (auto v = s.take("flags")) {
            static const std::pair<const char*, int> kFlags[] = {
                {"harmed by cures", kBitHarmedByCures},
                {"loses turn", kBitLosesTurnWhenPoor},
                {"boss", kBitBoss},
                {"no running", kBitNoRunning},
                {"dies with boss", kBitDiesWithBoss},
                {"flees", kBitFleesInsteadOfDying},
                {"untargetable by enemies", kBitUntargetableByEnemies},
                {"untargetable by heroes", kBitUntargetableByHeroes}};
            for (const auto& flag : split(v->value, ',')) {
                // Flags combine freely, and a misspelt one stops the build instead of being
                // dropped.
                bool known = false;
                for (const auto& [word, bit] : kFlags) {
                    if (flag == word) {
                        enemy.set_bit(bit);
                        known = true;
                    }
                }
                if (!known) v->where.fail("unknown flag \"" + flag + "\"");
            }
        }
        // Spawn words 79..90 in order.
        static const char* const kSpawns[12] = {
            "spawn on death",     "spawn on plain death", "spawn when alone",
            "spawn on plain hit", "spawn on element 0",   "spawn on element 1",
            "spawn on element 2", "spawn on element 3",   "spawn on element 4",
            "spawn on element 5", "spawn on element 6",   "spawn on element 7"};
        for (std::size_t i = 0; i < 12; ++i) {
            // The element spawns start at index 4, so element n is at 4 + n; "spawn on element 2"
            // fills spawns[6]. The enemy's number is stored plus one, so enemy 0 can be told from
            // 0.
            if (auto v = s.take(kSpawns[i])) enemy.spawns[i] = ctx.enemy(v->where, v->value) + 1;
        }
        if (auto v = s.take("spawn count")) {
            enemy.spawn_count = parse_number(v->where, v->value, 0, 8, "spawn count");
        }
        enemy.words = s.take_word_overrides(kEnemyRecordWords);
        // Comes last, when each known setting and the word overrides have been taken.
        s.finish();
        ctx.game.enemies.push_back(std::move(enemy));
    }
}

// Formations are stored by position alone: the section's name is not copied into the record.
void read_formations(Context& ctx, const TextFile& file) {
    for (const Section& section : file.sections) {
        Settings s(file, section.body);
        Formation formation;
        if (auto v = s.take("backdrop"))
            formation.backdrop = ctx.pictures.get(v->where, trim(v->value));
        if (auto v = s.take("music")) {
            // "keep" stores 0 and a song its number plus one, so song 0 becomes 1. The backdrop
            // above is stored without such a shift.
            formation.music = v->value == "keep" ? 0 : ctx.songs.get(v->where, trim(v->value)) + 1;
        }
        if (auto v = s.take("backdrop frames")) {
            formation.backdrop_frames = parse_number(v->where, v->value, 0, 32767, "frames");
        }
        if (auto v = s.take("frame ticks")) {
            formation.frame_ticks = parse_number(v->where, v->value, 0, 32767, "ticks");
        }
        const auto enemies = s.take_all("enemy");
        // The slots are filled without a further check, so a ninth enemy has to be refused here,
        // at its own line.
        if (enemies.size() > 8) enemies[8].where.fail("a formation holds 8 enemies");
        for (std::size_t k = 0; k < enemies.size(); ++k) {
            // "NAME at X,Y"
            const Setting& v = enemies[k];
            // Split at the first " at ": in "goblin at 120,80" it is found at 6, so the name is
            // "goblin" and the position is read from 10, "120,80".
            const std::size_t at = v.value.find(" at ");
            if (at == std::string::npos) v.where.fail("expected \"ENEMY at X,Y\"");
            // Slots fill in the order the enemies are written; the ones after the last enemy keep
            // their defaults.
            FormationSlot& slot = formation.slots[k];
            slot.enemy = ctx.enemy(v.where, v.value.substr(0, at)) + 1;
            std::tie(slot.x, slot.y) = parse_position(v.where, v.value.substr(at + 4));
        }
        s.finish();
        ctx.game.formations.push_back(formation);
    }
}

}  // namespace vellum::builder::source
