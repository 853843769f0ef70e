#include "walkabout/text_codes.h"

#include <cstdint>
#include <optional>
#include <string>

#include "game/script_globals.h"
#include "party/party.h"

namespace vellum::walkabout {
namespace {

// Reading a number stops growing here: every range a code can name is far below it, and
// number + 1 still lies beyond any 32-bit hero id, so a huge number simply names nothing.
constexpr std::int64_t kSaturated = std::int64_t{1} << 40;

// The slot a text-box code may name by its P number; slot 40 is out of reach, as it always was
// for these codes.
constexpr std::int64_t kHighestCodeSlot = 39;

// The number between a code's letter and its "}": blanks in front are dropped, a "-" first
// makes it negative, and the digits count in order wherever they stand among other characters
// ("1a2" reads 12). Zero counts only when written as nothing but zeros, so that junk without
// digits ("x", "-", "0x", "-0") is no code at all. Nothing for a negative or invalid number.
std::optional<std::int64_t> code_number(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && text[first] == ' ') ++first;
    text.remove_prefix(first);

    std::int64_t value = 0;
    bool only_zeros = !text.empty();
    for (const char c : text) {
        if (c != '0') only_zeros = false;
        if (c < '0' || c > '9') continue;
        value = value >= kSaturated ? kSaturated : value * 10 + (c - '0');
    }
    if (!text.empty() && text.front() == '-' && value != 0) return std::nullopt;
    if (value == 0 && !only_zeros) return std::nullopt;
    return value;
}

// The slot holding hero definition def, searching all 41; none when the party lacks it.
std::optional<int> slot_of_hero(const party::Party& party, std::int64_t def) {
    for (int slot = 0; slot < party::kPartySlots; ++slot) {
        if (party.hero_ids[slot] > 0 && party.hero_ids[slot] == def + 1) return slot;
    }
    return std::nullopt;
}

// The slot of the n-th hero among the occupied active slots.
std::optional<int> nth_active_slot(const party::Party& party, std::int64_t n) {
    std::int64_t seen = 0;
    for (int slot = 0; slot < party::kActiveSlots; ++slot) {
        if (party.hero_ids[slot] <= 0) continue;
        if (seen == n) return slot;
        ++seen;
    }
    return std::nullopt;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// What a code stands for; nothing when its letter is not one of the five, so that the caller
// keeps the code as written. An empty text is a real result: the number named nobody.
std::optional<std::string> replacement(const party::Party& party, const script::Globals& globals,
                                       char letter, std::int64_t number) {
    switch (upper(letter)) {
        case 'H': {
            const auto slot = slot_of_hero(party, number);
            return slot ? party.hero_names[*slot] : std::string();
        }
        case 'P': {
            if (number > kHighestCodeSlot ||
                party.hero_ids[static_cast<std::size_t>(number)] <= 0) {
                return std::string();
            }
            return party.hero_names[static_cast<std::size_t>(number)];
        }
        case 'C': {
            const auto slot = nth_active_slot(party, number);
            return slot ? party.hero_names[*slot] : std::string();
        }
        case 'V':
            if (number >= script::kGlobalCount) return std::string();
            return std::to_string(globals.values[static_cast<std::size_t>(number)]);
        case 'S':
            if (number >= script::kPlotStringCount) return std::string();
            return globals.plot_strings[static_cast<std::size_t>(number)].text;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string expand_text_codes(const party::Party& party, const script::Globals& globals,
                              std::string_view line, std::size_t max_length) {
    // The text is copied over piece by piece instead of being edited in place: a replacement is
    // never scanned again, so the codes still to come are exactly those of the rest of the
    // original line. Once the result is full, nothing further could show.
    std::string out;
    std::size_t pos = 0;
    while (out.size() < max_length) {
        const std::size_t start = line.find("${", pos);
        if (start == std::string_view::npos) break;
        // The brace must leave room for a letter and at least one character of number.
        const std::size_t close = line.find('}', start + 4);
        if (close == std::string_view::npos) break;

        const char letter = line[start + 2];
        const std::string_view number_text = line.substr(start + 3, close - start - 3);
        std::optional<std::string> text;
        if (const auto number = code_number(number_text)) {
            text = replacement(party, globals, letter, *number);
        }
        out.append(line.substr(pos, start - pos));
        if (text) {
            out += *text;
        } else {
            out.append(line.substr(start, close + 1 - start));
        }
        pos = close + 1;
    }
    if (out.size() < max_length && pos < line.size()) out.append(line.substr(pos));
    if (out.size() > max_length) out.resize(max_length);
    return out;
}

}  // namespace vellum::walkabout
