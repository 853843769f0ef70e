#pragma once
// Records as the game stores them: 16-bit little-endian words at fixed places, texts in the few
// layouts the records use. Every setter checks that the value fits where it goes, so a builder
// bug or an author's mistake becomes a clear error instead of a quietly wrong file.

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace vellum::builder {

// Words set by number after a record's named fields, for fields the builder has no name for.
using WordOverrides = std::map<int, std::int32_t>;

// Each value must fit 16 bits: -32768 to 65535.
std::string encode_words(std::span<const std::int32_t> words);

// A whole-lump word block behind the 7-byte header (0xFD, segment 0, offset 0, byte length).
std::string encode_block_file(std::span<const std::int32_t> words);

class Record {
  public:
    // `what` names the record in error messages ("item 3", "map 2 properties").
    Record(std::size_t size_bytes, std::string what);

    std::size_t size() const { return bytes_.size(); }
    const std::string& bytes() const { return bytes_; }
    const std::string& what() const { return what_; }

    // Word n is bytes 2n and 2n + 1.
    void set_word(std::size_t word, std::int32_t value);
    std::int32_t word(std::size_t word) const;  // sign-extended
    // A word at any byte offset (the text box record keeps its words at odd offsets).
    void set_word_at_byte(std::size_t offset, std::int32_t value);
    void set_byte(std::size_t offset, std::int32_t value);
    void set_overrides(const WordOverrides& words);

    // One character per byte from the offset, in a field of `width` bytes filled with `pad`.
    void set_chars(std::size_t offset, std::string_view text, std::size_t width, char pad = '\0');
    // A count word, then one character per word in the following words.
    void set_counted_word_text(std::size_t count_word, std::string_view text,
                               std::size_t max_length);
    // A length byte, then one character per byte.
    void set_counted_byte_text(std::size_t length_byte, std::string_view text,
                               std::size_t max_length);

  private:
    void check_range(std::size_t offset, std::size_t length, std::string_view field) const;
    std::string bytes_;
    std::string what_;
};

// Records one after another, as in a record lump.
std::string join_records(std::span<const Record> records);

}  // namespace vellum::builder
