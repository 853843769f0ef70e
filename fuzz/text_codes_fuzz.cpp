// expand_text_codes on arbitrary lines, with heroes, names, globals and plot strings from the
// input too, since save files and scripts set them. Besides not crashing, a line must never grow
// past its width, and cutting early must show exactly what a full expansion begins with.
//
// Input: byte 0 the width; six heroes of 3 bytes (slot, 16-bit id); four globals of 6 bytes
// (16-bit index, 32-bit value); then texts split at zero bytes: the line, the six heroes'
// names, plot strings 0, 1 and 31.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "game/script_globals.h"
#include "party/party.h"
#include "walkabout/text_codes.h"

namespace {

constexpr std::size_t kHeroes = 6;
constexpr std::size_t kGlobals = 4;
constexpr std::size_t kHeader = 1 + kHeroes * 3 + kGlobals * 6;
// Keeps the uncut expansion small: names and strings are short in a game too.
constexpr std::size_t kLongestName = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeader) return 0;
    using namespace vellum;
    const std::size_t width = data[0] % 80;

    party::Party party;
    std::size_t at = 1;
    std::size_t hero_slots[kHeroes];
    for (std::size_t h = 0; h < kHeroes; ++h, at += 3) {
        std::int16_t id;
        std::memcpy(&id, data + at + 1, 2);
        hero_slots[h] = data[at] % party::kPartySlots;
        party.hero_ids[hero_slots[h]] = id;
    }
    script::Globals globals;
    for (std::size_t g = 0; g < kGlobals; ++g, at += 6) {
        std::uint16_t index;
        std::int32_t value;
        std::memcpy(&index, data + at, 2);
        std::memcpy(&value, data + at + 2, 4);
        globals.values[index % script::kGlobalCount] = value;
    }

    std::vector<std::string_view> texts;
    const std::string_view rest(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
    for (std::size_t from = 0; from <= rest.size();) {
        const std::size_t end = std::min(rest.find('\0', from), rest.size());
        texts.push_back(rest.substr(from, end - from));
        from = end + 1;
    }
    auto text = [&](std::size_t i) {
        return i < texts.size() ? std::string(texts[i].substr(0, kLongestName)) : std::string();
    };
    for (std::size_t h = 0; h < kHeroes; ++h) party.hero_names[hero_slots[h]] = text(1 + h);
    globals.plot_strings[0].text = text(7);
    globals.plot_strings[1].text = text(8);
    globals.plot_strings[31].text = text(9);

    const std::string_view line = texts[0];
    const std::string shown = walkabout::expand_text_codes(party, globals, line, width);
    if (shown.size() > width) std::abort();
    const std::string full =
        walkabout::expand_text_codes(party, globals, line, std::numeric_limits<std::size_t>::max());
    if (full.compare(0, width, shown) != 0) std::abort();
    // A line without codes is shown as written.
    if (line.find("${") == std::string_view::npos && full != line) std::abort();
    return 0;
}
