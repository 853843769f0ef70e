/*
 * Turns numbers and texts into the little-endian bytes of a record or a word block, throwing a
 * BuildError when a value or a place does not fit. A Record starts as zero bytes of a fixed size,
 * and its setters overwrite parts of it. The word setters end in set_word_at_byte, and the text
 * setters build on the simpler ones.
 */
#include "builder/record.h"

#include "builder/build_error.h"

namespace vellum::builder {
namespace {

// The range joins signed and unsigned words, so -1 and 65535 both pass and both become FF FF.
void check_word_value(std::int32_t value, const std::string& what, std::size_t where) {
    if (value < -32768 || value > 65535) {
        throw BuildError(what + ": " + std::to_string(value) + " at byte " + std::to_string(where) +
                         " does not fit a 16-bit word");
    }
}

// Checks nothing itself: callers have already checked the value and made sure both bytes exist.
// Low byte first, so 300 becomes 2C 01.
void put_word(std::string& out, std::size_t offset, std::int32_t value) {
    out[offset] = static_cast<char>(value & 0xFF);
    out[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

std::string encode_words(std::span<const std::int32_t> words) {
    std::string out(words.size() * 2, '\0');
    for (std::size_t i = 0; i < words.size(); ++i) {
        check_word_value(words[i], "word block", i * 2);
        put_word(out, i * 2, words[i]);
    }
    return out;
}

std::string encode_block_file(std::span<const std::int32_t> words) {
    // The header's length word is signed: the player halves it to find the word count.
    if (words.size() * 2 > 32767) {
        throw BuildError("a word block holds at most 16383 words, not " +
                         std::to_string(words.size()));
    }
    // Two words give a length of 4, so the file is FD 00 00 00 00 04 00 and then four data bytes.
    const std::int32_t header[3] = {0, 0, static_cast<std::int32_t>(words.size() * 2)};
    return std::string(1, static_cast<char>(0xFD)) + encode_words(header) + encode_words(words);
}

Record::Record(std::size_t size_bytes, std::string what)
    : bytes_(size_bytes, '\0'), what_(std::move(what)) {}

// The length is compared with the room left after the offset, because offset + length could wrap
// around for huge values and seem to fit.
void Record::check_range(std::size_t offset, std::size_t length, std::string_view field) const {
    if (offset > bytes_.size() || length > bytes_.size() - offset) {
        throw BuildError(what_ + ": " + std::string(field) + " at byte " + std::to_string(offset) +
                         " lies outside the " + std::to_string(bytes_.size()) + "-byte record");
    }
}

void Record::set_word(std::size_t word, std::int32_t value) {
    if (word * 2 + 2 > bytes_.size()) {
        throw BuildError(what_ + ": word " + std::to_string(word) + " lies outside the " +
                         std::to_string(bytes_.size() / 2) + "-word record");
    }
    set_word_at_byte(word * 2, value);
}

// The bytes go through uint8_t so that a char above 127 does not smear its sign over the other
// half. A word set as 65535 reads back as -1.
std::int32_t Record::word(std::size_t word) const {
    check_range(word * 2, 2, "word");
    const auto lo = static_cast<std::uint8_t>(bytes_[word * 2]);
    const auto hi = static_cast<std::uint8_t>(bytes_[word * 2 + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

// Both checks come before the write, so a rejected word leaves the record as it was.
void Record::set_word_at_byte(std::size_t offset, std::int32_t value) {
    check_range(offset, 2, "a word");
    check_word_value(value, what_, offset);
    put_word(bytes_, offset, value);
}

void Record::set_byte(std::size_t offset, std::int32_t value) {
    check_range(offset, 1, "a byte");
    if (value < 0 || value > 255) {
        throw BuildError(what_ + ": " + std::to_string(value) + " at byte " +
                         std::to_string(offset) + " does not fit a byte");
    }
    bytes_[offset] = static_cast<char>(value);
}

void Record::set_overrides(const WordOverrides& words) {
    for (const auto& [word, value] : words) {
        // Must come before the cast, which would turn -1 into an enormous word number.
        if (word < 0) throw BuildError(what_ + ": no word " + std::to_string(word));
        set_word(static_cast<std::size_t>(word), value);
    }
}

// The whole width must lie in the record, even for a short text, since the rest of the field is
// overwritten with the pad.
void Record::set_chars(std::size_t offset, std::string_view text, std::size_t width, char pad) {
    if (text.size() > width) {
        throw BuildError(what_ + ": the text \"" + std::string(text) + "\" is longer than " +
                         std::to_string(width) + " characters");
    }
    check_range(offset, width, "a text");
    for (std::size_t i = 0; i < width; ++i) bytes_[offset + i] = i < text.size() ? text[i] : pad;
}

void Record::set_counted_word_text(std::size_t count_word, std::string_view text,
                                   std::size_t max_length) {
    if (text.size() > max_length) {
        throw BuildError(what_ + ": the text \"" + std::string(text) + "\" is longer than " +
                         std::to_string(max_length) + " characters");
    }
    set_word(count_word, static_cast<std::int32_t>(text.size()));
    for (std::size_t i = 0; i < max_length; ++i) {
        // All max_length words are written, so no old text remains after a shorter one. The cast
        // keeps characters above 127 as 128 to 255 instead of negative words.
        set_word(count_word + 1 + i, i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    }
}

void Record::set_counted_byte_text(std::size_t length_byte, std::string_view text,
                                   std::size_t max_length) {
    // The second limit comes from the length byte, which cannot count past 255 whatever max_length
    // is.
    if (text.size() > max_length || text.size() > 255) {
        throw BuildError(what_ + ": the text \"" + std::string(text) + "\" is longer than " +
                         std::to_string(max_length) + " characters");
    }
    set_byte(length_byte, static_cast<std::int32_t>(text.size()));
    set_chars(length_byte + 1, text, max_length);
}

// Nothing separates the records, so a reader has to know their sizes.
std::string join_records(std::span<const Record> records) {
    std::string out;
    for (const auto& record : records) out += record.bytes();
    return out;
}

}  // namespace vellum::builder
