#pragma once
// The shared syntax of the source tree's text files: "[kind name]" sections, "key: value"
// settings, comments, and the small value forms (numbers, yes/no, coordinates) with errors
// that name the file and the line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "builder/build_error.h"
#include "builder/record.h"

namespace vellum::builder::source {

// A place in a source file, for error messages.
struct Where {
    std::string file;
    int line = 0;
    [[noreturn]] void fail(const std::string& message) const;
};

struct Line {
    int number = 0;
    std::string text;  // without the line end and trailing blanks
};

struct Section {
    std::string kind;  // "item" of "[item potion]"
    std::string name;  // "potion"; may be empty ("[legend]")
    int line = 0;
    std::vector<Line> body;
};

struct TextFile {
    std::string name;            // as shown in errors
    std::vector<Line> preamble;  // the lines before the first section
    std::vector<Section> sections;

    Where at(int line) const { return {name, line}; }
};

// A section header is "[kind]" or "[kind name]" of a kind the format knows.
TextFile read_text_file(const std::filesystem::path& path, const std::string& shown_name);
TextFile parse_text_file(std::string_view text, const std::string& shown_name);

bool is_comment_or_blank(std::string_view line);
std::string trim(std::string_view text);
std::string lower(std::string_view text);
// Splits on a separator, trimming each part; an empty text gives no parts.
std::vector<std::string> split(std::string_view text, char separator);
// Splits on runs of blanks.
std::vector<std::string> words(std::string_view text);

struct Setting {
    Where where;
    std::string key;
    std::string value;
};

// The "key: value" lines of a preamble or section, taken one key at a time; `finish` refuses
// whatever was left, so a misspelt key is an error rather than silently ignored.
class Settings {
  public:
    Settings(const TextFile& file, const std::vector<Line>& lines);

    // The setting, or nothing; a key given twice is an error.
    std::optional<Setting> take(std::string_view key);
    std::vector<Setting> take_all(std::string_view key);
    // "word N: V" lines as overrides of a record of `record_words` words.
    WordOverrides take_word_overrides(int record_words);
    void finish();

  private:
    std::vector<Setting> settings_;
    std::vector<bool> taken_;
};

// Whole decimal numbers with an optional "-", within limits.
std::int32_t parse_number(const Where& where, std::string_view text, std::int64_t min,
                          std::int64_t max, std::string_view what);
bool parse_yes_no(const Where& where, std::string_view text);
// "X,Y".
std::pair<std::int32_t, std::int32_t> parse_position(const Where& where, std::string_view text);
// Texts are stored one byte a character and drawn with the game's 8 x 8 font.
void check_text(const Where& where, std::string_view text, std::size_t max_length,
                std::string_view what);
// Record names: letters, digits, "_" and "-".
void check_name(const Where& where, std::string_view name, std::string_view what);

// Splits "VALUE if CONDITION" into its two halves; the condition is empty without "if".
std::pair<std::string, std::string> split_if(std::string_view text);

}  // namespace vellum::builder::source
