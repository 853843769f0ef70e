#pragma once
// The game's 256 colours, the fades between them and black, and the small 16-colour palettes
// that sprites' colour numbers pass through.

#include <span>
#include <string>

#include "data/records.h"
#include "display/pages.h"

namespace vellum::display {

inline constexpr std::size_t kMasterPaletteSize = 768;
inline constexpr std::size_t kSpritePaletteTableSize = 449;
inline constexpr int kSpritePaletteSlots = 56;
inline constexpr int kFadeSteps = 63;
inline constexpr int kFadePauseMs = 10;

struct Palettes {
    // Colour i: red at 3i, green at 3i + 1, blue at 3i + 2, each 0 to 63.
    data::WordBuffer master = data::WordBuffer(kMasterPaletteSize, 0);
    bool faded_in = false;  // PaletteFadedIn
    // Set by a loop that drew a new scene behind a black palette; counted down after each
    // frame it shows (fade_in_due).
    int fade_in_pending = 0;
    // A scene's fade-in that a script's own fade-out took over from fade_in_pending; the
    // script's fade-in hands it back. It counts only while the screen is still faded out.
    int held_fade_in = 0;
    // Slot s at elements 8s to 8s + 7: 16 colour indices, the first in the low byte.
    data::WordBuffer sprite_palettes = data::WordBuffer(kSpritePaletteTableSize, 0);
};

// Colours 1 to 15 for the browser and the "Loading..." line, before a game's palette exists:
// bit 0 blue, bit 1 green, bit 2 red at half strength, bit 3 a quarter more of all three.
void set_startup_colours(data::WordSpan master);

// The game's colours from game_prefix + ".mas". A missing or damaged lump goes to report with
// "master palette missing from " + game_prefix, and what the lump lacks keeps its old colours.
void load_master_palette(Palettes& palettes, const std::string& game_prefix,
                         const data::ErrorReporter& report = data::report_to_log_and_console);

// Copies a master palette to the screen at once. Only the low six bits of a component count.
void set_palette(Video& video, platform::Platform& platform, data::ConstWordSpan palette);

// Fade every displayed colour to (red, green, blue), or to the master palette, in 63 steps of one
// unit each with a 10 ms pause after every step; each step but the first is shown. They block.
void fade_out(Video& video, Palettes& palettes, platform::Platform& platform, int red, int green,
              int blue);
void fade_in(Video& video, Palettes& palettes, platform::Platform& platform);

// The countdown after a frame is shown: true when the loop must fade in now.
bool fade_in_due(Palettes& palettes);

// Palette n of the game's ".pal" lump into a slot of the table (nothing when the slot is not in
// it). The record layout gives zeros for a number it does not hold; the old layout's missing
// file goes to report.
void load_sprite_palette(data::WordSpan table, int slot, int n, const std::string& game_prefix,
                         const data::ErrorReporter& report = data::report_to_log_and_console);

// Several palettes at once, as each by itself, with the file read once and a missing file
// reported once: a map loads forty of them.
struct PaletteRequest {
    int slot;
    int n;
};
void load_sprite_palettes(data::WordSpan table, std::span<const PaletteRequest> requests,
                          const std::string& game_prefix,
                          const data::ErrorReporter& report = data::report_to_log_and_console);

// Byte b of a palette table viewed as bytes (byte 2k the low byte of element k), 0 outside it.
int palette_table_byte(data::ConstWordSpan table, std::int64_t b);

}  // namespace vellum::display
