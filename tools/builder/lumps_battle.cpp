// The battles' lumps: attacks (".dt6", "attack.bin" and "binsize.bin"), enemies (".dt1") and
// formations (".for").

#include "builder/build_error.h"
#include "builder/lumps.h"
#include "data/attack_format.h"
#include "data/enemy_format.h"
#include "data/formation_format.h"

namespace vellum::builder {
namespace {

// The whole 100-word attack; the lumps take their parts of it.
Record attack_words(const Attack& attack, std::size_t number) {
    // The player reads the record by the same names.
    using namespace data;
    Record record(kAttackWords * 2, "attack " + std::to_string(number));
    if (attack.name.size() > kAttackNameMax) {
        throw BuildError(record.what() + ": the name \"" + attack.name + "\" is longer than " +
                         std::to_string(kAttackNameMax) + " characters");
    }
    record.set_word(kAttackNameLength, static_cast<std::int32_t>(attack.name.size()));
    for (std::size_t i = 0; i < attack.name.size(); ++i) {
        record.set_word(kAttackNameFirst + i, static_cast<unsigned char>(attack.name[i]));
    }
    const std::pair<AttackWord, std::int32_t> fields[] = {
        {kAttackPicture, attack.picture},
        {kAttackPalette, attack.palette},
        {kAttackFrameCycle, attack.frame_cycle},
        {kAttackTargetClass, attack.target_class},
        {kAttackTargetSetting, attack.target_setting},
        {kAttackDamageFormula, attack.damage_formula},
        {kAttackAimFormula, attack.aim_formula},
        {kAttackBaseStat, attack.base_stat},
        {kAttackMpCost, attack.mp_cost},
        {kAttackHpCost, attack.hp_cost},
        {kAttackMoneyCost, attack.money_cost},
        {kAttackExtraDamage, attack.extra_damage},
        {kAttackChain, attack.chain},
        {kAttackChainChance, attack.chain_chance},
        {kAttackMotion, attack.motion},
        {kAttackPattern, attack.pattern},
        {kAttackDelay, attack.delay},
        {kAttackHits, attack.hits},
        {kAttackTargetStat, attack.target_stat},
        {kAttackCaptionTime, attack.caption_time},
        {kAttackCaptionDelay, attack.caption_delay},
        {kAttackDefenseStat, attack.defense_stat},
        {kAttackMoreBits, attack.more_bits}};
    for (const auto& [word, value] : fields) record.set_word(word, value);
    for (std::size_t w = 0; w < kAttackBitWords; ++w) {
        // Bit words are stored as their 16 bits, whatever sign the top bit gives them.
        record.set_word(kAttackBitsFirst + w, attack.bits[w] & 0xFFFF);
    }
    if (attack.caption.size() > kAttackCaptionMax) {
        throw BuildError(record.what() + ": the caption \"" + attack.caption +
                         "\" is longer than " + std::to_string(kAttackCaptionMax) + " characters");
    }
    record.set_word(kAttackCaptionLength, static_cast<std::int32_t>(attack.caption.size()));
    // Two characters a word, low byte first: byte order is the caption's order.
    record.set_chars(2 * kAttackCaptionFirst, attack.caption, kAttackCaptionMax);
    for (std::size_t a = 0; a < kAttackTagActions; ++a) {
        const AttackTagAction& action = attack.tag_actions[a];
        const auto first = static_cast<std::size_t>(attack_tag_action_word(static_cast<int>(a)));
        record.set_word(first, action.tag);
        record.set_word(first + 1, action.when);
        record.set_word(first + 2, action.condition);
    }
    record.set_overrides(attack.words);
    return record;
}

std::string attack_part(std::span<const Attack> attacks, std::size_t first_byte,
                        std::size_t bytes) {
    std::string out;
    for (std::size_t a = 0; a < attacks.size(); ++a) {
        out += attack_words(attacks[a], a).bytes().substr(first_byte, bytes);
    }
    return out;
}

}  // namespace

std::string encode_attack_records(std::span<const Attack> attacks) {
    return attack_part(attacks, 0, data::kAttackRecordBytes);
}

std::string encode_attack_extensions(std::span<const Attack> attacks) {
    return attack_part(attacks, data::kAttackRecordBytes, data::kAttackExtensionWords * 2);
}

std::string encode_extension_sizes() {
    // Extension lump 0 is attack.bin; the game has no other.
    return encode_words(std::vector<std::int32_t>{data::kAttackExtensionWords * 2});
}

std::string encode_enemies(std::span<const Enemy> enemies) {
    // The player reads the record by the same names.
    using namespace data;
    std::vector<Record> records;
    for (std::size_t e = 0; e < enemies.size(); ++e) {
        const Enemy& enemy = enemies[e];
        Record record(kEnemyRecordBytes, "enemy " + std::to_string(e));
        record.set_counted_word_text(kEnemyNameLength, enemy.name, kEnemyNameMax);
        const std::pair<EnemyWord, std::int32_t> fields[] = {
            {kEnemyStealAvailability, enemy.steal_availability},
            {kEnemyStealItem, enemy.steal_item},
            {kEnemyStealChance, enemy.steal_chance},
            {kEnemyRareStealItem, enemy.rare_steal_item},
            {kEnemyRareStealChance, enemy.rare_steal_chance},
            {kEnemyPicture, enemy.picture},
            {kEnemyPalette, enemy.palette},
            {kEnemySize, enemy.size},
            {kEnemyGold, enemy.gold},
            {kEnemyExperience, enemy.experience},
            {kEnemyDropItem, enemy.drop_item},
            {kEnemyDropChance, enemy.drop_chance},
            {kEnemyRareDropItem, enemy.rare_drop_item},
            {kEnemyRareDropChance, enemy.rare_drop_chance},
            {kEnemySpawnCount, enemy.spawn_count}};
        for (const auto& [word, value] : fields) record.set_word(word, value);
        for (std::size_t i = 0; i < enemy.stats.size(); ++i) {
            record.set_word(kEnemyStatFirst + i, enemy.stats[i]);
        }
        for (std::size_t i = 0; i < enemy.bits.size(); ++i) {
            record.set_word(kEnemyBitsFirst + i, enemy.bits[i] & 0xFFFF);
        }
        for (std::size_t i = 0; i < enemy.spawns.size(); ++i) {
            record.set_word(kEnemySpawnOnDeath + i, enemy.spawns[i]);
        }
        for (int set = 0; set < kEnemyAttackSets; ++set) {
            for (int i = 0; i < kEnemyAttacksPerSet; ++i) {
                record.set_word(
                    static_cast<std::size_t>(enemy_attack_word(set, i)),
                    enemy.attacks[static_cast<std::size_t>(set)][static_cast<std::size_t>(i)]);
            }
        }
        record.set_overrides(enemy.words);
        records.push_back(std::move(record));
    }
    return join_records(records);
}

std::string encode_formations(std::span<const Formation> formations) {
    // The player reads the record by the same names.
    using namespace data;
    std::vector<Record> records;
    for (std::size_t f = 0; f < formations.size(); ++f) {
        const Formation& formation = formations[f];
        Record record(kFormationRecordBytes, "formation " + std::to_string(f));
        for (int k = 0; k < kFormationSlots; ++k) {
            const FormationSlot& slot = formation.slots[static_cast<std::size_t>(k)];
            record.set_word(static_cast<std::size_t>(formation_slot_word(k, kSlotEnemy)),
                            slot.enemy);
            record.set_word(static_cast<std::size_t>(formation_slot_word(k, kSlotX)), slot.x);
            record.set_word(static_cast<std::size_t>(formation_slot_word(k, kSlotY)), slot.y);
        }
        record.set_word(kFormationBackdrop, formation.backdrop);
        record.set_word(kFormationMusic, formation.music);
        record.set_word(kFormationBackdropFrames, formation.backdrop_frames);
        record.set_word(kFormationFrameTicks, formation.frame_ticks);
        records.push_back(std::move(record));
    }
    return join_records(records);
}

}  // namespace vellum::builder
