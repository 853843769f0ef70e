// Plot scripts from arbitrary bytes: up to eight ".ksx" files in the working directory, script 1
// started as an event (and maybe a second one on top of it), and the interpreter run for a few
// passes under a bound on the statements stepped, so that a script that loops for ever ends
// too. Every error box returns at once: the platform always holds a key down. The requests that
// scripts leave (text box, door, map change, NPC) run for real on an empty game, the way the
// text box target prepares one: its missing data goes through the game's own notices.
//
// The input is a 4-byte header, then the lengths of all files but the last, then the files.
//   0      files - 1 (bits 0-2), passes - 1 (bits 3-5), a second event script after the first
//          pass (bit 6), the option that lets an event restart the script on top (bit 7)
//   1      the second event's script, counted from 1 (bits 0-2), argument 0 of script 1 (3-7)
//   2      the passes (bit n for pass n) on whose tick a key goes down
//   3      the control that goes down with it (bits 0-2, 6 and 7: none), the script debug
//          display (bits 3-4, mode 0 to 2, 3 is 0), the key is Esc rather than space (bit 5)
//   4..    per file but the last: its length, 16-bit little-endian, cut to what is left
//   then   the files in order; the last one takes the rest

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "data/bits.h"
#include "data/debug_log.h"
#include "data/general_data.h"
#include "display/pages.h"
#include "display/text.h"
#include "fuzz_game.h"
#include "game/game.h"
#include "game/script_machine.h"
#include "input/controls.h"
#include "input/keys.h"
#include "interpreter/interpreter.h"
#include "platform/exit_request.h"
#include "platform/platform.h"
#include "scratch_file.h"
#include "script/memory.h"
#include "script/triggers.h"

namespace {

namespace fs = std::filesystem;
using namespace vellum;

constexpr std::size_t kHeaderBytes = 4;
constexpr int kMostFiles = 8;
// Rounds of the interpreter's step loop, each of up to a few hundred statements: four times
// what the seeds' deepest chain of calls needs (127 scripts), and a runaway script is cut off
// after a few milliseconds.
constexpr std::uint64_t kStepLimit = 2000;
// Every error box and notice waits for a key, and drawing one costs more than thousands of
// steps: a script that fails on every pass of a loop ends as if the window were closed.
constexpr int kMostKeyPolls = 24;
// The debug log only grows; it is emptied now and then rather than for every input.
constexpr std::uintmax_t kLogLimitBytes = 1 << 20;
constexpr int kOptionRestartOnTop = 10;
constexpr int kHeldKey = 57;  // space: any key but Esc, which would end the game at a notice
constexpr int kEsc = 1;
// The debug display's mode 2 draws it before every step.
constexpr std::uint64_t kDrawnStepLimit = 300;
// Waits that sleep (fades, notices) move this clock; past it the window counts as closed.
constexpr std::int64_t kRunForMs = 60000;

// No window and no sound; a key is always down, and a clock that moves only when the game
// sleeps. The window closes when the clock or the key polls run out.
class KeyHeldPlatform : public platform::Platform {
  public:
    void open_window(bool) override {}
    void set_fullscreen(bool) override {}
    bool is_fullscreen() const override { return false; }
    void present(platform::PageView, const platform::Palette6&) override {}
    void poll_keys(platform::KeySnapshot& down) override {
        down.fill(false);
        down[kHeldKey] = true;
        ++polls_;
    }
    std::string take_typed_text() override { return {}; }
    bool close_requested() override { return now_ms_ >= kRunForMs || polls_ > kMostKeyPolls; }
    platform::MouseReading read_mouse() override { return {}; }
    void set_mouse_position(int, int) override {}
    void show_mouse_pointer(bool) override {}
    double now_seconds() override { return static_cast<double>(now_ms_) / 1000; }
    void sleep_ms(int ms) override { now_ms_ += std::max(ms, 1); }
    platform::CalendarTime calendar_time() override { return {2001, 2, 3, 4, 5, 6}; }

  private:
    std::int64_t now_ms_ = 0;
    int polls_ = 0;
};

const fs::path* scratch_dir = nullptr;

fs::path script_path(int id) {
    return *scratch_dir / (std::to_string(id) + ".ksx");
}

// Makes the scratch directory hold exactly the input's script files. Nothing writes them but
// this, so a file is only written when its bytes change and only removed when the input has no
// such file: creating files dominated the time of a run.
void place_script_files(const std::vector<std::string>& files) {
    static std::array<std::optional<std::string>, kMostFiles> on_disk;
    for (std::size_t f = 0; f < on_disk.size(); ++f) {
        auto& disk = on_disk[f];
        const int id = static_cast<int>(f) + 1;
        if (f >= files.size()) {
            if (disk) {
                std::error_code ignored;
                fs::remove(script_path(id), ignored);
                disk.reset();
            }
        } else if (!disk || *disk != files[f]) {
            vellum::fuzz::write_scratch(script_path(id),
                                        reinterpret_cast<const std::uint8_t*>(files[f].data()),
                                        files[f].size());
            disk = files[f];
        }
    }
}

// The limits every index into the interpreter's memory relies on.
bool machine_sound(const script::Machine& m) {
    if (m.script_top < -1 || m.script_top > script::kLastScriptSlot) return false;
    if (m.buffer_top < 0 || m.buffer_top > script::kBufferLimit) return false;
    const auto depth = script::stack_depth(m);
    if (depth < 0 || depth > script::kStackBytes) return false;
    for (int s = 0; s <= m.script_top; ++s) {
        const auto& slot = m.slots[static_cast<std::size_t>(s)];
        if (slot.code_offset < 0 || slot.code_length < 0 ||
            std::int64_t{slot.code_offset} + slot.code_length > script::kBufferLimit) {
            return false;
        }
        if (slot.heap_start < 0 || slot.local_count < 0 ||
            std::int64_t{slot.heap_start} + slot.local_count >= script::kHeapLimit) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    scratch_dir = &vellum::fuzz::enter_scratch_dir(argc, argv, "script");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderBytes) return 0;
    const int files = (data[0] & 7) + 1;
    const int passes = ((data[0] >> 3) & 7) + 1;
    const bool second_event = (data[0] & 0x40) != 0;
    const bool restart_on_top = (data[0] & 0x80) != 0;
    const int second_script = (data[1] & 7) % files + 1;
    const int first_arg = data[1] >> 3;
    const int pressed_passes = data[2];
    const int pressed_control = data[3] & 7;
    const int script_display = (data[3] >> 3) & 3;
    const int pressed_key = (data[3] & 0x20) != 0 ? kEsc : kHeldKey;

    std::size_t at = kHeaderBytes + 2 * static_cast<std::size_t>(files - 1);
    if (at > size) return 0;
    std::vector<std::string> contents;
    for (int f = 0; f < files; ++f) {
        std::size_t length = size - at;
        if (f + 1 < files) {
            const std::size_t field = kHeaderBytes + 2 * static_cast<std::size_t>(f);
            length = std::min<std::size_t>(length, data[field] | data[field + 1] << 8);
        }
        contents.emplace_back(reinterpret_cast<const char*>(data + at), length);
        at += length;
    }
    place_script_files(contents);
    std::error_code error;
    if (fs::file_size(data::kDebugLogName, error) > kLogLimitBytes && !error) {
        fs::remove(data::kDebugLogName, error);
    }

    KeyHeldPlatform platform;
    game::Game game(platform);
    vellum::fuzz::open_fuzz_game(game, platform);
    data::set_bit(game.general_data, data::kGenOptionBits, kOptionRestartOnTop,
                  restart_on_top ? 1 : 0);
    game.walkabout.script_display = script_display == 3 ? 0 : script_display;
    auto& m = game.script;
    script::reset_scripts(m);
    game.script_record.step_limit = script_display == 2 ? kDrawnStepLimit : kStepLimit;

    try {
        if (script::start_event_script(game, 1, "fuzz") == script::kScriptStarted) {
            script::set_script_arg(m, 0, first_arg);
        }
        for (int pass = 0; pass < passes; ++pass) {
            if (pass == 1 && second_event) script::start_event_script(game, second_script, "fuzz");
            // The tick's keys as the walkabout loop's poll would leave them.
            const bool pressed = (pressed_passes >> pass & 1) != 0;
            game.keyboard.key_state.fill(0);
            game.controls.fill(0);
            if (pressed) {
                game.keyboard.key_state[static_cast<std::size_t>(pressed_key)] = 2;
                if (pressed_control <= input::kControlMenu) {
                    game.controls[static_cast<std::size_t>(pressed_control)] = 2;
                }
            }
            interpreter::run_scripts(game);
            if (!machine_sound(m)) __builtin_trap();
        }
    } catch (const platform::ExitRequest&) {
        // The window closed in a wait: the run is over, from the middle of a step too.
    }
    if (!machine_sound(m)) __builtin_trap();
    return 0;
}
