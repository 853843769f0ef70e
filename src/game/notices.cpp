/*
 * Draws two blocking notices straight onto page 0, each of which holds its caller until a key
 * arrives. The error notice branches on that key, either unwinding the caller with an exception or
 * returning so that loading goes on. The version notice ignores which key it was and returns
 * either way. Both work on the Game's shared video state, so the error notice saves the displayed
 * palette before changing it.
 */
#include "game/notices.h"

#include <string>

#include "display/boxes.h"
#include "display/palette.h"
#include "display/text.h"
#include "input/keys.h"
#include "platform/exit_request.h"

namespace vellum::game {
namespace {

constexpr int kEscape = 1;

// Keeps the low six bits of each word, so 63 stays 63 and 64 becomes 0. Entries beyond the end of
// a short master stay 0.
platform::Palette6 master_as_shown(const data::WordBuffer& master) {
    platform::Palette6 out{};
    for (std::size_t i = 0; i < out.size() && i < master.size(); ++i) {
        out[i] = static_cast<std::uint8_t>(master[i] & 63);
    }
    return out;
}

}  // namespace

void error_prompt(Game& game, std::string_view message) {
    auto& d = game.display;
    auto& video = d.video;
    display::draw_box(video, 160, 100, 300, 180, 3, 0);
    display::draw_outlined_text(video, d.text, message, display::center_text_x(message, 160), 20,
                                15, 0);
    display::draw_outlined_text(video, d.text, "Press ESC to cleanly close GAME.EXE", 15, 40, 7, 0);
    display::draw_outlined_text(video, d.text, "or any other key to ignore the", 15, 50, 7, 0);
    display::draw_outlined_text(video, d.text, "error and try to continue playing.", 15, 60, 7, 0);

    // Loading fades to black before the game's data is read, and a notice nobody can see would
    // leave the player waiting for nothing.
    const platform::Palette6 before = video.displayed_palette;
    const platform::Palette6 master = master_as_shown(d.palettes.master);
    // Any difference counts, not just black, so a partly faded screen is swapped and put back too.
    const bool restore = before != master;
    if (restore) video.displayed_palette = master;
    display::present_page(video, game.platform, 0);

    const int key = input::wait_for_any_key(game.platform);
    // The exception carries its own copy of the text, since the view may point at a string that
    // unwinding destroys. Leaving here skips the palette restore below.
    if (key == kEscape) {
        throw platform::ExitRequest{1, false, std::string(message)};
    }
    if (restore) {
        video.displayed_palette = before;
        display::apply_palette(video, game.platform);
    }
}

// The reporter holds game by reference and must not outlive it. Calling it can throw ExitRequest
// through the loader that reports the error.
data::ErrorReporter error_prompt_reporter(Game& game) {
    return [&game](std::string_view message) { error_prompt(game, message); };
}

void check_game_version(Game& game, int version) {
    if (version == data::kSupportedFormatVersion) return;
    auto& d = game.display;
    auto& video = d.video;
    display::clear_page(video, 0);
    display::clear_page(video, 1);
    display::draw_box(video, 160, 100, 240, 100, 3, 0);
    const auto plain = [&](std::string_view line, int y) {
        display::set_text_colour(d.text, 7, 0);
        display::draw_text(video, d.text, line, 52, y, 0);
    };
    // Equality has already returned, so with 5 supported, 4 comes here and 6 goes to the other
    // branch.
    if (version < data::kSupportedFormatVersion) {
        display::draw_outlined_text(video, d.text, "Obsolete RPG File", 52, 70, 14, 0);
        plain("this game was created with", 82);
        plain("an obsolete version of the", 90);
        plain("VELLUMKIT. It may not run", 98);
        plain("as intended.", 106);
    } else {
        display::draw_outlined_text(video, d.text, "Unsupported RPG File", 52, 70, 15, 0);
        plain("this game has features", 82);
        plain("that are not supported in", 90);
        plain("this version of the", 98);
        plain("VELLUMKIT. Download the", 106);
        plain("latest version at", 114);
        plain(game.settings.update_address, 122);
    }
    display::present_page(video, game.platform, 0);
    display::fade_in(video, d.palettes, game.platform);
    input::wait_for_any_key(game.platform);
    display::fade_out(video, d.palettes, game.platform, 0, 0, 0);
}

}  // namespace vellum::game
