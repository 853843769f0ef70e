// The author's debug views: the number editor, the word viewer's own loop driven by keys, and
// the tag display with its cursor and names.

#include "script/debug_views.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/bits.h"
#include "display/pages.h"
#include "display/text.h"
#include "game/game.h"
#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "support/quiet_platform.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace vellum::script {
namespace {

using platform::TimelineAction;

// These are the keyboard's scan codes, used both as indexes into key_state and as the keys of
// timeline taps.
constexpr int kUp = 72;
constexpr int kDown = 80;
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kCtrl = 29;
constexpr int kLeftShift = 42;
constexpr int kRightShift = 54;
constexpr int kInsert = 82;
constexpr int kDelete = 83;
constexpr int kKeyC = 46;
constexpr int kKeyV = 47;
constexpr int kBackspace = 14;
constexpr int kMinus = 12;
constexpr int kEquals = 13;
constexpr int kPadMinus = 74;
constexpr int kPadPlus = 78;
// The digit keys by the digit they type.
constexpr int digit_key(int d) {
    // The digit row runs 1 to 9 and then 0, so 1 has code 2, 9 has code 10 and 0 follows with 11.
    return d == 0 ? 11 : d + 1;
}

// Clearing first means a call describes the whole keyboard: keys of an earlier call are up again,
// and an empty list releases everything.
void press(game::Game& game, std::vector<int> codes) {
    game.keyboard.key_state.fill(0);
    for (const int code : codes) game.keyboard.key_state[static_cast<std::size_t>(code)] = 2;
}

TEST(NumberEditor, StepsTypingSignAndClipboard) {
    struct Case {
        const char* what;
        // Both limits are inclusive. A value outside them is brought back even when no key is
        // down, so 500 with a limit of 104 gives 104.
        int value, lowest, highest;
        std::vector<int> keys;
        // A paste limits the value but not the clipboard: pasting 500 under a limit of 104 yields
        // 104 and the clipboard stays 500.
        int clipboard_before;
        int expected;
        int clipboard_after;
    };
    // Typing works on the size of the number and puts the sign back: -12 and 5 give -125, and
    // -9999 and 9 stop at -32767, not -32768. The range applies afterwards, so 12 and 3 make 123
    // and then 104. All four sign keys flip, plus included, and do nothing when the range has no
    // negatives. Shift+Delete copies without clearing the value.
    const std::vector<Case> cases = {
        {"no key", 17, 0, 104, {}, 0, 17, 0},
        {"up", 5, 0, 104, {kRight}, 0, 6, 0},
        {"up wraps to the lowest", 104, 0, 104, {kRight}, 0, 0, 0},
        {"down wraps to the highest", -32768, -32768, 32767, {kLeft}, 0, 32767, 0},
        {"a step wins over typing", 3, 0, 104, {kRight, digit_key(5)}, 0, 4, 0},
        {"digit appended", 12, 0, 104, {digit_key(3)}, 0, 104, 0},
        {"digit appended within range", 12, -32768, 32767, {digit_key(3)}, 0, 123, 0},
        {"zero key", 7, 0, 104, {digit_key(0)}, 0, 70, 0},
        {"digit onto 0", 0, 0, 104, {digit_key(9)}, 0, 9, 0},
        {"digit onto a negative", -12, -32768, 32767, {digit_key(5)}, 0, -125, 0},
        {"typed past 32767", 9999, -32768, 32767, {digit_key(9)}, 0, 32767, 0},
        {"typed past 32767, negative", -9999, -32768, 32767, {digit_key(9)}, 0, -32767, 0},
        {"backspace", 123, 0, 200, {kBackspace}, 0, 12, 0},
        {"backspace the last digit", -5, -100, 100, {kBackspace}, 0, 0, 0},
        {"minus flips the sign", 42, -100, 100, {kMinus}, 0, -42, 0},
        {"equals flips the sign", -42, -100, 100, {kEquals}, 0, 42, 0},
        {"keypad minus flips", 42, -100, 100, {kPadMinus}, 0, -42, 0},
        {"keypad plus flips", 42, -100, 100, {kPadPlus}, 0, -42, 0},
        {"no sign without negatives", 42, 0, 100, {kMinus}, 0, 42, 0},
        {"-32768 stands untouched", -32768, -32768, 32767, {}, 0, -32768, 0},
        {"out of range is limited", 500, 0, 104, {}, 0, 104, 0},
        {"copy with Ctrl+Insert", 77, 0, 104, {kCtrl, kInsert}, 3, 77, 77},
        {"copy with Ctrl+C", 77, 0, 104, {kCtrl, kKeyC}, 3, 77, 77},
        {"copy with Shift+Delete", 77, 0, 104, {kLeftShift, kDelete}, 3, 77, 77},
        {"copy with right Shift+Delete", 77, 0, 104, {kRightShift, kDelete}, 3, 77, 77},
        {"paste with Shift+Insert", 77, 0, 104, {kRightShift, kInsert}, 9, 9, 9},
        {"paste with Ctrl+V", 77, 0, 104, {kCtrl, kKeyV}, 9, 9, 9},
        {"paste is limited", 77, 0, 104, {kCtrl, kKeyV}, 500, 104, 500},
        {"Insert alone does nothing", 77, 0, 104, {kInsert}, 9, 77, 9},
        {"Delete alone does nothing", 77, 0, 104, {kDelete}, 9, 77, 9},
    };
    for (const auto& c : cases) {
        // A fresh platform and game for each case keep the clipboard and the keys of one case out
        // of the next.
        test::QuietPlatform platform;
        game::Game game{platform};
        game.debug_views.clipboard = c.clipboard_before;
        press(game, c.keys);
        // The last two arguments are the keys that step down and up, in that order.
        EXPECT_EQ(edit_number(game, c.value, c.lowest, c.highest, kLeft, kRight), c.expected)
            << c.what;
        EXPECT_EQ(game.debug_views.clipboard, c.clipboard_after) << c.what;
    }
}

// A loaded game whose keys follow the timeline: one tap every 200 ms, the viewer's ticks being
// 55 ms, so every tap is its own new press.
struct Viewer {
    // Members are built in this order: the directory must exist before the game is written into
    // it, and the reference needs the loaded game. Destruction runs backwards, so the game goes
    // before its directory.
    test::TempDir dir;
    std::unique_ptr<test::LoadedGame> loaded;
    game::Game& game;

    explicit Viewer(const std::vector<int>& taps)
        : loaded(test::load_game(test::write_test_game(builder::GameSource{}, dir.path()),
                                 timeline(taps))),
          game(loaded->game) {}

    // Taps fall at 100, 300, 500 ms and so on. It is static because the constructor calls it
    // before the members are built.
    static std::vector<platform::TimelineEvent> timeline(const std::vector<int>& taps) {
        std::vector<platform::TimelineEvent> events;
        std::int64_t t = 100;
        for (const int key : taps) {
            events.push_back({t, TimelineAction::Tap, key});
            t += 200;
        }
        // The viewer runs its own loop and returns on Esc, so each timeline has to end with this
        // tap; after eight keys it falls at 1700 ms.
        events.push_back({t, TimelineAction::Tap, 1});  // Esc
        return events;
    }

    // This reads the page on display, which after the viewer has returned still holds its last
    // frame.
    std::span<const std::uint8_t> shown() {
        auto& video = game.display.video;
        return display::page_pixels(video, video.show_page);
    }
    bool shows(const std::string& line, int y, int colour) {
        return test::shows_text(shown(), line, display::center_text_x(line, 160), y, colour);
    }
};

TEST(WordViewer, EditsIndexValueAndBitsUntilEsc) {
    constexpr int kKeyF = 33;
    // Index 1, the value row: "2" becomes "23"; the bits row: F flips bit 15, 1 flips bit 1.
    Viewer v({kRight, kDown, digit_key(3), kDown, kKeyF, digit_key(1), kDown, kUp});
    // The first tap is due at 100 ms. If loading had already used that time, the tap could pass
    // before the viewer looks for keys.
    ASSERT_LT(v.loaded->platform.now_ms(), 100);
    std::vector<std::int32_t> words(105, 0);
    words[1] = 2;
    // The 9 sits in the last word and must still be there afterwards, as the edits belong to word
    // 1.
    words[104] = 9;
    word_viewer(v.game, words, "gen", 104);

    // 23 is binary 10111. Clearing bit 1 leaves 21, and setting bit 15, the sign bit, takes off
    // 32768, giving -32747.
    EXPECT_EQ(words[1], 23 - 2 - 32768);
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(words[2], 0);
    EXPECT_EQ(words[104], 9);
    // The last frame: the value row current and flashing, the others in colour 7.
    EXPECT_TRUE(v.shows("gen(1)", 80, 7));
    EXPECT_TRUE(v.shows("value =-32747", 90, 14) || v.shows("value =-32747", 90, 15));
    // The bits are written lowest first: 21 = 1 + 4 + 16 puts ones at places 0, 2 and 4, and the
    // last character is bit 15.
    EXPECT_TRUE(v.shows("1010100000000001", 100, 7));
    EXPECT_TRUE(test::shows_text(v.shown(), "DEBUG MODE", 121, 51, 15));
    EXPECT_TRUE(test::shows_text(v.shown(), "0123456789ABCDEF", 96, 110, 6));
    // The box of style 1: interior 18, frame 28.
    EXPECT_EQ(display::get_pixel(v.game.display.video, 91, 71, v.game.display.video.show_page), 18);
    EXPECT_EQ(display::get_pixel(v.game.display.video, 90, 70, v.game.display.video.show_page), 28);
    // Only the viewer is on the page: the corner outside the box stays clear.
    EXPECT_EQ(display::get_pixel(v.game.display.video, 5, 5, v.game.display.video.show_page), 0);
}

TEST(WordViewer, IndexWrapsWithinTheHighestTheWordsAllow) {
    // Left from index 0 wraps to the highest; a highest beyond the words is the last word.
    Viewer v({kLeft, kDown, digit_key(4)});
    ASSERT_LT(v.loaded->platform.now_ms(), 100);
    std::vector<std::int32_t> words(21, 0);
    // The caller's 90 is cut to 20, the last of 21 words. Taken as given, it would let Left reach
    // far past the end of the vector.
    word_viewer(v.game, words, "gmap", 90);
    EXPECT_EQ(words[20], 4);
    EXPECT_TRUE(v.shows("gmap(20)", 80, 7));
}

struct Tags : test::StartedGame {
    static constexpr int kPage = 1;
    explicit Tags(const builder::GameSource& source = named()) : StartedGame(source) {
        display::clear_page(game.display.video, kPage);
    }
    // Tags such as 4 and 5 have no name here, so the tests also cover rows that show just a
    // number.
    static builder::GameSource named() {
        builder::GameSource g;
        g.tag_names[2] = "Door open";
        g.tag_names[3] = "Met the king";
        g.tag_names[7] = "Bridge";
        return g;
    }
    std::span<const std::uint8_t> pixels() {
        return display::page_pixels(game.display.video, kPage);
    }
    // Outlined text: its body one pixel right of and below its place.
    bool shows(const std::string& text, int x, int y, int colour) {
        return test::shows_text(pixels(), text, x + 1, y + 1, colour);
    }
    // One call is one frame: draw_tag_display both acts on the keys and draws. The page is cleared
    // before it, or an arrow or name from the previous frame could satisfy a check.
    void frame(std::vector<int> keys) {
        press(game, std::move(keys));
        display::clear_page(game.display.video, kPage);
        draw_tag_display(game, kPage);
    }
    bool tag(int t) { return data::read_bit(game.tags, 0, t) != 0; }
};

TEST(TagDisplay, DrawsFiveTagsWithNamesStateAndCursor) {
    Tags d;
    data::set_bit(d.game.tags, 0, 2, 1);
    d.game.debug_views.tag_cursor = 3;
    d.frame({});
    // Rows are 10 pixels apart, and colour 15 marks a tag that is on, 8 one that is off. Tags 0
    // and 1 show a fixed text in place of a name.
    EXPECT_TRUE(d.shows(" 0  Reserved Tag", 8, 0, 8));
    EXPECT_TRUE(d.shows(" 1  Reserved Tag", 8, 10, 8));
    EXPECT_TRUE(d.shows(" 2 Door open", 8, 20, 15));
    EXPECT_TRUE(d.shows(" 3 Met the king", 8, 30, 8));
    EXPECT_TRUE(d.shows(" 4 ", 8, 40, 8));
    EXPECT_TRUE(d.shows("->", 0, 30, 15));
    EXPECT_FALSE(d.shows("->", 0, 20, 15));
    // The see-through panel, 208 x 50: a checkerboard of colour 240, nothing beyond it.
    const auto& video = d.game.display.video;
    // A pixel is drawn where x + y is even: 207 + 49 = 256 is, 206 + 49 = 255 is not. The panel's
    // last column is 207 and its last row 49.
    EXPECT_EQ(display::get_pixel(video, 207, 49, Tags::kPage), 240);
    EXPECT_EQ(display::get_pixel(video, 206, 49, Tags::kPage), 0);
    EXPECT_EQ(display::get_pixel(video, 206, 48, Tags::kPage), 240);
    EXPECT_EQ(display::get_pixel(video, 208, 49, Tags::kPage), 0);
    EXPECT_EQ(display::get_pixel(video, 207, 50, Tags::kPage), 0);
}

TEST(TagDisplay, CursorMovesAndTheListFollows) {
    Tags d;
    auto& m = d.game.debug_views;
    d.frame({kPadMinus});
    EXPECT_EQ(m.tag_cursor, 0);  // not below 0
    // Keypad plus and the equals key take turns, and both move the cursor one tag down.
    for (int i = 0; i < 7; ++i) d.frame({i % 2 == 0 ? kPadPlus : kEquals});
    EXPECT_EQ(m.tag_cursor, 7);
    // Five tags are visible, so with the cursor at 7 the list has to start at 7 - 4 = 3, which
    // puts tag 7 on the bottom row at y 40.
    EXPECT_EQ(m.tag_first, 3);
    EXPECT_TRUE(d.shows(" 7 Bridge", 8, 40, 8));
    EXPECT_TRUE(d.shows("->", 0, 40, 15));
    for (int i = 0; i < 5; ++i) d.frame({kMinus});
    EXPECT_EQ(m.tag_cursor, 2);
    // Going up, the list moves only when the cursor would leave it at the top, so the arrow is now
    // on the first row.
    EXPECT_EQ(m.tag_first, 2);
    EXPECT_TRUE(d.shows("->", 0, 0, 15));

    // 1999 is the last tag: the cursor stops there instead of wrapping, and the list starts at
    // 1995.
    m.tag_cursor = 1999;
    d.frame({kPadPlus});
    EXPECT_EQ(m.tag_cursor, 1999);
    EXPECT_EQ(m.tag_first, 1995);
    EXPECT_TRUE(d.shows(" 1999 ", 8, 40, 8));
}

TEST(TagDisplay, CtrlTurnsTheCursorTagOnAndOff) {
    Tags d;
    auto& m = d.game.debug_views;
    m.tag_cursor = 7;
    // With Ctrl down the same keys write the tag, plus for on and minus for off, and the cursor
    // stays where it is.
    d.frame({kCtrl, kPadPlus});
    EXPECT_TRUE(d.tag(7));
    EXPECT_EQ(m.tag_cursor, 7);
    EXPECT_TRUE(d.shows(" 7 Bridge", 8, 40, 15));
    d.frame({kCtrl, kMinus});
    EXPECT_FALSE(d.tag(7));
    EXPECT_EQ(m.tag_cursor, 7);
    // The reserved tags are never written.
    m.tag_cursor = 1;
    d.frame({kCtrl, kEquals});
    EXPECT_FALSE(d.tag(1));
}

TEST(TagDisplay, NamesSurviveAnyBytes) {
    Tags d;
    const std::string tmn = d.game.game_prefix + ".tmn";
    EXPECT_EQ(tag_name(d.game, 3), "Met the king");
    EXPECT_EQ(tag_name(d.game, 5), "");
    EXPECT_EQ(tag_name(d.game, 2000), "");  // past the file's end

    // Record 1: a length far beyond 20 and codes outside 0..255; record 2 cut short.
    std::string bytes(42, '\0');
    bytes += std::string("\xFF\x7F", 2);
    // Read low byte first, the codes alternate between -12 and 321. They are limited to 0 and 255,
    // and the length 32767 is limited to 20.
    for (int i = 0; i < 20; ++i) bytes += i % 2 == 0 ? std::string("\xF4\xFF", 2) : "A\x01";
    bytes += std::string("\x05\x00", 2) + "B";
    test::write_file(tmn, bytes);
    std::string limited;
    for (int i = 0; i < 20; ++i) limited += i % 2 == 0 ? '\0' : '\xFF';
    EXPECT_EQ(tag_name(d.game, 1), limited);
    // The length says 5 but a single byte follows; what the file lacks reads as zero, and the name
    // keeps its 5 characters.
    EXPECT_EQ(tag_name(d.game, 2), std::string("B\0\0\0\0", 5));

    // Names follow the file as it is at each call: with it gone the name is empty, and the list
    // still draws the tag's number.
    std::filesystem::remove(tmn);
    EXPECT_EQ(tag_name(d.game, 3), "");
    d.game.debug_views.tag_cursor = 3;
    d.frame({});
    EXPECT_TRUE(d.shows(" 3 ", 8, 30, 8));
}

}  // namespace
}  // namespace vellum::script
