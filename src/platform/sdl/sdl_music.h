#pragma once
// Songs through SDL2_mixer, whose MIDI goes through FluidSynth and a General MIDI soundfont.
// It needs no window: tests drive it on SDL's disk or dummy audio driver.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

typedef struct _Mix_Music Mix_Music;

namespace vellum::platform {

class SdlMusic {
  public:
    SdlMusic() = default;
    ~SdlMusic();
    SdlMusic(const SdlMusic&) = delete;
    SdlMusic& operator=(const SdlMusic&) = delete;

    // Starts SDL's audio and opens the mixer at 22050 Hz, signed 16-bit little-endian stereo,
    // 4096-sample chunks. False with the reason in note when there is no audio; the audio
    // subsystem is then shut again. True otherwise, with note naming anything that will keep
    // songs silent (empty when nothing will). Opening again while open changes nothing.
    bool open(std::string& note);
    // Stops and frees the song and shuts the mixer and SDL's audio, but no other subsystem.
    void close();
    bool is_open() const { return open_; }

    // Frees the current song and loads the file in its place; false with the reason when it
    // cannot be loaded (or the audio is not open), leaving no song.
    bool load_music(const std::filesystem::path& file, std::string& error);
    void free_music();
    bool has_song() const { return music_ != nullptr; }
    // These do nothing without a song.
    void play_looping();
    void pause();
    void resume();
    // The mixer's music volume, 0 to 128; without open audio there is no mixer to set, and 0
    // is reported.
    void set_volume(int volume);
    int volume() const;

  private:
    bool open_ = false;
    std::string note_;
    Mix_Music* music_ = nullptr;
};

// Why these bytes must not reach the MIDI synthesiser, or empty when they may. FluidSynth takes
// any file at load time and parses it only when playing starts; a file it cannot parse, or a
// song that lasts no time at all, then restarts forever inside the audio callback when looped,
// and the whole program hangs. So the file is checked here first, as strictly as it parses.
std::string midi_file_problem(std::span<const std::uint8_t> bytes);

}  // namespace vellum::platform
