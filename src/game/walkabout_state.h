#pragma once
// The walkabout's own variables, the caterpillar trail and the four walkers.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/text_box_format.h"
#include "display/overlay.h"

namespace vellum::walkabout {

inline constexpr int kTrailLength = 16;
inline constexpr int kWalkers = 4;
inline constexpr int kTrailSpacing = 5;
inline constexpr int kDefaultWalkerSpeed = 4;

enum Direction : int { kNorth = 0, kEast = 1, kSouth = 2, kWest = 3 };

// Pixels, the top-left corner of the 20 x 20 cell; z lifts the sprite.
struct TrailEntry {
    int x = 0;
    int y = 0;
    int dir = kSouth;
    int z = 0;
};

// xgo > 0 moves west, < 0 east; ygo > 0 north, < 0 south.
struct Walker {
    int xgo = 0;
    int ygo = 0;
    int speed = kDefaultWalkerSpeed;
    int frame = 0;
};

using data::kTextBoxAppearanceWords;
using data::kTextBoxLines;
using data::kTextBoxWords;

// The box on screen: its texts as shown, its actions and how it looks.
struct TextBox {
    int number = 0;
    int cursor = 0;  // the choice, 0 or 1
    std::array<std::string, kTextBoxLines> lines;
    std::array<std::string, 2> choices;
    std::array<int, 2> choice_tags{};
    int flags = 0;
    std::array<int, kTextBoxWords> words{};
    std::array<int, kTextBoxAppearanceWords> appearance{};
    bool operator==(const TextBox&) const = default;
};

// The text box as last drawn and everything that shaped it. A box that stays as it is (the
// usual case: it waits for the use key) is laid onto each frame from here instead of being
// drawn again line by outlined line.
struct TextBoxPicture {
    TextBox box;
    int shown = -1;  // lines
    display::ClipRect clip;
    std::vector<std::int32_t> font;
    int foreground = 0;
    int background = 0;
    bool recorded = false;  // the box was the same two frames running, and the overlay made
    display::Overlay overlay;
    // What drawing it leaves besides pixels: the text colours and whether the page became
    // current.
    int foreground_after = 0;
    int background_after = 0;
    bool makes_page_current = false;
};

// How the NPC being activated was reached.
enum ActivationMode : int { kByUse = 0, kByTouch = 1, kByScript = 2 };

struct State {
    int camera_x = 0;
    int camera_y = 0;
    int text_box_phase = 0;
    int battle_countdown = 0;
    // Door number + 1 for the next door check to use wherever the leader stands; 0 for none.
    int forced_door = 0;
    // Where a party leaving a vehicle walks to before it gets off (pixels).
    int vehicle_target_x = 0;
    int vehicle_target_y = 0;
    bool force_arrival = false;
    bool game_over = false;
    bool quit_requested = false;
    bool tick_parity = false;
    std::string map_name;
    int name_timer = 0;
    std::string debug_text;
    bool walls_off = false;
    bool tag_display = false;
    int script_display = 0;
    int load_request = 0;
    // The slot last chosen in the slot menu, where the next save menu starts; -1 before any.
    int last_save_slot = -1;
    int talking_npc = -1;
    int activation_mode = kByUse;
    std::int64_t use_x = 0;
    std::int64_t use_y = 0;
    // The talking NPC's facing before it turned to the leader.
    int saved_dir = 0;
    TextBox text_box;
    TextBoxPicture text_box_picture;

    std::array<TrailEntry, kTrailLength> trail{};
    std::array<Walker, kWalkers> walkers{};

    // The play-time clock's last counted second (whole seconds since the epoch); -1 before
    // the first tick.
    double last_counted_second = -1;
};

// The line at the bottom left of the map, until something else is shown there.
inline void show_corner_text(State& state, std::string text) {
    state.debug_text = std::move(text);
}

// The walkabout ends after this tick and the game goes back to the title.
inline void request_quit(State& state) {
    state.quit_requested = true;
}

}  // namespace vellum::walkabout
