// The author's debug views: the word viewer with its number editor, and the tag display.

#include "script/debug_views.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "data/bits.h"
#include "data/numbers.h"
#include "data/tag_name_format.h"
#include "display/boxes.h"
#include "display/pages.h"
#include "display/text.h"
#include "game/controls.h"
#include "game/game.h"
#include "game/script_machine.h"
#include "input/controls.h"
#include "input/keys.h"
#include "input/scan_codes.h"
#include "input/tick.h"

namespace vellum::script {
namespace {

// The digit keys 1..9 and then 0.
constexpr int kFirstDigitKey = 2;
constexpr int kLastDigitKey = 11;
// The keys that toggle bits 0..15 of a word in the viewer: 0..9, then A..F.
constexpr std::array<int, 16> kBitKeys = {11, 2, 3, 4, 5, 6, 7, 8, 9, 10, 30, 48, 46, 32, 18, 33};

// Typed numbers stop here in either direction, so typing reaches -32767 at the lowest, while
// stepping can reach kWordLowest.
constexpr int kTypedLimit = 32767;
constexpr int kWordLowest = -32768;
constexpr int kWordHighest = 32767;

constexpr int kLastTagShown = 1999;
constexpr int kTagsShown = 5;

// A key value of 2 or more counts as pressed and 1 or more as held, so a pressed key is also held.
bool pressed(const game::Game& game, int code) {
    return input::key_value(game.keyboard, code) >= 2;
}

bool held(const game::Game& game, int code) {
    return input::key_value(game.keyboard, code) >= 1;
}

// The typed keys applied to the value's decimal digits. Without a typed key the value is left
// alone: reading its digits back would change a value nobody touched (-32768 has one digit too
// many to come back).
bool typed_edit(const game::Game& game, std::int64_t& value, std::int64_t lowest) {
    // The sign is kept apart from the digits, so Backspace removes a digit and never the minus:
    // -75 becomes -7, then 0 once no digits are left.
    bool negative = value < 0;
    std::string digits = std::to_string(value < 0 ? -value : value);
    bool typed = false;
    if (pressed(game, input::kKeyBackspace)) {
        if (!digits.empty()) digits.pop_back();
        typed = true;
    }
    for (int code = kFirstDigitKey; code <= kLastDigitKey; ++code) {
        if (!pressed(game, code)) continue;
        // Scan codes 2..10 give 1..9, and code 11 gives (11 - 1) % 10 = 0. Several digit keys in
        // one frame are added in this order, not in the order they went down.
        digits += static_cast<char>('0' + (code - 1) % 10);
        typed = true;
    }
    // All four keys flip the sign, and only where the range has negative numbers; otherwise they
    // count as no typing at all.
    if (lowest < 0 && (pressed(game, input::kKeyMinus) || pressed(game, input::kKeyEquals) ||
                       pressed(game, input::kKeyPadMinus) || pressed(game, input::kKeyPadPlus))) {
        negative = !negative;
        typed = true;
    }
    if (!typed) return false;
    std::int64_t number = 0;
    // Limited after each digit, so the number cannot overflow however many follow: 32767 with a 5
    // typed after it stays 32767. A leading zero does no harm, as "05" comes out as 5.
    for (const char d : digits)
        number = std::min<std::int64_t>(number * 10 + (d - '0'), kTypedLimit);
    value = negative ? -number : number;
    return true;
}

// Tags 0 and 1 stand for "never" and "always" in tag conditions and are never written.
void set_tag(game::Game& game, int tag, int value) {
    if (tag > 1) data::set_bit(game.tags, 0, tag, value);
}

void tag_display_keys(game::Game& game) {
    auto& m = game.debug_views;
    // The cursor is used as a tag number below, so it is brought into range before any key is
    // looked at.
    m.tag_cursor = static_cast<int>(data::clamp(m.tag_cursor, 0, kLastTagShown));
    const bool ctrl = held(game, input::kKeyCtrl);
    // With Ctrl the key clears the tag under the cursor instead of moving, so one press never does
    // both.
    if (pressed(game, input::kKeyPadMinus) || pressed(game, input::kKeyMinus)) {
        if (ctrl) {
            set_tag(game, m.tag_cursor, 0);
        } else {
            m.tag_cursor = std::max(m.tag_cursor - 1, 0);
        }
    }
    if (pressed(game, input::kKeyPadPlus) || pressed(game, input::kKeyEquals)) {
        if (ctrl) {
            set_tag(game, m.tag_cursor, 1);
        } else {
            m.tag_cursor = std::min(m.tag_cursor + 1, kLastTagShown);
        }
    }
    // Scrolls just far enough to keep the cursor among the five rows. With the cursor at 10 and
    // the first row at 3, the first row becomes 6 and tags 6..10 are shown; a cursor above the
    // first row pulls the first row up to itself.
    const int lowest_first = std::max(m.tag_cursor - (kTagsShown - 1), 0);
    m.tag_first = static_cast<int>(data::clamp(m.tag_first, lowest_first, m.tag_cursor));
}

void draw_word_viewer(game::Game& game, data::WordSpan words, std::string_view label, int index,
                      int row, bool flash, int page) {
    auto& video = game.display.video;
    auto& text = game.display.text;
    const std::int32_t word = words[static_cast<std::size_t>(index)];
    std::string bits;
    // Bit 0 comes first, so the number reads from left to right in the order of the key legend: 5
    // shows as 1010000000000000.
    for (int b = 0; b < 16; ++b) bits += ((word >> b) & 1) != 0 ? '1' : '0';
    // The order of these lines is the meaning of row in word_viewer: index, value, bits.
    const std::array<std::string, 3> lines = {
        std::string(label) + "(" + std::to_string(index) + ")",
        "value =" + data::number_text(std::int64_t{word}),
        bits,
    };

    display::draw_outlined_text(video, text, "DEBUG MODE", 120, 50, 15, page);
    display::draw_box(video, 160, 100, 140, 60, 1, page);
    for (int r = 0; r < 3; ++r) {
        const int colour = r == row ? (flash ? 15 : 14) : 7;
        const std::string& line = lines[static_cast<std::size_t>(r)];
        display::set_text_colour(text, colour, 0);
        display::draw_text(video, text, line, display::center_text_x(line, 160), 80 + 10 * r, page);
    }
    display::set_text_colour(text, 6, 0);
    // Sixteen characters of 8 pixels centred on 160 start at 96, which puts each key's name under
    // the bit it toggles.
    display::draw_text(video, text, "0123456789ABCDEF", 96, 110, page);
}

}  // namespace

// Works in a fixed order: step, else typing, then copy, then paste, then the clamp. The caller
// gets a number within lowest..highest whatever the keys did.
int edit_number(game::Game& game, int value, int lowest, int highest, int key_down, int key_up) {
    std::int64_t v = value;
    bool stepped = false;
    if (pressed(game, key_up)) {
        v = data::wrap_step(v, lowest, highest, 1);
        stepped = true;
    }
    if (pressed(game, key_down)) {
        v = data::wrap_step(v, lowest, highest, -1);
        stepped = true;
    }
    // A step wins over typing in the same frame, so the digits are not applied to a value that has
    // just moved.
    if (!stepped) typed_edit(game, v, lowest);

    const bool ctrl = held(game, input::kKeyCtrl);
    const bool shift = held(game, input::kKeyLeftShift) || held(game, input::kKeyRightShift);
    if ((ctrl && pressed(game, input::kKeyInsert)) || (shift && held(game, input::kKeyDelete)) ||
        (ctrl && pressed(game, input::kKeyC))) {
        // Copies the value as stepped or typed but not yet clamped. The clipboard is kept with the
        // debug views' state, so a number can be carried from the index row to the value row or
        // into another block of words.
        game.debug_views.clipboard = static_cast<int>(v);
    }
    if ((shift && pressed(game, input::kKeyInsert)) || (ctrl && pressed(game, input::kKeyV))) {
        v = game.debug_views.clipboard;
    }
    // A pasted number may come from a wider range: -5 pasted into the index becomes 0.
    return static_cast<int>(data::clamp(v, lowest, highest));
}

void word_viewer(game::Game& game, data::WordSpan words, std::string_view label, int highest) {
    // Without words there is no valid index, and the clamp below would have an upper bound of -1.
    if (words.empty()) return;
    // The index is later kept within 0..highest by edit_number, so this limit is what keeps each
    // access inside words.
    highest =
        static_cast<int>(data::clamp(highest, 0, static_cast<std::int64_t>(words.size()) - 1));
    auto& video = game.display.video;
    // The loop swaps the two pages every frame, so both must start empty.
    display::clear_page(video, video.draw_page);
    display::clear_page(video, video.show_page);

    int row = 0;
    int index = 0;
    bool flash = false;
    for (;;) {
        input::start_tick(game.tick_clock, game.platform, game.tick_clock.speed_ms);
        input::poll_keys(game.keyboard, game.platform);
        game::read_controls(game);
        flash = !flash;
        if (held(game, input::kKeyEsc)) break;
        if (pressed(game, input::kKeyUp)) row = std::max(row - 1, 0);
        if (pressed(game, input::kKeyDown)) row = std::min(row + 1, 2);

        // Refers straight into the caller's words: an edit takes effect at once, and leaving with
        // Esc does not undo it.
        std::int32_t& word = words[static_cast<std::size_t>(index)];
        if (row == 0) {
            index = edit_number(game, index, 0, highest, input::kKeyLeft, input::kKeyRight);
        } else if (row == 1) {
            word = edit_number(game, word, kWordLowest, kWordHighest, input::kKeyLeft,
                               input::kKeyRight);
        } else {
            for (int b = 0; b < 16; ++b) {
                if (!pressed(game, kBitKeys[static_cast<std::size_t>(b)])) continue;
                // The words are 16-bit file words: bit 15 is the sign.
                const auto toggled = static_cast<std::uint16_t>(word ^ (1 << b));
                // Back through 16 bits with a sign, so the stored number stays within
                // -32768..32767: toggling bit 15 of 1 gives -32767.
                word = static_cast<std::int16_t>(toggled);
            }
        }

        draw_word_viewer(game, words, label, index, row, flash, video.draw_page);
        // The page just drawn becomes the one shown, and the old one is cleared for the next
        // frame.
        std::swap(video.draw_page, video.show_page);
        display::present_page(video, game.platform, video.show_page);
        display::clear_page(video, video.draw_page);
        input::end_tick(game.tick_clock, game.platform, game.keyboard);
    }
}

std::string tag_name(const game::Game& game, int tag) {
    using namespace data;
    // Starts as zeros, and a length of 0 gives an empty name.
    WordBuffer record(kTagNameRecordBytes / 2, 0);
    RecordTarget target;
    set_record_target(target, record, kTagNameRecordBytes);
    load_record(target, game.game_prefix + ".tmn", tag);
    // The length comes from the file; the clamp keeps the loop within the name's characters.
    const auto length = clamp(record[kTagNameLength], 0, kTagNameMax);
    std::string name;
    for (std::int64_t i = 0; i < length; ++i) {
        const auto c = record[static_cast<std::size_t>(kTagNameFirst + i)];
        // One character a word. Clamping keeps a value such as 256 from wrapping round to
        // character 0.
        name += static_cast<char>(clamp(c, 0, 255));
    }
    return name;
}

void draw_tag_display(game::Game& game, int page) {
    // The display's keys are read here: it is drawn once a frame, and only while it is shown.
    tag_display_keys(game);
    auto& video = game.display.video;
    auto& text = game.display.text;
    const auto& m = game.debug_views;
    display::stipple_rect(video, 0, 0, 208, 50, 240, page);
    for (int t = m.tag_first; t < m.tag_first + kTagsShown; ++t) {
        const int y = 10 * (t - m.tag_first);
        // No name is looked up for the two reserved tags.
        const std::string name = t <= 1 ? " Reserved Tag" : tag_name(game, t);
        // Bright when the tag is on, dark grey when it is off.
        const int colour = data::read_bit(game.tags, 0, t) != 0 ? 15 : 8;
        display::draw_outlined_text(video, text, data::number_text(std::int64_t{t}) + " " + name, 8,
                                    y, colour, page);
        if (t == m.tag_cursor) display::draw_outlined_text(video, text, "->", 0, y, 15, page);
    }
}

void draw_script_display(game::Game& game, int page) {
    auto& m = game.script;
    auto& d = game.display;
    auto& video = d.video;
    display::fill_rect(video, 0, 0, 320, 4, 0, page);
    // Scales a fill level to the screen's 320 pixels: a quarter used gives a bar of 80.
    const auto bar = [](std::int64_t used, int of) {
        return static_cast<int>(data::round_half_even(static_cast<double>(used) * 320 / of));
    };
    display::fill_rect(video, 0, 0, bar(m.buffer_top, kBufferLimit), 2, 9, page);
    // The row above the top script holds the first heap word not yet taken, as load_script leaves
    // it. With no script running script_top is -1, and this is row 0.
    const auto next_heap = m.slots[static_cast<std::size_t>(m.script_top + 1)].heap_start;
    display::fill_rect(video, 0, 2, bar(next_heap, kHeapLimit), 2, 12, page);
    display::draw_outlined_text(video, d.text, " #     ID    Rtval CmdKn CmdID State", 0, 192, 15,
                                page);
    int y = 184;
    // Shows at most the 24 topmost scripts, the oldest of them at the bottom: the 24th row lands
    // at y 184 - 23 * 8 = 0.
    for (int k = std::max(m.script_top - 23, 0); k <= m.script_top; ++k, y -= 8) {
        const auto& slot = m.slots[static_cast<std::size_t>(k)];
        // Same order as the heading, whose columns are six characters, or 48 pixels, wide.
        const std::int64_t columns[] = {k,         slot.script_id, slot.return_value,
                                        slot.kind, slot.value,     slot.state};
        for (int c = 0; c < 6; ++c) {
            display::draw_outlined_text(video, d.text, data::number_text(columns[c]), 48 * c, y, 15,
                                        page);
        }
    }
}

}  // namespace vellum::script
