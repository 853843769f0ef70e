// The commands for what the player sees and hears besides the map: the song, its volume, the
// palette and its fades, and the number shown at the bottom of the map screen.

#include <cstdint>
#include <string>

#include "audio/music.h"
#include "data/numbers.h"
#include "display/palette.h"
#include "game/game.h"
#include "game/notices.h"
#include "interpreter/commands.h"

namespace vellum::script {
namespace {

constexpr int kHighestColour = 255;
constexpr int kHighestComponent = 63;
// Scripts speak of the volume in 0..255; the game keeps 16 levels.
constexpr int kScriptVolumeMax = 255;
constexpr int kScriptVolumePerLevel = 16;
constexpr int kScriptVolumeScale = 17;

std::int32_t component_value(std::int64_t v) {
    return static_cast<std::int32_t>(data::clamp(v, 0, kHighestComponent));
}

std::size_t colour_index(std::int32_t a) {
    return static_cast<std::size_t>(data::clamp(a, 0, kHighestColour));
}

std::int32_t& component(game::Game& game, std::size_t colour, std::size_t c) {
    return game.display.palettes.master[3 * colour + c];
}

// A hold on a scene's fade-in ends with any fade-in that happened since: what is on screen then
// is no longer the script's darkness.
void drop_stale_hold(display::Palettes& p) {
    if (p.faded_in) p.held_fade_in = 0;
}

// A scene drawn behind a flat colour waits for its first frame to be shown before it fades in
// (fade_in_pending). A script that fades out meanwhile wants the scene kept dark until its own
// fade-in, so the waiting fade-in is taken from the loop and held.
void script_fade_out(game::Game& game, int red, int green, int blue) {
    auto& p = game.display.palettes;
    drop_stale_hold(p);
    if (p.fade_in_pending > 0) {
        p.held_fade_in = p.fade_in_pending;
        p.fade_in_pending = 0;
    }
    display::fade_out(game.display.video, p, game.platform, red, green, blue);
}

// Fading in now, before the loop has shown the scene's first frame, would bring up the page of
// the scene before, and the loop's own fade-in would follow as a second one. So a fade-in still
// to come is left to the loop, and a held one is handed back to it: it fades the music back up
// with the screen, as for any scene.
void script_fade_in(game::Game& game) {
    auto& p = game.display.palettes;
    drop_stale_hold(p);
    if (p.fade_in_pending > 0) {
        p.held_fade_in = 0;
        return;
    }
    if (p.held_fade_in > 0) {
        p.fade_in_pending = p.held_fade_in;
        p.held_fade_in = 0;
        return;
    }
    display::fade_in(game.display.video, p, game.platform);
}

bool run_music_command(game::Game& game, std::int32_t number) {
    auto& m = game.script;
    const auto& a = m.args;
    switch (number) {
        case 28:
            // play_song resumes the song already chosen rather than starting it again. Without
            // audio the choice is still remembered, so current_song answers the same.
            audio::play_song(game.music, game.platform, game.working_directory, game.game_prefix,
                             a[0]);
            return true;
        case 29:
            audio::pause_music(game.music, game.platform);
            return true;
        case 203:
            m.script_value = game.music.current_song;
            return true;
        case 187:
            m.script_value = audio::get_music_volume(game.music) * kScriptVolumeScale;
            return true;
        case 188:
            audio::set_music_volume(
                game.music, game.platform,
                static_cast<int>(data::clamp(a[0], 0, kScriptVolumeMax) / kScriptVolumePerLevel));
            return true;
        default:
            return false;
    }
}

bool run_palette_command(game::Game& game, std::int32_t number) {
    auto& m = game.script;
    const auto& a = m.args;
    auto& d = game.display;
    switch (number) {
        case 75:
            script_fade_out(game, component_value(a[0]), component_value(a[1]),
                            component_value(a[2]));
            return true;
        case 76:
            script_fade_in(game);
            return true;
        case 103:
            display::load_master_palette(d.palettes, game.game_prefix,
                                         game::error_prompt_reporter(game));
            return true;
        case 104:
            for (std::size_t i = colour_index(a[3]); i <= colour_index(a[4]); ++i) {
                for (std::size_t c = 0; c < 3; ++c) {
                    auto& v = component(game, i, c);
                    v = component_value(std::int64_t{v} + a[c]);
                }
            }
            return true;
        case 105:
            m.script_value = component(game, colour_index(a[0]),
                                       static_cast<std::size_t>(data::clamp(a[1], 0, 2)));
            return true;
        case 106:
            component(game, colour_index(a[0]), static_cast<std::size_t>(data::clamp(a[1], 0, 2))) =
                component_value(a[2]);
            return true;
        case 109:
            for (std::size_t i = colour_index(a[0]); i <= colour_index(a[1]); ++i) {
                const std::int64_t sum = std::int64_t{component(game, i, 0)} +
                                         component(game, i, 1) + component(game, i, 2);
                const auto grey = component_value(data::round_half_even(sum / 3.0));
                for (std::size_t c = 0; c < 3; ++c) component(game, i, c) = grey;
            }
            return true;
        case 107:
            // A scene still waiting for its fade-in gets the changed colours from it; showing
            // them now would light up the page of the scene before.
            if (d.palettes.fade_in_pending == 0) {
                display::set_palette(d.video, game.platform, d.palettes.master);
            }
            return true;
        default:
            return false;
    }
}

bool run_shown_number_command(game::Game& game, std::int32_t number) {
    auto& shown = game.walkabout.debug_text;
    switch (number) {
        case 77:
            // The number as number_text writes it, without the blank before a positive one.
            shown = std::to_string(game.script.args[0]);
            return true;
        case 79:
            shown.clear();
            return true;
        default:
            return false;
    }
}

}  // namespace

bool run_screen_command(game::Game& game, std::int32_t number) {
    return run_music_command(game, number) || run_palette_command(game, number) ||
           run_shown_number_command(game, number);
}

}  // namespace vellum::script
