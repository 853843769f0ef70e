/*
 * Builds one attack record in a caller's word span and reads text and flags back out of it. The
 * span is zeroed first, then filled from two lumps: the first 40 words from the prefixed lump, the
 * rest from the extension lump. The readers work on the filled span alone and check its size or
 * the index before touching it.
 */
#include "data/attacks.h"

#include <algorithm>

#include "data/bits.h"
#include "data/numbers.h"

namespace vellum::data {
namespace {

void zero_attack(WordSpan out) {
    std::fill(out.begin(), out.begin() + std::min<std::size_t>(out.size(), kAttackWords), 0);
}

bool valid_character(std::int32_t code) {
    return code >= 0 && code <= 255;
}

}  // namespace

void load_attack_record(const std::string& game_prefix, std::int64_t attack, WordSpan out) {
    zero_attack(out);
    RecordTarget target;
    set_record_target(target, out.first(std::min<std::size_t>(out.size(), kAttackRecordWords)),
                      kAttackRecordBytes);
    load_record(target, game_prefix + ".dt6", attack);
}

void load_attack(const std::filesystem::path& working_directory, const std::string& game_prefix,
                 std::int64_t attack, WordSpan out) {
    load_attack_record(game_prefix, attack, out);
    // A span of 40 words or fewer has no room for extension words, so the size lump is not
    // consulted.
    if (out.size() <= static_cast<std::size_t>(kAttackRecordWords)) return;

    WordBuffer sizes(1, 0);
    RecordTarget size_target;
    set_record_target(size_target, sizes, 2);
    load_record(size_target, working_directory / kExtensionSizesLump, kAttackExtensionSizeWord);
    // A record size from the file: the record is found by it, but only the words the attack has
    // room for are read.
    const std::int32_t record_bytes = sizes[0];
    if (record_bytes <= 0) return;
    const auto room = std::min<std::size_t>(out.size(), kAttackWords) - kAttackRecordWords;
    // With a 100-word span, 80-byte records fill words 40 to 79 and leave 80 to 99 zero; 200-byte
    // records are cut to the 60 words that fit.
    const auto words = std::min<std::size_t>(room, static_cast<std::size_t>(record_bytes) / 2);
    if (words == 0) return;
    RecordTarget target;
    // The full record size goes in even when fewer words are wanted, since it determines where
    // record N starts.
    set_record_target(target, out.subspan(kAttackRecordWords, words), record_bytes);
    load_record(target, working_directory / kAttackExtensionLump, attack);
}

std::string attack_name(ConstWordSpan attack) {
    if (attack.size() < static_cast<std::size_t>(kAttackNameFirst + kAttackNameMax)) return {};
    const auto length = clamp(attack[kAttackNameLength], 0, kAttackNameMax);
    std::string name;
    for (std::int64_t i = 0; i < length; ++i) {
        const std::int32_t code = attack[static_cast<std::size_t>(kAttackNameFirst + i)];
        // Codes outside a byte are dropped, so the name can be shorter than its stored length.
        if (valid_character(code)) name += static_cast<char>(code);
    }
    return name;
}

std::string attack_caption(ConstWordSpan attack) {
    if (attack.size() < static_cast<std::size_t>(kAttackCaptionDelay)) return {};
    const auto length = clamp(attack[kAttackCaptionLength], 0, kAttackCaptionMax);
    std::string caption;
    for (std::int64_t i = 0; i < length; ++i) {
        const auto word = static_cast<std::uint32_t>(
            attack[static_cast<std::size_t>(kAttackCaptionFirst + i / 2)]);
        // Character 3 is the high byte of word 39, character 4 the low byte of word 40.
        const auto code = static_cast<char>(i % 2 == 0 ? word & 0xFF : (word >> 8) & 0xFF);
        caption += code;
    }
    return caption;
}

int attack_bit(ConstWordSpan attack, int bit) {
    if (bit < 0 || bit >= 16 * kAttackBitWords) return 0;
    return read_bit(attack, kAttackBitsFirst, bit);
}

}  // namespace vellum::data
