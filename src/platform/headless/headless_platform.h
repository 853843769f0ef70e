#pragma once
// No window, no sound, and a clock that moves only when the program sleeps, so a run costs
// only CPU time and repeats exactly.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/timeline.h"
#include "platform/platform.h"

namespace vellum::platform {

class HeadlessPlatform final : public Platform {
  public:
    // Captures are written into capture_directory as "capture-T.bmp".
    HeadlessPlatform(std::vector<TimelineEvent> events, std::int64_t run_for_ms,
                     std::filesystem::path capture_directory);
    // Writes the captures whose time the clock has reached but not yet passed.
    ~HeadlessPlatform() override;

    void open_window(bool fullscreen) override;
    void set_fullscreen(bool on) override;
    bool is_fullscreen() const override { return fullscreen_; }
    void present(PageView page, const Palette6& palette) override;

    void poll_keys(KeySnapshot& down) override;
    std::string take_typed_text() override;
    bool close_requested() override;

    MouseReading read_mouse() override { return {}; }
    void set_mouse_position(int, int) override {}
    void show_mouse_pointer(bool) override {}

    double now_seconds() override { return static_cast<double>(now_ms_) / 1000.0; }
    void sleep_ms(int ms) override;
    CalendarTime calendar_time() override;
    void note_busy_steps(int steps) override;

    // Silent music: songs are checked and remembered, never heard, so that the game's lookup,
    // conversion and volume bookkeeping run as they would with a device.
    bool open_audio(std::string& note) override;
    void close_audio() override;
    bool load_music(const std::filesystem::path& file, std::string& error) override;
    void free_music() override;
    void play_music_looping() override;
    void pause_music() override;
    void resume_music() override;
    void set_music_volume(int volume) override;
    int music_volume() override { return music_volume_; }

    std::int64_t now_ms() const { return now_ms_; }
    bool audio_open() const { return audio_open_; }
    // The song loaded, empty for none; playing means started and not paused.
    const std::filesystem::path& loaded_music() const { return music_file_; }
    bool music_playing() const { return music_started_ && !music_paused_; }

    // What work that never waits costs on the virtual clock: one millisecond for every
    // kBusyStepsPerMs interpreter steps run since the clock last moved, and one for every key
    // poll that finds the clock where the previous poll left it, once kFreeStalledPolls such
    // polls have come in a row. Below both the work is free, as a run whose scripts wait needs.
    static constexpr std::int64_t kBusyStepsPerMs = 1 << 16;
    static constexpr int kFreeStalledPolls = 1000;

  private:
    void apply_key_events();
    // Moves the clock for work that did not wait, writing the captures it passes.
    void charge_busy_ms();
    void write_captures_before(std::int64_t limit_ms, bool inclusive);

    std::vector<TimelineEvent> events_;
    std::size_t next_key_event_ = 0;
    std::vector<std::int64_t> capture_times_;  // sorted
    std::size_t next_capture_ = 0;
    std::int64_t quit_ms_ = -1;  // earliest quit event, -1 for none
    std::int64_t run_for_ms_;
    std::filesystem::path capture_directory_;

    std::int64_t now_ms_ = 0;
    std::int64_t busy_steps_ = 0;     // since the clock last moved
    std::int64_t last_poll_ms_ = -1;  // the clock at the end of the previous poll
    int stalled_polls_ = 0;           // polls in a row that found the clock unmoved
    bool fullscreen_ = false;
    bool closed_ = false;
    std::vector<std::uint8_t> shown_page_;  // last presented while a capture was due, all 0 until then
    Palette6 shown_palette_{};
    KeySnapshot down_{};
    KeySnapshot latched_{};      // went down since the last poll
    KeySnapshot tap_pending_{};  // goes up once a poll has seen it
    std::string typed_;

    bool audio_open_ = false;
    std::filesystem::path music_file_;
    bool music_started_ = false;
    bool music_paused_ = false;
    int music_volume_ = 128;  // the mixer's full volume, as a fresh mixer reports
};

}  // namespace vellum::platform
