/*
 * Checks a platform without a screen or keyboard that plays a written timeline of key presses,
 * captures and quits against a virtual clock. The timeline text is parsed into events, and
 * sleeping moves the clock over them; long work without a wait does so too. Key state is read by
 * polling, typed text by taking it, and captures become bitmap files. Much depends on what happens
 * at exactly an event's time, so the tests stop one millisecond before it, on it and after it.
 */
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "support/temp_dir.h"

namespace vellum::platform {
namespace {

// One hour in milliseconds, longer than most tests sleep, so the run does not end by itself.
constexpr std::int64_t kDefaultRunFor = 3600000;

std::vector<TimelineEvent> events_of(const std::string& text) {
    auto parse = parse_timeline(text);
    // EXPECT is needed here because the ASSERT macros return without a value and can't be used in
    // a function that returns one.
    EXPECT_EQ(parse.error, "") << text;
    return std::move(parse.events);
}

std::unique_ptr<HeadlessPlatform> make_platform(const std::string& timeline,
                                                std::int64_t run_for = kDefaultRunFor,
                                                std::filesystem::path dir = ".") {
    return std::make_unique<HeadlessPlatform>(events_of(timeline), run_for, std::move(dir));
}

// A call is not a mere look at the keys: it uses up pending taps and can end the run.
KeySnapshot poll(Platform& p) {
    KeySnapshot keys;
    keys.fill(true);  // the poll must fill every entry
    p.poll_keys(keys);
    return keys;
}

// A press stays visible until one poll has seen it, however short it was. "10 hold 30 5" is over
// at 15, yet the poll at 55 still reports it, and the next one does not. Two taps before the same
// poll merge into one.
TEST(HeadlessKeys, DownStateAtEachPoll) {
    struct Step {
        // The sleep comes before the poll, so poll times are running sums: sleeps of 10, 55, 0, 44
        // and 1 poll at 10, 65, 65, 109 and 110. A hold of 100 from 10 is down at 109 and up at
        // 110.
        int sleep_before;
        bool down;
    };
    struct Case {
        const char* name;
        const char* timeline;
        std::vector<Step> steps;
    };
    // Code 30 is the key that timelines also call A.
    constexpr int kKey = 30;
    const Case cases[] = {
        {"tap is seen by exactly one poll",
         "10 tap 30",
         {{0, false}, {10, true}, {0, false}, {55, false}}},
        {"tap polled late", "10 tap 30", {{100, true}, {0, false}}},
        {"two taps before one poll count once", "0 tap 30\n1 tap 30", {{5, true}, {0, false}}},
        {"tap again after release",
         "0 tap 30\n20 tap 30",
         {{0, true}, {10, false}, {10, true}, {0, false}}},
        {"hold shorter than a tick", "10 hold 30 5", {{55, true}, {0, false}, {55, false}}},
        {"hold of zero length", "10 hold 30 0", {{10, true}, {0, false}}},
        {"hold across several polls",
         "10 hold 30 100",
         {{10, true}, {55, true}, {0, true}, {44, true}, {1, false}}},
        {"down then up", "0 down 30\n60 up 30", {{0, true}, {55, true}, {5, false}, {55, false}}},
        {"down and up between polls", "5 down 30\n6 up 30", {{55, true}, {0, false}}},
        {"event exactly at the poll time", "55 down 30", {{54, false}, {1, true}, {0, true}}},
        {"a down cancels a pending tap release",
         "0 tap 30\n0 down 30\n50 up 30",
         {{0, true}, {0, true}, {50, false}}},
        {"other keys do not touch this one", "0 down 31\n0 tap 29", {{0, false}, {10, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = make_platform(c.timeline);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            p->sleep_ms(c.steps[i].sleep_before);
            EXPECT_EQ(poll(*p)[kKey], c.steps[i].down) << "poll " << i << " at " << p->now_ms();
        }
    }
}

TEST(HeadlessKeys, PollReportsAllKeysTogether) {
    // The three kinds of press must reach the same poll. The hold ended at 5 but had not been seen
    // yet, so it shows up at 10 as well.
    auto p = make_platform("0 down 1\n0 tap 128\n0 hold 72 5\n");
    p->sleep_ms(10);
    const auto keys = poll(*p);
    for (int k = 0; k < kKeyCount; ++k) {
        EXPECT_EQ(keys[static_cast<std::size_t>(k)], k == 1 || k == 72 || k == 128) << k;
    }
    const auto next = poll(*p);
    // The tap and the finished hold have been seen once and are gone; only the real down remains.
    for (int k = 0; k < kKeyCount; ++k) EXPECT_EQ(next[static_cast<std::size_t>(k)], k == 1) << k;
}

// The length of the run is checked when keys are polled, not when the clock passes it. At 149 of
// 100 the run is still open until the next poll, and from then on it stays closed.
TEST(HeadlessRunEnd, RunForEndsAtTheFirstPollAtOrAfterIt) {
    auto p = make_platform("", 100);
    poll(*p);
    EXPECT_FALSE(p->close_requested());
    p->sleep_ms(99);
    poll(*p);
    EXPECT_FALSE(p->close_requested());
    p->sleep_ms(50);
    // No poll yet: the run is still going.
    EXPECT_FALSE(p->close_requested());
    poll(*p);
    EXPECT_TRUE(p->close_requested());
    EXPECT_TRUE(p->close_requested());

    // Even a run of length zero gets one poll before it ends.
    auto immediate = make_platform("", 0);
    EXPECT_FALSE(immediate->close_requested());
    poll(*immediate);
    EXPECT_TRUE(immediate->close_requested());

    auto exact = make_platform("", 100);
    exact->sleep_ms(100);
    poll(*exact);
    EXPECT_TRUE(exact->close_requested());
}

TEST(HeadlessRunEnd, QuitClosesOnceTheClockReachesIt) {
    // The events are out of order on purpose: the earlier quit must count.
    auto p = make_platform("80 quit\n50 quit\n");
    EXPECT_FALSE(p->close_requested());
    p->sleep_ms(49);
    poll(*p);
    EXPECT_FALSE(p->close_requested());
    p->sleep_ms(1);
    // Reached without any poll.
    EXPECT_TRUE(p->close_requested());

    auto polled = make_platform("50 quit");
    polled->sleep_ms(60);
    poll(*polled);
    EXPECT_TRUE(polled->close_requested());

    // An event at time 0 is due at once, without any sleep.
    auto at_start = make_platform("0 quit");
    EXPECT_TRUE(at_start->close_requested());
}

TEST(HeadlessTyping, KeysTypeUsLayoutCharacters) {
    struct Case {
        const char* name;
        std::string timeline;
        std::string typed;
    };
    // All taps share one time, so the typed text also shows that events at the same moment keep
    // the order of the timeline.
    auto each_code = [](int first, int last, int at) {
        std::string text;
        for (int code = first; code <= last; ++code) {
            if (code == 42) continue;  // left Shift would shift the rest
            text += std::to_string(at) + " tap " + std::to_string(code) + "\n";
        }
        return text;
    };
    // Codes 14, 15, 28 and 29 are part of the range but type nothing. A second down without an up
    // between types again. A hold that ends at 10 is released before a tap at 10, so Shift applies
    // to the tap at 5 only, giving "!1".
    const Case cases[] = {
        {"the whole table without shift", each_code(2, 53, 1) + each_code(57, 57, 1),
         "1234567890-=qwertyuiop[]asdfghjkl;'`\\zxcvbnm,./ "},
        {"the whole table with shift", "0 down LShift\n" + each_code(2, 53, 1) + "2 tap Space",
         "!@#$%^&*()_+QWERTYUIOP{}ASDFGHJKL:\"~|ZXCVBNM<>? "},
        {"right shift and the apostrophe", "0 down RShift\n1 tap 40\n", "\""},
        {"shift released", "0 down LShift\n1 tap A\n2 up LShift\n3 tap A\n", "Aa"},
        {"held shift key through hold", "0 hold RShift 10\n5 tap 2\n10 tap 2\n", "!1"},
        {"keys without characters", "0 tap Enter\n1 tap Tab\n2 tap F1\n3 tap Up\n4 tap Esc\n", ""},
        {"every press types", "0 tap A\n1 tap A\n5 down A\n6 down A\n9 up A\n", "aaaa"},
        {"an up types nothing", "0 up A\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = make_platform(c.timeline);
        p->sleep_ms(100);
        EXPECT_EQ(p->take_typed_text(), c.typed);
        // Taking the text empties it, so the same characters are not delivered twice.
        EXPECT_EQ(p->take_typed_text(), "");
    }
}

TEST(HeadlessTyping, TextArrivesWhenTheClockReachesTheKey) {
    auto p = make_platform("100 tap H\n150 tap I\n");
    EXPECT_EQ(p->take_typed_text(), "");
    p->sleep_ms(100);
    EXPECT_EQ(p->take_typed_text(), "h");
    p->sleep_ms(100);
    // A poll before the text is taken must not lose the character.
    poll(*p);
    EXPECT_EQ(p->take_typed_text(), "i");
}

// Gives each test its own directory for capture files. Expected files are made with encode_bitmap,
// so these tests check which page is captured and when, not the bitmap format itself.
class HeadlessCapture : public ::testing::Test {
  protected:
    static std::vector<std::uint8_t> page_of(std::uint8_t value) {
        std::vector<std::uint8_t> page(kPageBytes, value);
        page[0] = 1;  // the first pixel of the top row tells whether rows flipped
        return page;
    }
    static Palette6 palette_of(std::uint8_t value) {
        Palette6 palette{};
        for (std::size_t i = 0; i < palette.size(); ++i) {
            // The mask keeps each value in the six-bit range 0 to 63, and adding i makes
            // neighbouring entries differ, so a shifted palette would show.
            palette[i] = static_cast<std::uint8_t>((value + i) & 63);
        }
        return palette;
    }
    static void show(Platform& p, const std::vector<std::uint8_t>& page, const Palette6& palette) {
        p.present(PageView(page.data(), kPageBytes), palette);
    }
    static std::string encoded(const std::vector<std::uint8_t>& page, const Palette6& palette) {
        const auto bytes = platform::encode_bitmap(PageView(page.data(), kPageBytes), palette);
        return std::string(bytes.begin(), bytes.end());
    }
    std::string capture(std::int64_t t) const {
        // The number in the name is the time asked for in the timeline, not the time of writing.
        return test::read_file(dir_ / ("capture-" + std::to_string(t) + ".bmp"));
    }
    bool exists(std::int64_t t) const {
        return std::filesystem::exists(dir_ / ("capture-" + std::to_string(t) + ".bmp"));
    }
    // Counts whatever lies in the directory, so an unexpected extra file fails a test too.
    std::size_t file_count() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(dir_.path())) {
            ++n;
        }
        return n;
    }
    std::unique_ptr<HeadlessPlatform> platform(const std::string& timeline,
                                               std::int64_t run_for = kDefaultRunFor) const {
        return make_platform(timeline, run_for, dir_.path());
    }

    test::TempDir dir_;
};

// A capture is written when the clock leaves its moment, not when it arrives there. Until then
// each present at that time replaces the one before, so of the two at 100 the second is kept.
TEST_F(HeadlessCapture, ShowsThePagePresentedLastAtThatMoment) {
    const auto a = page_of(10), b = page_of(20), c = page_of(30);
    const auto pa = palette_of(1), pb = palette_of(2), pc = palette_of(3);
    auto p = platform("100 capture\n");
    show(*p, a, pa);
    p->sleep_ms(50);
    show(*p, b, pb);
    p->sleep_ms(49);
    EXPECT_FALSE(exists(100));
    p->sleep_ms(1);
    // The clock stands at 100: what is presented now is what a person sees at 100.
    EXPECT_FALSE(exists(100));
    show(*p, c, pb);
    show(*p, c, pc);
    p->sleep_ms(1);
    ASSERT_TRUE(exists(100));
    EXPECT_EQ(capture(100), encoded(c, pc));
    // Later presents leave it alone.
    show(*p, a, pa);
    p->sleep_ms(100);
    EXPECT_EQ(capture(100), encoded(c, pc));
    EXPECT_EQ(file_count(), 1u);
}

TEST_F(HeadlessCapture, BeforeAnyPresentTheScreenIsBlack) {
    auto p = platform("0 capture\n");
    p->sleep_ms(10);
    // The screen starts as color 0 everywhere with a palette of zeros.
    const std::vector<std::uint8_t> zero(kPageBytes, 0);
    EXPECT_EQ(capture(0), encoded(zero, Palette6{}));
}

TEST_F(HeadlessCapture, OneSleepWritesEveryCaptureItPasses) {
    const auto a = page_of(7);
    const auto pa = palette_of(9);
    // Out of order and with a double entry: both captures at 20 share one file name, so two files
    // are expected.
    auto p = platform("12345 capture\n20 capture\n20 capture\n99999 capture\n");
    show(*p, a, pa);
    p->sleep_ms(20000);
    EXPECT_EQ(capture(20), encoded(a, pa));
    EXPECT_EQ(capture(12345), encoded(a, pa));
    EXPECT_FALSE(exists(99999));
    EXPECT_EQ(file_count(), 2u);
}

TEST_F(HeadlessCapture, NeedsNoKeyPollsAndTouchesNoKeys) {
    auto p = platform("10 capture\n10 tap A\n");
    p->sleep_ms(20);
    EXPECT_TRUE(exists(10));
    // The tap at the same time is still waiting, because writing a capture does not count as a
    // poll.
    EXPECT_TRUE(poll(*p)[30]);
}

TEST_F(HeadlessCapture, TheEndWritesWhatIsDueNowAndNothingLater) {
    const auto a = page_of(1), b = page_of(2);
    const auto pa = palette_of(4), pb = palette_of(5);
    {
        // The inner block makes the platform go away before the files are checked. Its end writes
        // the capture due at 100, with the page shown last, and drops those at 101 and 200, which
        // the clock has not reached.
        auto p = platform("100 capture\n101 capture\n200 capture\n100 quit\n");
        show(*p, a, pa);
        p->sleep_ms(100);
        show(*p, b, pb);
        ASSERT_TRUE(p->close_requested());
        EXPECT_FALSE(exists(100));
    }
    EXPECT_EQ(capture(100), encoded(b, pb));
    EXPECT_FALSE(exists(101));
    EXPECT_FALSE(exists(200));
}

TEST_F(HeadlessCapture, UnwritableDirectoryIsNotAnError) {
    auto p = make_platform("0 capture\n", kDefaultRunFor, dir_ / "missing" / "deeper");
    p->sleep_ms(10);
    // Destroying the platform here makes sure that the last chance to write has passed as well.
    p.reset();
    EXPECT_EQ(file_count(), 0u);
}

TEST(HeadlessClock, VirtualTimeAndCalendar) {
    struct Case {
        std::int64_t ms;
        CalendarTime when;
    };
    constexpr std::int64_t kDay = 86400000;
    // The calendar starts at midnight on January 1, 2000. 3723000 ms are 1 h, 2 min and 3 s; day
    // 59 is 31 + 28 days on, February 29; and 366 days fill the leap year.
    const Case cases[] = {
        {0, {2000, 1, 1, 0, 0, 0}},
        {999, {2000, 1, 1, 0, 0, 0}},
        {3723000, {2000, 1, 1, 1, 2, 3}},
        {kDay - 1, {2000, 1, 1, 23, 59, 59}},
        {31 * kDay, {2000, 2, 1, 0, 0, 0}},
        {59 * kDay, {2000, 2, 29, 0, 0, 0}},  // 2000 is a leap year
        {60 * kDay, {2000, 3, 1, 0, 0, 0}},
        {366 * kDay + 45296000, {2001, 1, 1, 12, 34, 56}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        auto p = make_platform("");
        // sleep_ms is given an int here, and 366 days in milliseconds don't fit in one, so long
        // times are slept in pieces of at most a thousand million. Passing the run length does not
        // stop the clock.
        for (std::int64_t left = c.ms; left > 0;) {
            const int step = static_cast<int>(std::min<std::int64_t>(left, 1000000000));
            p->sleep_ms(step);
            left -= step;
        }
        EXPECT_EQ(p->now_ms(), c.ms);
        EXPECT_DOUBLE_EQ(p->now_seconds(), static_cast<double>(c.ms) / 1000.0);
        const auto t = p->calendar_time();
        EXPECT_EQ(t.year, c.when.year);
        EXPECT_EQ(t.month, c.when.month);
        EXPECT_EQ(t.day, c.when.day);
        EXPECT_EQ(t.hour, c.when.hour);
        EXPECT_EQ(t.minute, c.when.minute);
        EXPECT_EQ(t.second, c.when.second);
    }
}

TEST(HeadlessClock, OnlySleepingMovesTheClock) {
    auto p = make_platform("0 tap A\n");
    poll(*p);
    // The temporary page lives until the end of this statement, so the view is valid only during
    // the call.
    p->present(PageView(std::vector<std::uint8_t>(kPageBytes, 3).data(), kPageBytes), Palette6{});
    p->take_typed_text();
    p->sleep_ms(0);
    // A negative sleep must not turn the clock back.
    p->sleep_ms(-5);
    EXPECT_EQ(p->now_ms(), 0);
    EXPECT_EQ(p->now_seconds(), 0.0);
    p->sleep_ms(1500);
    EXPECT_DOUBLE_EQ(p->now_seconds(), 1.5);
}

// A run whose scripts never wait must still reach its end, and one whose scripts wait must
// keep its timing: the work is free up to a bound and costs virtual time past it.
TEST(HeadlessClock, WorkThatNeverWaitsMovesTheClockPastAFreeAllowance) {
    constexpr int kSteps = static_cast<int>(HeadlessPlatform::kBusyStepsPerMs);
    auto steps = make_platform("", 5);
    steps->note_busy_steps(kSteps - 1);
    steps->sleep_ms(1);  // a wait: the work before it was free
    // If the earlier work still counted, the sum of both would exceed one millisecond's worth and
    // the clock would show 2.
    steps->note_busy_steps(kSteps - 1);
    EXPECT_EQ(steps->now_ms(), 1);
    // Together with the work just noted this makes exactly 3 * kSteps, so the clock goes from 1 to
    // 4.
    steps->note_busy_steps(1 + 2 * kSteps);
    EXPECT_EQ(steps->now_ms(), 4);
    EXPECT_FALSE(steps->close_requested());
    steps->note_busy_steps(kSteps);
    // No key poll comes while the work goes on: the end of the run is seen without one.
    EXPECT_TRUE(steps->close_requested());

    auto polls = make_platform("");
    // The loop includes its upper bound, so one poll more than the constant is free. Each further
    // poll without a sleep then costs one millisecond.
    for (int n = 0; n <= HeadlessPlatform::kFreeStalledPolls; ++n) poll(*polls);
    EXPECT_EQ(polls->now_ms(), 0);
    poll(*polls);
    poll(*polls);
    EXPECT_EQ(polls->now_ms(), 2);
    // A sleep gives back the whole allowance, so the same number of polls is free again and the
    // clock stays at 2 + 5 = 7.
    polls->sleep_ms(5);
    for (int n = 0; n <= HeadlessPlatform::kFreeStalledPolls; ++n) poll(*polls);
    EXPECT_EQ(polls->now_ms(), 7);
}

TEST_F(HeadlessCapture, WorkThatMovesTheClockWritesTheCapturesItPasses) {
    auto p = platform("1 capture\n2 capture\n");
    p->note_busy_steps(static_cast<int>(2 * HeadlessPlatform::kBusyStepsPerMs));
    EXPECT_TRUE(exists(1));
    // The clock has reached 2 but not left it, so this capture is still waiting for a later page.
    EXPECT_FALSE(exists(2));
}

// Full screen is only a remembered flag here, and setting a mouse position does not bring the
// pointer into the window.
TEST(HeadlessDisplay, NoWindowNoPointer) {
    auto p = make_platform("");
    EXPECT_FALSE(p->is_fullscreen());
    p->open_window(true);
    EXPECT_TRUE(p->is_fullscreen());
    p->set_fullscreen(false);
    EXPECT_FALSE(p->is_fullscreen());
    p->set_mouse_position(100, 100);
    EXPECT_FALSE(p->read_mouse().in_window);
}

}  // namespace
}  // namespace vellum::platform
