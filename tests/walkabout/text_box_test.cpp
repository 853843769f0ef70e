// Text boxes: opening with "instead" chains and tag setting, growing line by line, choices, and
// every action of the closing in its order.

#include "walkabout/text_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/bits.h"
#include "data/debug_log.h"
#include "display/pages.h"
#include "game/walkabout_state.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "play/walkabout_loop.h"
#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"
#include "walkabout/map.h"

namespace vellum::walkabout {
namespace {

// Only the first line is filled and the rest keeps the builder's defaults, so a test switches on
// just the action it is about by setting that action's fields.
builder::TextBox box(std::string first_line) {
    builder::TextBox b;
    b.lines[0] = std::move(first_line);
    return b;
}

// A game of the given boxes, three heroes to change the party with and an item to give.
builder::GameSource box_game(std::vector<builder::TextBox> boxes) {
    // The order of the lists fixes the numbers tests use: a box's place in the vector is its box
    // number from 0, while box fields name heroes and items from 1, so the single potion is item 1
    // and Ren is hero 1.
    builder::GameSource source;
    source.maps[0] = builder::Map(10, 8, 100);
    source.general.start_x = 3;
    source.general.start_y = 3;
    source.text_boxes = std::move(boxes);
    source.heroes.resize(3);
    source.heroes[0].name = "Ren";
    source.heroes[1].name = "Mara";
    source.heroes[2].name = "Tobin";
    builder::Item potion;
    potion.name = "Potion";
    source.items = {potion};
    return source;
}

// Tests read and write the running game directly through this fixture, with `s` and `game` coming
// from the base. The phase is what they steer by: 8 when a box has just opened, 1 when it is fully
// grown, 0 when there is none.
struct Boxes : test::StartedGame {
    explicit Boxes(const builder::GameSource& source,
                   std::vector<platform::TimelineEvent> events = {})
        : StartedGame(source, std::move(events)) {}
    // Stored lines are padded with spaces to a fixed width, so the padding is stripped to let
    // tests compare with the bare text; an unused line comes back as "".
    std::string line(int k) const {
        std::string l = s.text_box.lines[static_cast<std::size_t>(k)];
        while (!l.empty() && l.back() == ' ') l.pop_back();
        return l;
    }
    bool tag(int t) const { return data::check_tag(game.tags, t, 0) != 0; }
    // Writes the bit straight away, with no sign handling: t must be the plain tag number. The
    // meaning of a negative number as "tag off" belongs to the box fields and not to this helper.
    void set_tag(int t, bool on = true) { data::set_bit(game.tags, 0, t, on ? 1 : 0); }
    // Outlined text stands one pixel right of and below where it is drawn.
    bool shows(const std::string& text, int x, int y, int colour) {
        auto& video = game.display.video;
        // Looks at the page being drawn to, so a test must call draw_text_box first and see the
        // result before any page flip.
        return test::shows_text(display::page_pixels(video, video.draw_page), text, x + 1, y + 1,
                                colour);
    }
    // Shows the box and closes it once every line is out.
    void show_and_close(int number) {
        // A failed ASSERT leaves only this helper, and the calling test carries on with its own
        // checks.
        ASSERT_TRUE(show_text_box(game, number));
        // Jumps to the fully grown phase without drawing any frame, since growing happens through
        // draw_text_box.
        s.text_box_phase = 1;
        close_text_box(game);
    }
};

TEST(OpeningBoxes, InsteadChainsAreFollowedUntilOneStands) {
    // Box 1 -> 2 -> 3 while tag 5 is on; 3 names itself; 4 -> 5 -> 4 goes round.
    std::vector<builder::TextBox> boxes(6);
    // Each box carries its own number as text, so the number and the shown line can be checked
    // against each other.
    for (int n = 0; n < 6; ++n)
        boxes[static_cast<std::size_t>(n)] = box("Box " + std::to_string(n));
    // Every link hangs on the same tag 5, so one switch turns all the chains on or off together.
    const auto instead = [&](int from, int to) {
        boxes[static_cast<std::size_t>(from)].instead_tag = 5;
        boxes[static_cast<std::size_t>(from)].instead_box = to;
    };
    instead(1, 2);
    instead(2, 3);
    instead(3, 3);
    instead(4, 5);
    instead(5, 4);
    // One game serves every case. That works because each case sets tag 5 afresh and opening a box
    // replaces the one before it.
    Boxes b(box_game(boxes));
    const struct {
        const char* what;
        bool tag_on;
        int shown;
        int expected;
    } cases[] = {
        {"tag off: the box itself", false, 1, 1},
        {"a chain to the box that names itself", true, 1, 3},
        {"a box naming itself", true, 3, 3},
        {"a chain that comes back stops at the box it comes back to", true, 4, 4},
        {"the same entered half way round", true, 5, 5},
    };
    for (const auto& c : cases) {
        b.set_tag(5, c.tag_on);
        ASSERT_TRUE(show_text_box(b.game, c.shown)) << c.what;
        EXPECT_EQ(b.s.text_box.number, c.expected) << c.what;
        EXPECT_EQ(b.line(0), "Box " + std::to_string(c.expected)) << c.what;
        // Following a chain costs no frames: whichever box ends up standing starts growing from
        // phase 8 like one opened directly.
        EXPECT_EQ(b.s.text_box_phase, 8) << c.what;
    }
}

TEST(OpeningBoxes, ABoxTheGameLacksReadsInvalidAndDoesNothingElse) {
    // Boxes 0 and 1 exist, so number 2 is the first one past the end.
    Boxes b(box_game({box("Zero"), box("One")}));
    const auto tags_before = b.game.tags;
    // A balance other than zero lets both a payment and a charge show up in the check after
    // closing.
    b.game.party.gold = 50;
    ASSERT_TRUE(show_text_box(b.game, 2));
    EXPECT_EQ(b.line(0), "Invalid textbox");
    // The remaining lines must be blank, so nothing of another box's text may show under the
    // message.
    for (int k = 1; k < kTextBoxLines; ++k) EXPECT_EQ(b.line(k), "") << k;
    b.s.text_box_phase = 1;
    close_text_box(b.game);
    EXPECT_EQ(b.game.tags, tags_before);
    EXPECT_EQ(b.game.party.gold, 50);
    EXPECT_EQ(b.s.text_box_phase, 0);
}

TEST(OpeningBoxes, TagsAreSetWhenTheBoxOpens) {
    auto one = box("One");
    one.settag_tag = -1;  // always
    // The sign picks the direction: 7 turns tag 7 on, -8 turns tag 8 off.
    one.settag_1 = 7;
    one.settag_2 = -8;
    auto edge = box("Edge");
    edge.settag_tag = -1;
    edge.settag_1 = 1;  // -1..1 name no tag
    edge.settag_2 = -1;
    Boxes b(box_game({box("Zero"), one, edge}));
    // Tag 8 has to be on beforehand, or turning it off could not be told from doing nothing.
    b.set_tag(8);
    show_text_box(b.game, 1);
    EXPECT_TRUE(b.tag(7));
    EXPECT_FALSE(b.tag(8));
    // The whole tag array is compared, so a stray write to any tag would be caught, not just one
    // to tag 1.
    const auto before = b.game.tags;
    show_text_box(b.game, 2);
    EXPECT_EQ(b.game.tags, before);
}

TEST(OpeningBoxes, CodesAreExpandedWhenTheBoxOpens) {
    Boxes b(box_game({box("Hi ${H0}, ${V3} coins, ${X5}")}));
    // The value must be in place before the box opens, as the text is expanded then and the stored
    // line already holds the result. A code that is not known, such as ${X5}, stays in the text as
    // written.
    b.game.globals.values[3] = 42;
    show_text_box(b.game, 0);
    EXPECT_EQ(b.line(0), "Hi Ren, 42 coins, ${X5}");
}

TEST(ClosingBoxes, TheBoxGrowsALineAFrameAndTheUseKeyWaitsForIt) {
    auto tall = box("Line 0");
    for (int k = 1; k < 8; ++k)
        tall.lines[static_cast<std::size_t>(k)] = "Line " + std::to_string(k);
    // Use pressed on every tick from the start.
    std::vector<platform::TimelineEvent> events;
    // Press and release alternate: down at 0, 110, 220 and up at 55, 165, 275. Each press is
    // therefore a new one and not a key held down, so a press that is ignored is followed by
    // another that can count.
    for (int t = 0; t < 40; ++t) {
        events.push_back({t * 55 * 2, platform::TimelineAction::Down, 57});
        events.push_back({t * 55 * 2 + 55, platform::TimelineAction::Up, 57});
    }
    Boxes b(box_game({tall}), events);
    auto& video = b.game.display.video;
    show_text_box(b.game, 0);
    for (int frame = 1; frame <= 8; ++frame) {
        // Without a clean page, text left by an earlier frame could pass for text drawn in this
        // one.
        display::clear_page(video, video.draw_page);
        draw_text_box(b.game);
        const int shown = frame;
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(b.shows("Line " + std::to_string(k), 7, k * 10 + 8, 15), k < shown)
                << "frame " << frame << " line " << k;
        }
    }
    // Eight draws take the phase from 8 down to 1 and no further: drawing alone does not close the
    // box, which would need 0.
    EXPECT_EQ(b.s.text_box_phase, 1);

    // Through the ticks: the key is ignored while the box grows, and closes it once grown.
    show_text_box(b.game, 0);
    int ticks = 0;
    // The limit of 30 ends the loop if the box never closes, and the phase check after it then
    // fails instead of the test hanging.
    while (b.s.text_box_phase > 0 && ticks < 30) {
        play::walkabout_tick(b.game);
        ++ticks;
    }
    EXPECT_EQ(b.s.text_box_phase, 0);
    EXPECT_GE(ticks, 8) << "seven frames to grow, then a new press";
}

TEST(ClosingBoxes, ChoicesSetTheirTagsAndOneOrMinusOneChangeNothing) {
    // In {9, 1, 0} the cursor is on "No", whose own tag is 0, so the 9 that belongs to "Yes" must
    // not be applied.
    const struct {
        int tag;
        int cursor;
        int changed;  // the tag expected on (> 0), off (< 0), or nothing
    } cases[] = {{9, 0, 9}, {-9, 0, -9}, {9, 1, 0}, {1, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases) {
        auto choose = box("Well?");
        choose.has_choices = true;
        choose.choices = {"Yes", "No"};
        choose.choice_tags = {c.tag, 0};
        Boxes b(box_game({choose}));
        // Tag 9 starts on for the negative cases, so that -9 has something to turn off. For -1 it
        // must survive, which is why the snapshot below is taken after this line.
        if (c.tag < 0) b.set_tag(9);
        const auto before = b.game.tags;
        show_text_box(b.game, 0);
        // The cursor belongs to the open box, so it is set after showing and before closing, when
        // the choice takes effect.
        b.s.text_box.cursor = c.cursor;
        b.s.text_box_phase = 1;
        close_text_box(b.game);
        if (c.changed > 0) {
            EXPECT_TRUE(b.tag(9)) << c.tag;
        } else if (c.changed < 0) {
            EXPECT_FALSE(b.tag(9)) << c.tag;
        } else {
            EXPECT_EQ(b.game.tags, before) << c.tag << " cursor " << c.cursor;
        }
    }
}

TEST(ClosingBoxes, MoneyIsClampedAndItemsComeAndGo) {
    // Both ends are covered. 300 - 500 would be -200 and stops at 0; 1999999990 + 30000 would be
    // 2000029990 and stops at 2000000000.
    const struct {
        int gold;
        int money;
        int expected;
    } cases[] = {{300, -500, 0}, {300, 200, 500}, {1999999990, 30000, 2000000000}};
    for (const auto& c : cases) {
        auto pay = box("Pay");
        pay.money_tag = -1;
        pay.money = c.money;
        Boxes b(box_game({pay}));
        b.game.party.gold = c.gold;
        b.show_and_close(0);
        EXPECT_EQ(b.game.party.gold, c.expected) << c.gold << " + " << c.money;
    }

    // The sign of the item field decides: 1 gives one of item 1, -1 takes one away.
    auto give = box("Give");
    give.item_tag = -1;
    give.item = 1;
    auto take = box("Take");
    take.item_tag = -1;
    take.item = -1;
    auto not_now = box("Not now");
    not_now.item_tag = 30;  // off
    not_now.item = 1;
    Boxes b(box_game({give, take, not_now}));
    b.show_and_close(0);
    b.show_and_close(0);
    // An inventory entry holds the count times 256 plus the item number. Two potions share one
    // slot as 2 * 256 + 1 = 513, and taking one leaves 257.
    EXPECT_EQ(inventory::entry(b.game.inventory, 0), 2 * 256 + 1);
    b.show_and_close(1);
    EXPECT_EQ(inventory::entry(b.game.inventory, 0), 256 + 1);
    // The tag condition is not met, so closing this box leaves the count alone.
    b.show_and_close(2);
    EXPECT_EQ(inventory::entry(b.game.inventory, 0), 256 + 1);
}

TEST(ClosingBoxes, NextBoxesChainAndZeroIsABoxToo) {
    auto first = box("First");
    first.next_tag = -1;
    // 0 is a real box number here, so whether a next box follows is decided by next_tag and not by
    // next_box being other than 0.
    first.next_box = 0;
    Boxes b(box_game({box("Box zero"), first}));
    show_text_box(b.game, 1);
    b.s.text_box_phase = 1;
    close_text_box(b.game);
    // The next box opens inside the same close call, so the phase goes straight to 8 and does not
    // rest at 0.
    EXPECT_EQ(b.s.text_box_phase, 8);
    EXPECT_EQ(b.s.text_box.number, 0);
    EXPECT_EQ(b.line(0), "Box zero");
}

TEST(ClosingBoxes, AScriptStandingInForTheNextBoxLeavesNoBox) {
    auto first = box("First");
    first.next_tag = -1;
    first.next_box = 1;
    auto second = box("Second");
    second.instead_tag = -1;
    // A negative number in place of a box names a script: -4 starts script 4.
    second.instead_box = -4;
    auto source = box_game({first, second});
    source.script_sources.push_back({"story.vsa", "script 4 { wait(1) }"});
    Boxes b(source);
    b.show_and_close(0);
    EXPECT_EQ(b.s.text_box_phase, 0);
    EXPECT_EQ(b.s.talking_npc, -1);
    // The top index is 0 when exactly one script is on the stack, and that script sits in slot 0.
    ASSERT_EQ(b.game.script.script_top, 0);
    EXPECT_EQ(b.game.script.slots[0].script_id, 4);
}

TEST(ClosingBoxes, ThePartyChanges) {
    // Heroes are stored as definition + 1: Ren 1, Mara 2, Tobin 3.
    const struct {
        // The actions run in the order add, swap, lock. In the last case 2 first puts Mara in slot
        // 1, then -2 sends her on to slot 40. In the second, the lock of -2 finds her only because
        // she has already joined.
        const char* what;
        int add, swap, lock;
        std::array<int, 6> slots;  // hero ids in slots 0..3, 39, 40 afterwards
        bool mara_locked;
    } cases[] = {
        {"Mara joins", 2, 0, 0, {1, 2, 0, 0, 0, 0}, false},
        {"Mara joins and is locked", 2, 0, -2, {1, 2, 0, 0, 0, 0}, true},
        {"the last hero never leaves", -1, 0, 0, {1, 0, 0, 0, 0, 0}, false},
        {"Mara joins and moves to the reserve's end", 2, -2, 0, {1, 0, 0, 0, 0, 2}, false},
    };
    for (const auto& c : cases) {
        auto change = box("Change");
        change.hero_tag = -1;
        change.hero_add = c.add;
        change.hero_swap = c.swap;
        change.hero_lock = c.lock;
        Boxes b(box_game({change}));
        b.show_and_close(0);
        const auto& ids = b.game.party.hero_ids;
        const std::array<int, 6> got = {ids[0], ids[1], ids[2], ids[3], ids[39], ids[40]};
        EXPECT_EQ(got, c.slots) << c.what;
        // Locks are kept per slot and not per hero, so the flag is read where Mara ended up: slot
        // 1 if she is there, otherwise slot 40.
        const int mara = c.slots[1] == 2 ? 1 : 40;
        EXPECT_EQ(data::read_bit(b.game.party.order_flags, 0, mara) != 0, c.mara_locked) << c.what;
    }

    // Leaving and coming back: Ren leaves a party of two, Mara moves up to lead; Tobin, in the
    // reserve, swaps into the first free active slot.
    auto leave = box("Leave");
    leave.hero_tag = -1;
    leave.hero_add = -1;
    auto swap_in = box("In");
    swap_in.hero_tag = -1;
    swap_in.hero_swap = 3;
    // The party starts as Ren in slot 0, Mara in 1 and Tobin in 20. Closing the first box empties
    // slot 0, which makes it the first free active slot for Tobin when the second one closes.
    Boxes b(box_game({leave, swap_in}));
    party::add_hero(b.game, 2, 1);
    party::add_hero(b.game, 3, 20);
    b.show_and_close(0);
    EXPECT_EQ(b.game.party.hero_ids[0], 0);
    EXPECT_EQ(b.game.party.hero_ids[1], 2) << "Mara is still active, so nobody is moved";
    b.show_and_close(1);
    EXPECT_EQ(b.game.party.hero_ids[0], 3);
    EXPECT_EQ(b.game.party.hero_ids[20], 0);
    EXPECT_EQ(b.game.party.hero_names[0], "Tobin") << "everything per slot moves along";
}

TEST(ClosingBoxes, AFreeRestoreHealsTheActiveParty) {
    for (const bool living_only : {false, true}) {
        auto rest = box("Rest");
        rest.shop_tag = -1;
        // With its tag condition met, a shop number of 0 means a free restore; positive numbers
        // mean shops and negative ones inns.
        rest.shop = 0;
        Boxes b(box_game({rest}));
        party::add_hero(b.game, 2, 1);
        // Slots 0 to 3 are active, so slot 4 is the first of the reserve and tests the boundary
        // exactly.
        party::add_hero(b.game, 3, 4);
        data::set_bit(b.game.general_data, data::kGenOptionBits, data::kOptionRestoreLivingOnly,
                      living_only ? 1 : 0);
        auto& stats = b.game.party.hero_stats;
        stats[0][party::kCurrent][party::kStatHp] = 3;
        stats[0][party::kCurrent][party::kStatMp] = 0;
        // Mara is at 0 HP, the one hero the option makes a difference to: she is revived when it
        // is off and left at 0 when it is on.
        stats[1][party::kCurrent][party::kStatHp] = 0;
        stats[4][party::kCurrent][party::kStatHp] = 1;
        b.show_and_close(0);
        EXPECT_EQ(stats[0][party::kCurrent][party::kStatHp],
                  stats[0][party::kMaximum][party::kStatHp]);
        EXPECT_EQ(stats[0][party::kCurrent][party::kStatMp],
                  stats[0][party::kMaximum][party::kStatMp]);
        EXPECT_EQ(stats[1][party::kCurrent][party::kStatHp] > 0, !living_only);
        EXPECT_EQ(stats[4][party::kCurrent][party::kStatHp], 1) << "the reserve stays as it is";
    }
}

// What a box asks of the battles, shops, inns and doors still to come is one line in the log
// each, and the rest of the box's actions still happen.
TEST(ClosingBoxes, ShopsAndInnsThePlayerLacksAreOneLogLineEach) {
    // The shop field counts from 1 and the log from 0, so 3 is reported as shop 2. A negative
    // field is an inn with its price, so -40 is reported as 40.
    const struct {
        void (*set)(builder::TextBox& b);
        std::string line;
    } cases[] = {
        {[](builder::TextBox& b) { b.shop_tag = -1, b.shop = 3; },
         "Text box 0 asks for shop 2, which is not part of this player yet\n"},
        {[](builder::TextBox& b) { b.shop_tag = -1, b.shop = -40; },
         "Text box 0 asks for an inn at 40, which is not part of this player yet\n"},
    };
    for (const auto& c : cases) {
        auto asks = box("Asks");
        c.set(asks);
        asks.money_tag = -1;
        asks.money = 10;
        Boxes b(box_game({asks}));
        // The log's name is relative, so the working directory is moved to the test's own folder
        // before closing; the file is then read from there.
        test::ScopedCwd cwd(b.dir.path());
        b.show_and_close(0);
        // The whole file is compared, so a second line or a repeated message would fail as well.
        EXPECT_EQ(test::read_file(b.dir.path() / data::kDebugLogName), c.line);
        EXPECT_EQ(b.game.party.gold, 10) << c.line;
    }
}

TEST(ClosingBoxes, TheClosingKeyPressDoesNotActAgain) {
    Boxes b(box_game({box("Bye")}));
    b.show_and_close(0);
    // Closing must clear the controls, or the press that closed the box could be read again by
    // whatever handles input next.
    for (int c = 0; c < 8; ++c) EXPECT_EQ(b.game.controls[static_cast<std::size_t>(c)], 0) << c;
    EXPECT_EQ(b.s.talking_npc, -1);
}

TEST(DrawingBoxes, TheChoiceUnderTheCursorIsHighlighted) {
    auto choose = box("Well?");
    choose.has_choices = true;
    choose.choices = {"Yes", "Never"};
    Boxes b(box_game({choose}));
    auto& video = b.game.display.video;
    show_text_box(b.game, 0);
    // Skips the growing, so one draw is enough to bring out the choices.
    b.s.text_box_phase = 1;
    for (const int cursor : {0, 1}) {
        b.s.text_box.cursor = cursor;
        display::clear_page(video, video.draw_page);
        draw_text_box(b.game);
        // Centred on x 160 under the box, 10 pixels apart from y 102.
        EXPECT_TRUE(b.shows("Yes", 148, 102, cursor == 0 ? 14 : 7)) << cursor;
        // Five characters of 8 pixels are 40 wide, so centring on 160 starts the text at 160 - 20
        // = 140. In the same way "Yes" is 24 wide and starts at 148.
        EXPECT_TRUE(b.shows("Never", 140, 112, cursor == 1 ? 14 : 7)) << cursor;
    }
}

// A box that stays as it is is laid on from what it drew before; whatever changes in it shows
// in the very next frame.
TEST(DrawingBoxes, ABoxThatStaysTheSameLooksTheSameAndAChangeShowsAtOnce) {
    auto choose = box("Well?");
    choose.lines[1] = "Take your time.";
    choose.has_choices = true;
    choose.choices = {"Yes", "Never"};
    Boxes b(box_game({choose}));
    auto& video = b.game.display.video;
    // Fills the page with a fixed pattern before each draw, so that leftovers of the previous
    // frame cannot make two frames agree. The page is returned as a copy, which keeps `first`
    // unchanged while later frames overwrite the original.
    const auto frame = [&] {
        auto& page = video.pages[static_cast<std::size_t>(video.draw_page)];
        for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 7);
        draw_text_box(b.game);
        return page;
    };
    show_text_box(b.game, 0);
    b.s.text_box_phase = 1;
    const auto first = frame();
    for (int again = 0; again < 3; ++again) EXPECT_EQ(frame(), first) << again;

    b.s.text_box.cursor = 1;
    frame();
    EXPECT_TRUE(b.shows("Never", 140, 112, 14));
    EXPECT_TRUE(b.shows("Yes", 148, 102, 7));
    // The text is changed in the open box without showing it again, so the drawing has to notice
    // the change by itself.
    b.s.text_box.lines[1] = "Hurry up.";
    frame();
    // The second draw checks that the new text also lasts into a frame in which nothing has
    // changed.
    frame();
    EXPECT_TRUE(b.shows("Hurry up.", 7, 18, 15));
}

}  // namespace
}  // namespace vellum::walkabout

namespace vellum::walkabout {
namespace {

// The demo's box whose first line holds the text; -1 when none does.
int demo_box(game::Game& game, const std::string& start) {
    // The stored value is the highest number in use and not a count, so the loop includes it.
    for (int b = 0; b <= game.general_data[data::kGenHighestTextBox]; ++b) {
        const auto tags = game.tags;  // a box may set tags as it opens
        show_text_box(game, b);
        // Restoring after each box keeps the tags set by one from sending a later one down an
        // "instead" chain, and leaves the caller's tags as they were.
        game.tags = tags;
        // The number must match as well as the text: if an "instead" led from b to another box,
        // the text found would belong to that one and b would be the wrong answer.
        if (game.walkabout.text_box.number == b &&
            game.walkabout.text_box.lines[0].find(start) != std::string::npos) {
            return b;
        }
    }
    return -1;
}

// Whatever the heroes hold, an apple is shared only from the bag, and petting has its answer.
TEST(DemoBoxes, TheCatAnswersEachChoiceAndEatsOnlyAnAppleInTheBag) {
    const struct {
        int choice;
        bool apple;
        const char* answer;
        bool apple_after;
    } cases[] = {
        {0, false, "The cat arches", false},
        {0, true, "The cat arches", true},
        {1, false, "You have no apple", false},
        {1, true, "Purrrr", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.choice) + (c.apple ? " with an apple" : " without"));
        const auto loaded = test::load_game(VELLUM_DEMO_RPG);
        auto& game = loaded->game;
        test::start_new_game(game);
        // The table linking items to tags is loaded before the bag is filled and the item tags are
        // updated from it.
        inventory::load_item_tag_table(game);
        if (c.apple) {
            ASSERT_TRUE(inventory::add_item(game, 1));
        }
        // Runs after the apple is added, since the box goes by tags and would otherwise not know
        // what the bag holds.
        inventory::update_item_tags(game);
        const int cat = demo_box(game, "The cat looks");
        ASSERT_GE(cat, 0);
        // The search leaves whichever box it showed last open, so the cat's box is opened afresh
        // with the tags as they now stand.
        show_text_box(game, cat);
        game.walkabout.text_box.cursor = c.choice;
        // Closing applies the choice and opens the answer as the next box, so the text is already
        // there to check.
        close_text_box(game);
        EXPECT_TRUE(game.walkabout.text_box.lines[0].starts_with(c.answer))
            << game.walkabout.text_box.lines[0];
        // The answer box has actions of its own at closing, so it is closed too before the bag is
        // looked at.
        close_text_box(game);
        // Removing serves as the probe: it succeeds only if an apple is still there. After
        // "Purrrr" it must fail, and after petting with an apple in the bag it must succeed.
        EXPECT_EQ(inventory::remove_item(game, 1), c.apple_after);
    }
}

TEST(DemoBoxes, MaraKnowsWhenTheLanternIsLit) {
    const auto loaded = test::load_game(VELLUM_DEMO_RPG);
    auto& game = loaded->game;
    test::start_new_game(game);
    // The search has to come before the tag is set: it looks for the line shown while the lantern
    // is missing, and that line gives way to another once the tag is on.
    const int mara = demo_box(game, "Hunting for the lantern too?");
    ASSERT_GE(mara, 0);
    constexpr int kLanternReturned = 12;  // demo/tags.txt
    data::set_bit(game.tags, 0, kLanternReturned, 1);
    show_text_box(game, mara);
    EXPECT_NE(game.walkabout.text_box.lines[0].find("You found the lantern"), std::string::npos)
        << game.walkabout.text_box.lines[0];
}

}  // namespace
}  // namespace vellum::walkabout
