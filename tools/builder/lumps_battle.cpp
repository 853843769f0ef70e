// The battles' lumps: attacks (".dt6", "attack.bin" and "binsize.bin").

#include "builder/build_error.h"
#include "builder/lumps.h"
#include "data/attack_format.h"

namespace vellum::builder {
namespace {

// The whole 100-word attack; the lumps take their parts of it.
Record attack_words(const Attack& attack, std::size_t number) {
    // The player reads the record by the same names.
    using namespace data;
    Record record(kAttackWords * 2, "attack " + std::to_string(number));
    // Checked first because the loop below gives each character a word of its own, so a longer
    // name would run on into the words after the space meant for it.
    if (attack.name.size() > kAttackNameMax) {
        throw BuildError(record.what() + ": the name \"" + attack.name + "\" is longer than " +
                         std::to_string(kAttackNameMax) + " characters");
    }
    record.set_word(kAttackNameLength, static_cast<std::int32_t>(attack.name.size()));
    // The cast keeps characters above 127 positive: byte 0xE9 is stored as 233, where a signed
    // char would give -23.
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
    // A word held as -1 is passed on as 65535.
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
    // Each action takes three words in a row (tag, when, condition), starting at the word
    // attack_tag_action_word gives. Every slot is written, whether the attack uses it or not.
    for (std::size_t a = 0; a < kAttackTagActions; ++a) {
        const AttackTagAction& action = attack.tag_actions[a];
        const auto first = static_cast<std::size_t>(attack_tag_action_word(static_cast<int>(a)));
        record.set_word(first, action.tag);
        record.set_word(first + 1, action.when);
        record.set_word(first + 2, action.condition);
    }
    // Overrides are applied after the named fields, the name and the caption, so they act on a
    // record that is otherwise complete.
    record.set_overrides(attack.words);
    return record;
}

// Builds each attack in full and cuts the same byte range out of it. A bad name or caption is
// therefore reported whichever of the two lumps is being made, and attack n is slice n in both. No
// attacks give an empty string.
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

// Starts at the byte where encode_attack_records stops, so the two lumps split a record without
// gap or overlap. Moving that border means changing kAttackRecordBytes, which both cuts use.
std::string encode_attack_extensions(std::span<const Attack> attacks) {
    return attack_part(attacks, data::kAttackRecordBytes, data::kAttackExtensionWords * 2);
}

std::string encode_extension_sizes() {
    // Extension lump 0 is attack.bin; the game has no other.
    return encode_words(std::vector<std::int32_t>{data::kAttackExtensionWords * 2});
}

}  // namespace vellum::builder
