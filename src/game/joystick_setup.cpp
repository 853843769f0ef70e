#include "game/joystick_setup.h"

#include <algorithm>
#include <string>

#include "data/debug_log.h"
#include "data/file.h"
#include "data/numbers.h"
#include "display/boxes.h"
#include "display/pages.h"
#include "display/text.h"
#include "game/controls.h"
#include "game/game.h"
#include "input/joystick.h"
#include "input/keys.h"
#include "input/tick.h"

namespace vellum::game {

// The screen and the file are the joystick's own terms throughout.
using namespace input;

namespace {

constexpr int kEscCode = 1;

// The first lines, each given its line break, until `max_bytes` are gathered; a line longer than
// that is cut there, and an unreadable rest of the file counts as its end.
std::string read_first_lines(data::File& in, int max_lines, std::size_t max_bytes) {
    std::string text;
    std::string pending;
    bool at_end = false;
    char chunk[4096];
    for (int n = 0; n < max_lines && text.size() < max_bytes; ++n) {
        std::size_t cut;
        while ((cut = pending.find('\n')) == std::string::npos && !at_end &&
               pending.size() < max_bytes) {
            const data::Transfer got = in.read(std::span(chunk));
            pending.append(chunk, got.bytes);
            at_end = !got.ok() || got.bytes < sizeof chunk;
        }
        if (cut == std::string::npos) {
            if (pending.empty()) break;
            cut = pending.size();  // the last line, which has no break of its own
        }
        text.append(pending, 0, cut);
        text += '\n';
        pending.erase(0, cut + 1);
    }
    return text;
}

}  // namespace

void load_joystick_settings(game::Game& game) {
    data::File in = data::open_settings_file(game.settings_folders, kJoysetName);
    if (!in) {
        calibrate_joystick(game);
        return;
    }
    // Only the first lines count, and a file with no line breaks is not read to its end.
    constexpr std::size_t kMaxBytes = 1 << 20;
    parse_joyset(game.joysticks, read_first_lines(in, kJoysetMaxLines, kMaxBytes));
    // The button press that brought the player here must not reach the next screen too.
    start_tick(game.tick_clock, game.platform, game.tick_clock.speed_ms);
    end_tick(game.tick_clock, game.platform, game.keyboard);
}

bool save_joystick_settings(game::Game& game) {
    const auto& folders = game.settings_folders;
    const auto target = folders.write / kJoysetName;
    if (!data::make_write_folder(folders)) {
        data::debug_log(folders.write.empty() ? std::string("Nowhere to write ") + kJoysetName
                                              : "Could not make " + folders.write.string());
        return false;
    }
    // Through a temporary file, so that a failed write never leaves half a settings file.
    if (data::write_file_atomically(target, joyset_text(game.joysticks), ".tmp").ok()) return true;
    data::debug_log("Could not write " + target.string());
    return false;
}

namespace {

constexpr std::string_view kPrompts[] = {
    "Center Joystick and Press Button", "Push UP and Press Button",    "Push DOWN and Press Button",
    "Push LEFT and Press Button",       "Push RIGHT and Press Button", "Press the USE button",
};
constexpr std::string_view kThisWay = "This way!";

// Where "This way!" goes beside the 100 x 80 box for prompts 1 to 4 (up, down, left, right).
constexpr int kThisWayX[] = {124, 124, 34, 214};
constexpr int kThisWayY[] = {50, 144, 96, 96};

// A threshold this far from the centre towards the pushed position: half way leaves the inner
// half of the stick's travel as a dead zone, so a stick at rest never walks.
int threshold_between(int centre, int pushed) {
    return centre + (pushed - centre) / 2;
}

struct Calibration {
    int prompt = 0;
    int centre_x = 0;
    int centre_y = 0;
    // Up, down, left, right. Kept apart until the end, so that leaving half way with Esc leaves
    // the old settings whole.
    int thresholds[4] = {};
    // A press counts only after both buttons were seen up: the press that opened the screen,
    // or one held across prompts, must not answer the next prompt too.
    bool armed = false;
    bool bright = false;
};

// Answers the current prompt; true once the use button was identified.
bool answer_prompt(Calibration& c, Joysticks& joysticks, bool first_button) {
    auto& s = joysticks.state;
    const int x = s[kJoyX];
    const int y = s[kJoyY];
    if (c.prompt == 0) {
        c.centre_x = x;
        c.centre_y = y;
    } else if (c.prompt <= 2) {
        c.thresholds[c.prompt - 1] = threshold_between(c.centre_y, y);
    } else if (c.prompt <= 4) {
        c.thresholds[c.prompt - 1] = threshold_between(c.centre_x, x);
    } else {
        for (int i = 0; i < 4; ++i) s[kJoyUpThreshold + i] = c.thresholds[i];
        s[kJoyUseButton] = first_button ? kJoyButton0 : kJoyButton1;
        s[kJoyMenuButton] = first_button ? kJoyButton1 : kJoyButton0;
        return true;
    }
    ++c.prompt;
    return false;
}

void draw_calibration(game::Game& game, const Calibration& c) {
    auto& video = game.display.video;
    auto& text = game.display.text;
    const int page = video.draw_page;
    const auto& s = game.joysticks.state;
    display::clear_page(video, page);
    display::draw_outlined_text(video, text, "Calibrate Joystick", 88, 8, 15, page);
    display::draw_box(video, 160, 100, 100, 80, 1, page);
    display::draw_box(video, 160, 100, 20, 20, 3, page);
    // The marker spans the big box over the stick's whole travel.
    const int x = static_cast<int>(data::clamp(s[kJoyX], 0, platform::kJoystickRange));
    const int y = static_cast<int>(data::clamp(s[kJoyY], 0, platform::kJoystickRange));
    const int marker_x =
        160 + (x - platform::kJoystickRange / 2) * 50 / (platform::kJoystickRange / 2);
    const int marker_y =
        100 + (y - platform::kJoystickRange / 2) * 40 / (platform::kJoystickRange / 2);
    display::fill_rect(video, marker_x - 2, marker_y - 2, 5, 5, 15, page);

    const int colour = c.bright ? 15 : 14;
    const std::string_view prompt = kPrompts[c.prompt];
    display::set_text_colour(text, colour, 0);
    display::draw_text(video, text, prompt, display::center_text_x(prompt, 160), 174, page);
    if (c.prompt >= 1 && c.prompt <= 4) {
        display::draw_text(video, text, kThisWay, kThisWayX[c.prompt - 1], kThisWayY[c.prompt - 1],
                           page);
    }
    const std::string position = "X=" + std::to_string(s[kJoyX]) + " Y=" + std::to_string(s[kJoyY]);
    display::set_text_colour(text, 15, 0);
    display::draw_text(video, text, position, display::center_text_x(position, 160), 184, page);
}

}  // namespace

void calibrate_joystick(game::Game& game) {
    auto& joysticks = game.joysticks;
    auto& video = game.display.video;
    // Without a joystick the screen still comes up (Ctrl + J asked for it) and waits for Esc.
    const int n = first_present(joysticks);
    Calibration c;
    for (;;) {
        start_tick(game.tick_clock, game.platform, game.tick_clock.speed_ms);
        poll_keys(game.keyboard, game.platform);
        if (game.keyboard.key_state[kEscCode] > 0) return;

        if (n >= 0 && joysticks.present[n] && read_joystick(joysticks, game.platform, n)) {
            const bool first = button_down(joysticks, kJoyButton0);
            const bool second = button_down(joysticks, kJoyButton1);
            if (!first && !second) {
                c.armed = true;
            } else if (c.armed) {
                c.armed = false;
                if (answer_prompt(c, joysticks, first)) {
                    save_joystick_settings(game);
                    return;
                }
            }
        }

        draw_calibration(game, c);
        c.bright = !c.bright;
        std::swap(video.draw_page, video.show_page);
        display::present_page(video, game.platform, video.show_page);
        end_tick(game.tick_clock, game.platform, game.keyboard);
    }
}

}  // namespace vellum::game
