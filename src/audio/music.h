#pragma once
// The one background song: lookup among the unpacked lumps, the audio's lifetime, the game's
// 16 volume levels and the volume fades around screen transitions. Playback itself belongs to
// the platform's mixer; when the audio could not be opened every operation here is silent.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace vellum::audio {

enum class AudioState : int {
    Closed = 0,
    Open = 1,
    Failed = -1,  // never retried: the game stays silent for the rest of the process
};

inline constexpr int kMaxMusicVolume = 15;
inline constexpr int kOpenMusicVolume = 8;
// Put back into the mixer at close_audio when its own volume was never seen (or was silence).
inline constexpr int kFallbackMixerVolume = 64;

struct Music {
    AudioState state = AudioState::Closed;
    bool has_song = false;  // the mixer holds a song object
    bool paused = false;
    int music_volume = kOpenMusicVolume;  // MusicVolume, 0 to 15
    int initial_mixer_volume = -1;        // the mixer's own volume as first queried
    // MIDI files converted from BAM songs while the audio is open; removed at close_audio.
    std::vector<std::filesystem::path> converted_files;
    int current_song = -1;  // CurrentSong: the song last started by play_song, -1 for none
    // The volume the music comes back to after the silences around screen changes.
    int restore_volume = 8;
};

// The mixer's 0 to 128 for a level 0 to 15: silence at 0, 16 at 1, 128 at 15.
int mixer_volume_for(int level);

void open_audio(Music& music, platform::Platform& platform);
void close_audio(Music& music, platform::Platform& platform);

// Resumes song n when it is already the current song; otherwise plays the first of
// working_directory/song<n>.mid, working_directory/song<n>.bam and game_prefix + "." + n that
// exists (the previous song keeps playing when none does). game_prefix is the lump name prefix
// of data::resolve_game_prefix.
void play_song(Music& music, platform::Platform& platform,
               const std::filesystem::path& working_directory, std::string_view game_prefix, int n);
// Plays a file by the type its name ends in: ".mid", ".ogg", ".mod", anything else a BAM song,
// which is converted once into path + ".mid".
void play_song_file(Music& music, platform::Platform& platform, std::string_view path);

void pause_music(Music& music, platform::Platform& platform);
void resume_music(Music& music, platform::Platform& platform);

// Levels outside 0 to 15 are held at the nearer end.
void set_music_volume(Music& music, platform::Platform& platform, int level);
int get_music_volume(const Music& music);
// Steps the level one at a time to the target, both ends included, with a 10 ms pause after
// each step; blocks for the whole fade.
void fade_music_volume(Music& music, platform::Platform& platform, int target);

}  // namespace vellum::audio
