/*
 * Keeps one looping song playing through the platform's mixer and sets its volume on a scale of 16
 * levels. play_song turns a song number into a path and hands it to play_song_file, which converts
 * a BAM song when needed, swaps the mixer's song and starts the new one. The Music record carries
 * the state between calls. Loading needs a successful open_audio first; close_audio then undoes
 * what playing left behind, in the mixer and on disk.
 */
#include "audio/music.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

#include "audio/bam_to_midi.h"
#include "data/debug_log.h"

namespace vellum::audio {
namespace {

constexpr int kFadeStepMs = 10;

bool file_exists(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload answers false on a file system error, where the plain overload would
    // throw.
    return std::filesystem::exists(path, ec);
}

int clamp_level(int level) {
    return std::clamp(level, 0, kMaxMusicVolume);
}

enum class SongType { Midi, Ogg, Module, Bam };

SongType song_type(std::string_view path) {
    // A path shorter than four characters is taken whole, so the subtraction cannot wrap; it then
    // matches no suffix and counts as BAM.
    std::string tail(path.substr(path.size() >= 4 ? path.size() - 4 : 0));
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".mid") return SongType::Midi;
    if (tail == ".ogg") return SongType::Ogg;
    if (tail == ".mod") return SongType::Module;
    return SongType::Bam;
}

}  // namespace

int mixer_volume_for(int level) {
    level = clamp_level(level);
    // Level 0 is set apart because the formula would give 8 there; level 8 gives 72.
    return level == 0 ? 0 : 8 * level + 8;
}

void open_audio(Music& music, platform::Platform& platform) {
    if (music.state != AudioState::Closed) return;
    std::string note;
    if (!platform.open_audio(note)) {
        data::debug_log("Can't open audio");
        if (!note.empty()) data::debug_log(note);
        music.state = AudioState::Failed;
        return;
    }
    // Open but perhaps unable to sound (no MIDI synthesiser, say): worth a line, not a failure.
    if (!note.empty()) data::debug_log(note);
    music.music_volume = kOpenMusicVolume;
    music.state = AudioState::Open;
    music.paused = false;
}

void close_audio(Music& music, platform::Platform& platform) {
    if (music.state != AudioState::Open) return;
    // The volume goes back while the mixer is still open, so this has to come before
    // platform.close_audio.
    platform.set_music_volume(music.initial_mixer_volume >= 1 ? music.initial_mixer_volume
                                                              : kFallbackMixerVolume);
    if (music.has_song) platform.free_music();
    music.has_song = false;
    music.paused = false;
    platform.close_audio();
    music.state = AudioState::Closed;
    for (const auto& file : music.converted_files) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    music.converted_files.clear();
}

void play_song(Music& music, platform::Platform& platform,
               const std::filesystem::path& working_directory, std::string_view game_prefix,
               int n) {
    if (n == music.current_song) {
        resume_music(music, platform);
        return;
    }
    const std::string s = std::to_string(n);
    const std::string candidates[] = {
        (working_directory / ("song" + s + ".mid")).string(),
        (working_directory / ("song" + s + ".bam")).string(),
        std::string(game_prefix) + "." + s,  // the older lump name, always a BAM song
    };
    for (const std::string& path : candidates) {
        if (file_exists(path)) {
            play_song_file(music, platform, path);
            break;
        }
    }
    music.current_song = n;
}

void play_song_file(Music& music, platform::Platform& platform, std::string_view path) {
    while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
    const SongType type = song_type(path);
    if (music.state != AudioState::Open) return;

    std::string file(path);
    if (type == SongType::Bam) {
        file += ".mid";
        if (!file_exists(file)) {
            convert_bam_to_midi(std::string(path), file);
            // Listed only when it was made here, so a .mid that already lay beside the BAM song
            // survives close_audio.
            music.converted_files.emplace_back(file);
        }
    }

    // The old song is freed before the new one loads. A failed load therefore leaves silence and
    // has_song false, which turns pause_music and resume_music into no-ops.
    if (music.has_song) platform.free_music();
    music.has_song = false;
    std::string error;
    if (!platform.load_music(file, error)) {
        data::debug_log("Could not load song " + file);
        if (!error.empty()) data::debug_log(error);
        return;
    }
    music.has_song = true;
    platform.play_music_looping();
    music.paused = false;
    // Has to be read before the first set_music_volume below, or the game's own level would be
    // taken for the mixer's; -1 means not yet read.
    if (music.initial_mixer_volume == -1) music.initial_mixer_volume = platform.music_volume();
    platform.set_music_volume(mixer_volume_for(music.music_volume));
}

void pause_music(Music& music, platform::Platform& platform) {
    if (music.state != AudioState::Open || !music.has_song || music.paused) return;
    platform.pause_music();
    music.paused = true;
}

void resume_music(Music& music, platform::Platform& platform) {
    if (music.state != AudioState::Open || !music.has_song) return;
    platform.resume_music();
    music.paused = false;
}

void set_music_volume(Music& music, platform::Platform& platform, int level) {
    music.music_volume = clamp_level(level);
    if (music.state == AudioState::Open) {
        platform.set_music_volume(mixer_volume_for(music.music_volume));
    }
}

int get_music_volume(const Music& music) {
    return music.music_volume;
}

void fade_music_volume(Music& music, platform::Platform& platform, int target) {
    target = clamp_level(target);
    const int step = target < music.music_volume ? -1 : 1;
    // Fading from 10 to 8 sets 10, 9 and 8 and sleeps 30 ms in all. A target equal to the current
    // level is set once, with one pause.
    for (int level = music.music_volume;; level += step) {
        set_music_volume(music, platform, level);
        platform.sleep_ms(kFadeStepMs);
        if (level == target) break;
    }
}

}  // namespace vellum::audio
