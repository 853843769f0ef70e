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

namespace vellum::interpreter {

// The interpreter is the script machine's upper half: its types and operations are this
// file's vocabulary.
using namespace script;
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

void play_song(game::Game& game) {
    // play_song resumes the song already chosen rather than starting it again. Without audio
    // the choice is still remembered, so current_song answers the same.
    audio::play_song(game.music, game.platform, game.working_directory, game.game_prefix,
                     game.script.args[0]);
}

void pause_music(game::Game& game) {
    audio::pause_music(game.music, game.platform);
}

void current_song(game::Game& game) {
    game.script.script_value = game.music.current_song;
}

void music_volume(game::Game& game) {
    game.script.script_value = audio::get_music_volume(game.music) * kScriptVolumeScale;
}

void set_music_volume(game::Game& game) {
    audio::set_music_volume(game.music, game.platform,
                            static_cast<int>(data::clamp(game.script.args[0], 0, kScriptVolumeMax) /
                                             kScriptVolumePerLevel));
}

void fade_out(game::Game& game) {
    const auto& a = game.script.args;
    script_fade_out(game, component_value(a[0]), component_value(a[1]), component_value(a[2]));
}

void reload_palette(game::Game& game) {
    display::load_master_palette(game.display.palettes, game.game_prefix,
                                 game::error_prompt_reporter(game));
}

void add_to_palette(game::Game& game) {
    const auto& a = game.script.args;
    for (std::size_t i = colour_index(a[3]); i <= colour_index(a[4]); ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            auto& v = component(game, i, c);
            v = component_value(std::int64_t{v} + a[c]);
        }
    }
}

void palette_component(game::Game& game) {
    const auto& a = game.script.args;
    game.script.script_value =
        component(game, colour_index(a[0]), static_cast<std::size_t>(data::clamp(a[1], 0, 2)));
}

void set_palette_component(game::Game& game) {
    const auto& a = game.script.args;
    component(game, colour_index(a[0]), static_cast<std::size_t>(data::clamp(a[1], 0, 2))) =
        component_value(a[2]);
}

void grey_palette(game::Game& game) {
    const auto& a = game.script.args;
    for (std::size_t i = colour_index(a[0]); i <= colour_index(a[1]); ++i) {
        const std::int64_t sum =
            std::int64_t{component(game, i, 0)} + component(game, i, 1) + component(game, i, 2);
        const auto grey = component_value(data::round_half_even(sum / 3.0));
        for (std::size_t c = 0; c < 3; ++c) component(game, i, c) = grey;
    }
}

void show_palette(game::Game& game) {
    auto& d = game.display;
    // A scene still waiting for its fade-in gets the changed colours from it; showing them now
    // would light up the page of the scene before.
    if (d.palettes.fade_in_pending == 0) {
        display::set_palette(d.video, game.platform, d.palettes.master);
    }
}

void show_number(game::Game& game) {
    // The number as number_text writes it, without the blank before a positive one.
    walkabout::show_corner_text(game.walkabout, std::to_string(game.script.args[0]));
}

void hide_number(game::Game& game) {
    walkabout::show_corner_text(game.walkabout, {});
}

constexpr Command kRows[] = {
    {28, "play_song", 1, 1, play_song},
    {29, "pause_music", 0, 0, pause_music},
    {75, "fade_out", 3, 3, fade_out},
    {76, "fade_in", 0, 0, script_fade_in},
    {77, "show_number", 1, 1, show_number},
    {79, "hide_number", 0, 0, hide_number},
    {103, "reload_palette", 0, 0, reload_palette},
    {104, "add_to_palette", 5, 5, add_to_palette},
    {105, "palette_component", 2, 2, palette_component},
    {106, "set_palette_component", 3, 3, set_palette_component},
    {107, "show_palette", 0, 0, show_palette},
    {109, "grey_palette", 2, 2, grey_palette},
    {187, "music_volume", 0, 0, music_volume},
    {188, "set_music_volume", 1, 1, set_music_volume},
    {203, "current_song", 0, 0, current_song},
};
static_assert(numbers_rise_and_names_differ(kRows));

}  // namespace

std::span<const Command> screen_commands() {
    return kRows;
}

}  // namespace vellum::interpreter
