#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "data/file.h"
#include "platform/bitmap.h"
#include "platform/stop_signal.h"

namespace vellum::platform {
namespace {

constexpr int kLeftShift = 42;
constexpr int kRightShift = 54;
constexpr int kSpace = 57;

// What the keys of scan codes 2 to 53 type on a US keyboard, without and with Shift; a blank
// stands for a key that types nothing.
constexpr int kFirstTextKey = 2;
constexpr std::string_view kPlainText = "1234567890-=  qwertyuiop[]  asdfghjkl;'` \\zxcvbnm,./";
constexpr std::string_view kShiftedText = "!@#$%^&*()_+  QWERTYUIOP{}  ASDFGHJKL:\"~ |ZXCVBNM<>?";
static_assert(kPlainText.size() == 52 && kShiftedText.size() == 52);

char typed_character(int key, bool shift) {
    if (key == kSpace) return ' ';
    const int at = key - kFirstTextKey;
    if (at < 0 || at >= static_cast<int>(kPlainText.size())) return 0;
    const char c = (shift ? kShiftedText : kPlainText)[static_cast<std::size_t>(at)];
    return c == ' ' ? 0 : c;
}

bool is_key_event(const TimelineEvent& e) {
    const bool key_action = e.action == TimelineAction::Down || e.action == TimelineAction::Up ||
                            e.action == TimelineAction::Tap;
    return key_action && e.key >= 1 && e.key < kKeyCount;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian), valid for any day count here.
void civil_from_days(std::int64_t days, int& year, int& month, int& day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

constexpr std::int64_t kYear2000InDays = 10957;  // 2000-01-01 counted from 1970-01-01

constexpr int kMaxMixerVolume = 128;

std::string lower_extension(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

HeadlessPlatform::HeadlessPlatform(std::vector<TimelineEvent> events, std::int64_t run_for_ms,
                                   std::filesystem::path capture_directory)
    : run_for_ms_(run_for_ms),
      capture_directory_(std::move(capture_directory)),
      shown_page_(kPageBytes, 0) {
    // The parser sorts already; a caller that builds events by hand gets the same order.
    std::stable_sort(
        events.begin(), events.end(),
        [](const TimelineEvent& a, const TimelineEvent& b) { return a.time_ms < b.time_ms; });
    for (const auto& e : events) {
        if (e.time_ms < 0) continue;
        if (is_key_event(e)) {
            events_.push_back(e);
        } else if (e.action == TimelineAction::Capture) {
            capture_times_.push_back(e.time_ms);
        } else if (e.action == TimelineAction::Quit) {
            if (quit_ms_ < 0 || e.time_ms < quit_ms_) quit_ms_ = e.time_ms;
        }
    }
    // Two captures at the same moment would write the same file twice.
    capture_times_.erase(std::unique(capture_times_.begin(), capture_times_.end()),
                         capture_times_.end());
}

HeadlessPlatform::~HeadlessPlatform() {
    // The program ends at now: what was due at this very moment has been seen, later ones never.
    try {
        write_captures_before(now_ms_, true);
    } catch (...) {
        // A destructor must not throw; a capture that cannot be written is simply missing.
    }
}

void HeadlessPlatform::open_window(bool fullscreen) {
    fullscreen_ = fullscreen;
}

void HeadlessPlatform::set_fullscreen(bool on) {
    fullscreen_ = on;
}

void HeadlessPlatform::present(PageView page, const Palette6& palette) {
    // Only a capture still to come reads the shown page: a run with none left (a test, a
    // benchmark) copies nothing, as the window copies no page it is shown.
    if (next_capture_ >= capture_times_.size()) return;
    std::copy(page.begin(), page.end(), shown_page_.begin());
    shown_palette_ = palette;
}

void HeadlessPlatform::apply_key_events() {
    while (next_key_event_ < events_.size() && events_[next_key_event_].time_ms <= now_ms_) {
        const TimelineEvent& e = events_[next_key_event_++];
        const auto k = static_cast<std::size_t>(e.key);
        if (e.action == TimelineAction::Up) {
            down_[k] = false;
            tap_pending_[k] = false;
            continue;
        }
        // Every press types, even on a key that is still down, as a held key's repeats do: two
        // taps before one poll are one press for the game but two letters for a name.
        const bool shift = down_[kLeftShift] || down_[kRightShift];
        if (const char c = typed_character(e.key, shift)) typed_ += c;
        down_[k] = true;
        latched_[k] = true;
        // A later down cancels the release of an earlier tap; a later tap asks for it again.
        tap_pending_[k] = e.action == TimelineAction::Tap;
    }
}

void HeadlessPlatform::poll_keys(KeySnapshot& down) {
    if (now_ms_ == last_poll_ms_) {
        if (++stalled_polls_ > kFreeStalledPolls) charge_busy_ms();
    } else {
        stalled_polls_ = 0;
    }
    last_poll_ms_ = now_ms_;
    apply_key_events();
    for (std::size_t k = 0; k < down.size(); ++k) {
        down[k] = down_[k] || latched_[k];
        latched_[k] = false;
        if (tap_pending_[k]) {
            // This poll has seen the tap: it is released for the next one.
            down_[k] = false;
            tap_pending_[k] = false;
        }
    }
    if (run_for_ms_ >= 0 && now_ms_ >= run_for_ms_) closed_ = true;
    if (quit_ms_ >= 0 && now_ms_ >= quit_ms_) closed_ = true;
}

std::string HeadlessPlatform::take_typed_text() {
    apply_key_events();
    std::string text;
    text.swap(typed_);
    return text;
}

bool HeadlessPlatform::close_requested() {
    if (quit_ms_ >= 0 && now_ms_ >= quit_ms_) closed_ = true;
    return closed_ || stop_signal() != 0;
}

void HeadlessPlatform::sleep_ms(int ms) {
    if (ms <= 0) return;
    const std::int64_t until = now_ms_ + ms;
    // Every moment in [now, until) shows the page presented last, so the captures of that span
    // are taken before the clock moves.
    write_captures_before(until, false);
    now_ms_ = until;
    busy_steps_ = 0;
}

void HeadlessPlatform::note_busy_steps(int steps) {
    if (steps <= 0) return;
    busy_steps_ += steps;
    while (busy_steps_ >= kBusyStepsPerMs) {
        busy_steps_ -= kBusyStepsPerMs;
        charge_busy_ms();
    }
    // Nothing polls the keys while the work goes on, so the run's end is watched from here.
    if (run_for_ms_ >= 0 && now_ms_ >= run_for_ms_) closed_ = true;
}

void HeadlessPlatform::charge_busy_ms() {
    write_captures_before(now_ms_ + 1, false);
    ++now_ms_;
}

CalendarTime HeadlessPlatform::calendar_time() {
    const std::int64_t seconds = now_ms_ / 1000;
    CalendarTime t;
    civil_from_days(kYear2000InDays + seconds / 86400, t.year, t.month, t.day);
    const auto in_day = static_cast<int>(seconds % 86400);
    t.hour = in_day / 3600;
    t.minute = in_day / 60 % 60;
    t.second = in_day % 60;
    return t;
}

bool HeadlessPlatform::open_audio(std::string& note) {
    note.clear();
    audio_open_ = true;
    return true;
}

void HeadlessPlatform::close_audio() {
    free_music();
    audio_open_ = false;
}

// A real mixer would refuse what it cannot decode; the silent one refuses at least what is
// plainly not the song its name promises, so a broken conversion still shows in the log.
bool HeadlessPlatform::load_music(const std::filesystem::path& file, std::string& error) {
    free_music();
    if (!audio_open_) {
        error = "Audio device hasn't been opened";
        return false;
    }
    char head[4] = {};
    std::size_t got = 0;
    if (data::File in = data::File::open_read(file)) {
        const data::Transfer read = in.read(std::span(head));
        got = read.bytes;
        if (!read.ok()) {
            error = "Couldn't read " + file.string();
            return false;
        }
    } else {
        error = "Couldn't open " + file.string();
        return false;
    }
    const bool midi = got == 4 && std::memcmp(head, "MThd", 4) == 0;
    const bool ogg = got == 4 && std::memcmp(head, "OggS", 4) == 0;
    const std::string ext = lower_extension(file);
    bool ok = false;
    if (ext == ".mid") {
        ok = midi;
        if (!ok) error = "Not a MIDI file (no MThd header): " + file.string();
    } else if (ext == ".ogg") {
        ok = ogg;
        if (!ok) error = "Not an Ogg file (no OggS header): " + file.string();
    } else if (ext == ".mod") {
        ok = got > 0;
        if (!ok) error = "Empty module file: " + file.string();
    } else {
        ok = midi || ogg;
        if (!ok) error = "Unrecognized audio format: " + file.string();
    }
    if (ok) music_file_ = file;
    return ok;
}

void HeadlessPlatform::free_music() {
    music_file_.clear();
    music_started_ = false;
    music_paused_ = false;
}

void HeadlessPlatform::play_music_looping() {
    if (music_file_.empty()) return;
    music_started_ = true;
    music_paused_ = false;
}

void HeadlessPlatform::pause_music() {
    if (music_started_) music_paused_ = true;
}

void HeadlessPlatform::resume_music() {
    music_paused_ = false;
}

void HeadlessPlatform::set_music_volume(int volume) {
    // As a mixer does: a negative volume only asks, anything above full is full.
    if (volume < 0) return;
    music_volume_ = std::min(volume, kMaxMixerVolume);
}

void HeadlessPlatform::write_captures_before(std::int64_t limit_ms, bool inclusive) {
    while (next_capture_ < capture_times_.size()) {
        const std::int64_t t = capture_times_[next_capture_];
        if (inclusive ? t > limit_ms : t >= limit_ms) break;
        ++next_capture_;
        const auto path = capture_directory_ / ("capture-" + std::to_string(t) + ".bmp");
        platform::write_bitmap(path, PageView(shown_page_.data(), kPageBytes), shown_palette_);
    }
}

}  // namespace vellum::platform
