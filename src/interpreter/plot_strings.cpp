// The 32 plot strings: the commands that build, read and place them, and their drawing over the
// map.

#include <algorithm>
#include <cstdint>
#include <string>

#include "data/debug_log.h"
#include "data/general_data.h"
#include "data/global_text.h"
#include "data/numbers.h"
#include "data/records.h"
#include "display/text.h"
#include "game/game.h"
#include "game/script_globals.h"
#include "interpreter/commands.h"
#include "inventory/inventory.h"
#include "walkabout/map.h"

namespace vellum::script {
namespace {

// Appending never lets a string grow past this; the other commands leave longer strings be.
constexpr std::size_t kAppendLimit = 40;
constexpr int kStyleBits = 16;

constexpr int kHeroNameSlots = 40;  // party slots 0..39 are open to the name commands
constexpr int kHighestItem = 255;
constexpr int kHighestGlobalText = 80;
constexpr int kGlobalTextMax = 255;
// General-data word 34: the last attack of the game.
constexpr int kAttackRecordBytes = 80;
constexpr int kAttackNameLength = 24;
constexpr int kAttackNameFirst = 26;
constexpr int kAttackNameMax = 10;

bool valid_string(std::int64_t n) {
    return n >= 0 && n < kPlotStringCount;
}

bool valid_code(std::int64_t code) {
    return code >= 0 && code <= 255;
}

// A 1-based position inside the text.
bool valid_position(const std::string& text, std::int64_t position) {
    return position >= 1 && position <= static_cast<std::int64_t>(text.size());
}

// The characters an append had to drop to keep the string within its limit.
std::int32_t cut_to_limit(std::string& text) {
    if (text.size() <= kAppendLimit) return 0;
    const auto lost = static_cast<std::int32_t>(text.size() - kAppendLimit);
    text.resize(kAppendLimit);
    return lost;
}

std::string attack_name(const game::Game& game, std::int64_t attack) {
    data::WordBuffer record(kAttackRecordBytes / 2, 0);
    data::RecordTarget target;
    data::set_record_target(target, record, kAttackRecordBytes);
    data::load_record(target, game.game_prefix + ".dt6", attack);
    const auto length = data::clamp(record[kAttackNameLength], 0, kAttackNameMax);
    std::string name;
    for (std::int64_t i = 0; i < length; ++i) {
        const std::int32_t code = record[static_cast<std::size_t>(kAttackNameFirst + i)];
        if (valid_code(code)) name += static_cast<char>(code);
    }
    return name;
}

// The commands that fill a string from game data: 1 when the source exists, else 0.
bool fill_from_game(game::Game& game, std::int32_t number, std::string& text, std::int64_t which) {
    const auto& gen = game.general_data;
    switch (number) {
        case 204:
            if (which < 0 || which >= kHeroNameSlots) return false;
            text = game.party.hero_names[static_cast<std::size_t>(which)];
            return true;
        case 205:
            if (which < 0 || which >= kHeroNameSlots) return false;
            game.party.hero_names[static_cast<std::size_t>(which)] = text;
            return true;
        case 206:
            if (which < 0 || which > kHighestItem) return false;
            text = inventory::item_name(game, static_cast<int>(which));
            return true;
        case 207:
            if (which < 0 || which > gen[data::kGenHighestMap]) return false;
            text = walkabout::map_name(game, which);
            return true;
        case 208:
            if (which < 0 || which > gen[data::kGenHighestAttack]) return false;
            text = attack_name(game, which);
            return true;
        case 209:
            if (which < 0 || which > kHighestGlobalText) return false;
            text = data::global_text(game.game_prefix + ".stt", which, "", kGlobalTextMax);
            return true;
        default:
            return false;
    }
}

}  // namespace

bool run_plot_string_command(game::Game& game, std::int32_t number) {
    auto& machine = game.script;
    const auto& a = machine.args;
    auto& strings = game.globals.plot_strings;
    const auto string_at = [&](std::int64_t n) -> PlotString& {
        return strings[static_cast<std::size_t>(n)];
    };

    if (number == 232) {
        data::debug_log("TRACE: " + string_at(data::clamp(a[0], 0, kPlotStringCount - 1)).text);
        return true;
    }

    bool gives_result = false;
    switch (number) {
        case 204:
        case 205:
        case 206:
        case 207:
        case 208:
        case 209:
        case 212:
        case 213:
        case 215:
        case 216:
        case 219:  // inside the string only, but 0 for a string that does not exist
        case 222:
        case 224:
        case 225:
        case 229:
            gives_result = true;
            break;
        case 210:
        case 211:
        case 214:
        case 217:
        case 218:
        case 220:
        case 221:
        case 223:
            break;
        default:
            return false;
    }
    if (!valid_string(a[0])) {
        if (gives_result) machine.script_value = 0;
        return true;
    }

    PlotString& s = string_at(a[0]);
    std::int32_t& result = machine.script_value;
    switch (number) {
        case 204:
        case 205:
        case 206:
        case 207:
        case 208:
        case 209:
            result = fill_from_game(game, number, s.text, a[1]) ? 1 : 0;
            break;
        case 210:
            game.walkabout.debug_text = s.text;
            break;
        case 211:
            s.text.clear();
            break;
        case 212:
            if (!valid_code(a[1])) {
                result = 0;
                break;
            }
            s.text += static_cast<char>(a[1]);
            result = cut_to_limit(s.text);
            break;
        case 213:
            s.text += std::to_string(a[1]);
            result = cut_to_limit(s.text);
            break;
        case 214:
            if (valid_string(a[1])) s.text = string_at(a[1]).text;
            break;
        case 215:
            if (!valid_string(a[1])) {
                result = 0;
                break;
            }
            s.text += string_at(a[1]).text;
            result = cut_to_limit(s.text);
            break;
        case 216:
            result = static_cast<std::int32_t>(s.text.size());
            break;
        case 217:
            if (valid_position(s.text, a[1])) s.text.erase(static_cast<std::size_t>(a[1] - 1), 1);
            break;
        case 218:
            if (valid_position(s.text, a[1]) && valid_code(a[2])) {
                s.text[static_cast<std::size_t>(a[1] - 1)] = static_cast<char>(a[2]);
            }
            break;
        case 219:
            if (valid_position(s.text, a[1])) {
                result = static_cast<unsigned char>(s.text[static_cast<std::size_t>(a[1] - 1)]);
            }
            break;
        case 229:
            result = valid_string(a[1]) && s.text == string_at(a[1]).text ? -1 : 0;
            break;
        case 220:
            s.x = a[1];
            s.y = a[2];
            break;
        case 224:
            result = s.x;
            break;
        case 225:
            result = s.y;
            break;
        case 223:
            s.foreground = static_cast<int>(data::clamp(a[1], 0, 255));
            s.background = static_cast<int>(data::clamp(a[2], 0, 255));
            break;
        case 221:
            if (a[1] >= 0 && a[1] < kStyleBits) {
                const int mask = 1 << a[1];
                s.style = a[2] != 0 ? (s.style | mask) : (s.style & ~mask);
            }
            break;
        case 222:
            // Bits past the style word's 16 are never set.
            result = a[1] >= 0 && a[1] < kStyleBits && ((s.style >> a[1]) & 1) != 0 ? 1 : 0;
            break;
        default:
            break;
    }
    return true;
}

}  // namespace vellum::script
