/*
 * Turns a text file into sections of numbered lines, and those lines into settings that are
 * checked as they are read. parse_text_file does the first step; a Settings object is then built
 * over a preamble or a section's body. A reader takes each key it knows, passes the value with its
 * Where to the parse and check functions, and calls finish last. The flags in taken_ link these
 * calls: taking a key marks it, and finish refuses what is unmarked. Errors are thrown, so reading
 * stops at the first one.
 */
#include "builder/source_text.h"

#include <charconv>
#include <optional>
#include <sstream>

#include "data/file.h"

namespace vellum::builder::source {

void Where::fail(const std::string& message) const {
    throw error_at(file, line, message);
}

// The two ends move inward and stop when they meet, so a text of only blanks becomes empty. A
// carriage return counts as a blank; a newline does not.
std::string trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::size_t a = 0;
    std::size_t b = text.size();
    while (a < b && blank(text[a])) ++a;
    while (b > a && blank(text[b - 1])) --b;
    return std::string(text.substr(a, b - a));
}

// Changes only ASCII letters and leaves other bytes alone, whatever the locale.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Empty parts between separators are kept: "a,,b" gives three parts and "a," gives two. Callers
// can therefore check the count and then look for an empty part.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    if (trim(text).empty()) return parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(
            trim(text.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// A "#" counts only at the start of a line; after a value it is part of the value.
bool is_comment_or_blank(std::string_view line) {
    const std::string t = trim(line);
    return t.empty() || t[0] == '#';
}

namespace {

// Only the kinds the format knows open a section, so that a map row such as "[[[[]" or a line
// of dialogue such as "[sighs]" stays what it is.
std::optional<std::pair<std::string, std::string>> section_header(const std::string& line) {
    // Expects trailing blanks to be gone already. A leading blank keeps a line from being a
    // header.
    if (line.size() < 3 || line.front() != '[' || line.back() != ']') return std::nullopt;
    const auto parts = words(line.substr(1, line.size() - 2));
    static const char* const kKinds[] = {
        "box",   "item", "hero", "encounter", "palette", "animation", "legend", "tiles",
        "zones", "npc",  "npcs", "doors",     "links",   "attack",    "enemy",  "formation",
        "shop",  "vehicle"};
    // This two-word kind has to be tested first: "zone" alone is not in the list, so the lookup
    // below would treat the line as ordinary text.
    if (parts.size() == 2 && lower(parts[0]) == "zone" && lower(parts[1]) == "legend") {
        return std::pair{std::string("zone legend"), std::string()};
    }
    if (parts.empty() || parts.size() > 2) return std::nullopt;
    const std::string kind = lower(parts[0]);
    for (const char* known : kKinds) {
        // The kind is returned in lower case but the name as typed, so names stay case-sensitive.
        if (kind == known) return std::pair{kind, parts.size() == 2 ? parts[1] : std::string()};
    }
    return std::nullopt;
}

}  // namespace

// Every line goes to the preamble until the first header, and from then on to the latest section.
// Comments and blank lines are kept, since only Settings drops them.
TextFile parse_text_file(std::string_view text, const std::string& shown_name) {
    TextFile file;
    file.name = shown_name;
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline is still read. A newline at the very end adds no empty
        // line, because start then equals the size and the loop stops.
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        // Counts headers and blank lines too, starting from 1, so the numbers match those in an
        // editor.
        ++number;
        while (!line.empty() &&
               (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.pop_back();
        }
        if (auto header = section_header(line)) {
            file.sections.push_back({header->first, header->second, number, {}});
            continue;
        }
        // Looked up afresh for each line, because adding a section can move the earlier ones in
        // memory.
        auto& lines = file.sections.empty() ? file.preamble : file.sections.back().body;
        lines.push_back({number, std::move(line)});
    }
    return file;
}

TextFile read_text_file(const std::filesystem::path& path, const std::string& shown_name) {
    data::File in = data::File::open_read(path);
    const std::optional<std::string> text = in ? in.read_all() : std::nullopt;
    if (!text) throw error_at(shown_name, 0, "cannot read the file");
    return parse_text_file(*text, shown_name);
}

Settings::Settings(const TextFile& file, const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        if (is_comment_or_blank(line.text)) continue;
        const Where where = file.at(line.number);
        // Only the first colon separates, so "name: A: B" has the value "A: B".
        const std::size_t colon = line.text.find(':');
        if (colon == std::string::npos)
            where.fail("expected \"key: value\", found \"" + trim(line.text) + "\"");
        std::string key = lower(trim(line.text.substr(0, colon)));
        // Keys are words separated by single blanks, whatever the author typed between them.
        std::string tidy;
        for (const auto& w : words(key)) tidy += (tidy.empty() ? "" : " ") + w;
        if (tidy.empty()) where.fail("a setting needs a key before the \":\"");
        settings_.push_back({where, tidy, trim(line.text.substr(colon + 1))});
    }
    // Sized once all settings are in, so that flag i belongs to setting i.
    taken_.assign(settings_.size(), false);
}

// Goes through take_all, which marks every match, and reports a repeat at the second line while
// naming the first.
std::optional<Setting> Settings::take(std::string_view key) {
    auto all = take_all(key);
    if (all.empty()) return std::nullopt;
    if (all.size() > 1) {
        all[1].where.fail("\"" + std::string(key) + "\" is already set on line " +
                          std::to_string(all[0].where.line));
    }
    return all[0];
}

// The key must be given in lower case with single blanks, the form the constructor stores, or it
// will not match. Results are in file order.
std::vector<Setting> Settings::take_all(std::string_view key) {
    std::vector<Setting> out;
    for (std::size_t i = 0; i < settings_.size(); ++i) {
        if (settings_[i].key == key) {
            taken_[i] = true;
            out.push_back(settings_[i]);
        }
    }
    return out;
}

// "word 5: -1" puts -1 under key 5. The value range covers a 16-bit word written either signed or
// unsigned, and the number is kept as typed.
WordOverrides Settings::take_word_overrides(int record_words) {
    WordOverrides out;
    for (std::size_t i = 0; i < settings_.size(); ++i) {
        const Setting& s = settings_[i];
        if (!s.key.starts_with("word ")) continue;
        taken_[i] = true;
        const auto word =
            parse_number(s.where, s.key.substr(5), 0, record_words - 1, "word number");
        if (out.contains(word)) s.where.fail("word " + std::to_string(word) + " is already set");
        out[word] = parse_number(s.where, s.value, -32768, 65535, "word value");
    }
    return out;
}

// Call it after every take. It reports the first setting in file order that nobody asked for.
void Settings::finish() {
    for (std::size_t i = 0; i < settings_.size(); ++i) {
        if (!taken_[i]) settings_[i].where.fail("unknown setting \"" + settings_[i].key + "\"");
    }
}

// Reads into 64 bits so that a number too large for 32 still gets the message with the limits. The
// whole text must be used up, so "12x" is refused. The limits themselves must fit 32 bits for the
// final cast to keep the value.
std::int32_t parse_number(const Where& where, std::string_view text, std::int64_t min,
                          std::int64_t max, std::string_view what) {
    const std::string t = trim(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || error != std::errc() || end != t.data() + t.size() || t[0] == '+') {
        where.fail("expected a number for the " + std::string(what) + ", found \"" + t + "\"");
    }
    if (value < min || value > max) {
        where.fail("the " + std::string(what) + " is " + std::to_string(min) + " to " +
                   std::to_string(max) + ", not " + t);
    }
    return static_cast<std::int32_t>(value);
}

bool parse_yes_no(const Where& where, std::string_view text) {
    const std::string t = lower(trim(text));
    if (t == "yes") return true;
    if (t == "no") return false;
    where.fail("expected yes or no, found \"" + trim(text) + "\"");
}

std::pair<std::int32_t, std::int32_t> parse_position(const Where& where, std::string_view text) {
    const auto parts = split(text, ',');
    if (parts.size() != 2) where.fail("expected a tile position X,Y, found \"" + trim(text) + "\"");
    return {parse_number(where, parts[0], 0, 32767, "column"),
            parse_number(where, parts[1], 0, 32767, "row")};
}

// Bytes above 127 fail whether char is signed (below 32) or unsigned (above 126). Once they are
// ruled out, the size in bytes is the number of characters.
void check_text(const Where& where, std::string_view text, std::size_t max_length,
                std::string_view what) {
    for (char c : text) {
        if (c < 32 || c > 126) {
            where.fail("the " + std::string(what) +
                       " may hold only printable ASCII characters (32 to 126)");
        }
    }
    if (text.size() > max_length) {
        where.fail("the " + std::string(what) + " \"" + std::string(text) + "\" has " +
                   std::to_string(text.size()) + " characters; at most " +
                   std::to_string(max_length) + " fit");
    }
}

void check_name(const Where& where, std::string_view name, std::string_view what) {
    // Starting from the emptiness test makes an empty name fail, though the loop never runs for
    // it.
    bool ok = !name.empty();
    for (char c : name) {
        ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-');
    }
    if (!ok) {
        where.fail("\"" + std::string(name) + "\" is not a name for a " + std::string(what) +
                   " (letters, digits, _ and -)");
    }
}

// Splits at the first " if ", so "A if b if c" gives "A" and "b if c". A text that begins with "if
// " has a condition and an empty value. The word must be in lower case.
std::pair<std::string, std::string> split_if(std::string_view text) {
    const std::string t = trim(text);
    if (t.starts_with("if ")) return {"", trim(t.substr(3))};
    const std::size_t at = t.find(" if ");
    if (at == std::string::npos) return {t, ""};
    return {trim(t.substr(0, at)), trim(t.substr(at + 4))};
}

}  // namespace vellum::builder::source
