/*
 * Checks SdlMusic, which plays songs through SDL_mixer, and midi_file_problem, which judges the
 * bytes of a MIDI file before they are played. The player tests send the audio to a temporary file
 * through SDL's disk driver and measure loudness as a root mean square, from that file or from a
 * hook on the mixer's output. The environment variables that arrange this must be in place before
 * open, so they are members of the fixture. The MIDI tests need no audio: bytes, be and midi
 * assemble files, sound or broken, and view passes them to the checker.
 */
#include "platform/sdl/sdl_music.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "builder/game_source.h"
#include "builder/score.h"
#include "support/temp_dir.h"

namespace vellum::platform {
namespace {

// Sample rate of the recorded output. With two channels of two bytes each it makes 88200 bytes a
// second.
constexpr int kRate = 22050;

// Sets or unsets an environment variable for the length of a scope, then puts the former state
// back. An empty optional means unset, which differs from set to an empty string. The name is kept
// as a pointer and must outlive the object; string literals do. Nested objects for the same
// variable have to end in reverse order, as scopes make them do.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Copied into a string before set() runs, because changing the variable may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedEnv() { set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

// Builds a string from byte values, including zeros, which a string literal converted to
// std::string would stop at.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// Writes the lowest count bytes of a number with the highest first, as MIDI files store them:
// be(96, 2) gives 00 60.
std::string be(std::uint32_t value, int count) {
    std::string out;
    for (int i = count - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// Joins a 14-byte header and one MTrk chunk for each track, with the chunk lengths taken from the
// real data. The first track's length therefore sits at bytes 18 to 21 and its events start at 22.
// track_count lets the header claim another number of tracks than the file holds.
std::string midi(const std::vector<std::string>& tracks, int format = 1, int division = 96,
                 std::optional<int> track_count = std::nullopt) {
    std::string out = "MThd" + be(6, 4) + be(format, 2) +
                      be(track_count.value_or(static_cast<int>(tracks.size())), 2) +
                      be(division, 2);
    for (const auto& t : tracks) out += "MTrk" + be(static_cast<std::uint32_t>(t.size()), 4) + t;
    return out;
}

// The span only points into the string, so the string has to stay alive while the span is in use.
std::span<const std::uint8_t> view(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Every test plays into a file instead of a sound card, with the soundfont the player would
// choose by itself.
class SdlMusicTest : public ::testing::Test {
  protected:
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        test::write_file(dir_ / name, bytes);
        return dir_ / name;
    }
    std::filesystem::path output() const { return dir_ / "output.raw"; }

    // Declared first because file_ builds its path from it. Members are destroyed in reverse, so
    // the environment is restored before the directory goes.
    test::TempDir dir_;
    ScopedEnv driver_{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file_{"SDL_DISKAUDIOFILE", (dir_ / "output.raw").string()};
    ScopedEnv soundfonts_{"SDL_SOUNDFONTS", std::nullopt};
};

// Root mean square of S16LE samples, as a fraction of full scale.
double rms(const std::string& raw, std::size_t first_byte = 0) {
    double sum = 0.0;
    std::size_t count = 0;
    // The start is rounded down to an even byte so that the two halves of a sample stay together,
    // and an odd byte at the end is ignored.
    for (std::size_t i = first_byte & ~std::size_t{1}; i + 1 < raw.size(); i += 2) {
        // The casts to unsigned char stop a low byte of 0x80 or more from spreading its sign over
        // the high byte. Bytes 80 01 give 384; with signed chars they would give -128.
        const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(raw[i]) |
                                                      static_cast<unsigned char>(raw[i + 1]) << 8);
        sum += static_cast<double>(sample) * sample;
        ++count;
    }
    // An empty range counts as silence and avoids a division by zero.
    return count ? std::sqrt(sum / static_cast<double>(count)) / 32768.0 : 0.0;
}

TEST_F(SdlMusicTest, MidiSongSoundsThroughTheMixerAndLoops) {
    const auto song = write("song.mid", builder::short_midi_song());  // half a second
    {
        SdlMusic music;
        std::string note;
        ASSERT_TRUE(music.open(note)) << note;
        ASSERT_TRUE(Mix_HasMusicDecoder("MIDI")) << note;
        std::string error;
        ASSERT_TRUE(music.load_music(song, error)) << error;
        music.play_looping();
        // Two seconds cover the half-second song about four times, so the end of the recording has
        // sound only if the song loops.
        SDL_Delay(2000);
        // Closed before the file is read, so that the recording is complete.
        music.close();
        EXPECT_FALSE(music.is_open());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    const std::string raw = test::read_file(output());
    constexpr std::size_t kBytesPerSecond = kRate * 2 * 2;
    // At least a second and a half, or 132300 bytes. This also keeps the subtraction below from
    // wrapping round, since it takes half a second off an unsigned size.
    ASSERT_GT(raw.size(), kBytesPerSecond * 3 / 2);
    const double whole = rms(raw);
    const double last_half_second = rms(raw, raw.size() - kBytesPerSecond / 2);
    std::cout << "RMS over " << raw.size() / 4 << " frames: " << whole
              << ", over the last half second: " << last_half_second << "\n";
    EXPECT_GT(whole, 0.01);
    // Long after the song's one note would have ended without looping.
    EXPECT_GT(last_half_second, 0.005);
}

// What the mixer hands to the device, measured apart for each phase of a test.
struct MixMeter {
    // Phase 0 collects what should not be measured, such as the sound around a change; the test
    // reads phases 1 to 4.
    static constexpr int kPhases = 5;
    // Atomic because the test changes it while the mixer calls listen from the audio thread. The
    // plain arrays are written only by listen and are read after the hook has been removed.
    std::atomic<int> phase{0};
    std::array<double, kPhases> sum{};
    std::array<long, kPhases> samples{};

    // Static because SDL_mixer takes a plain function and hands the meter back as self. The phase
    // is loaded once, so a whole chunk counts towards a single phase.
    static void listen(void* self, Uint8* stream, int length) {
        auto& meter = *static_cast<MixMeter*>(self);
        const int p = meter.phase.load();
        for (int i = 0; i + 1 < length; i += 2) {
            const auto sample = static_cast<std::int16_t>(stream[i] | stream[i + 1] << 8);
            meter.sum[p] += static_cast<double>(sample) * sample;
            ++meter.samples[p];
        }
    }
    double rms(int p) const {
        return samples[p] ? std::sqrt(sum[p] / static_cast<double>(samples[p])) / 32768.0 : 0.0;
    }
};

TEST_F(SdlMusicTest, PauseAndVolumeZeroSilenceTheSongAndResumeBringsItBack) {
    const auto song = write("song.mid", builder::short_midi_song());
    SdlMusic music;
    std::string note;
    ASSERT_TRUE(music.open(note)) << note;
    ASSERT_TRUE(Mix_HasMusicDecoder("MIDI")) << note;
    std::string error;
    ASSERT_TRUE(music.load_music(song, error)) << error;

    MixMeter meter;
    Mix_SetPostMix(&MixMeter::listen, &meter);
    // Each phase is measured over several chunks of 186 ms, after the chunks mixed before the
    // change (and the synthesiser's volume ramp) have gone.
    const auto phase = [&](int p) {
        // The 400 ms let two chunks of 186 ms pass, 372 ms in all, before counting starts. The 600
        // ms that follow hold about three more.
        meter.phase = 0;
        SDL_Delay(400);
        meter.phase = p;
        SDL_Delay(600);
    };
    music.play_looping();
    phase(1);
    music.pause();
    phase(2);
    music.resume();
    phase(3);
    music.set_volume(0);
    phase(4);
    EXPECT_EQ(Mix_PlayingMusic(), 1);  // silent, not stopped
    // Sends the sound of the restart below to the unused phase, so the figures for phase 4 stay as
    // measured.
    meter.phase = 0;
    // Starting a song again after a pause plays it.
    music.pause();
    music.play_looping();
    // A song restarted while paused could count as playing and yet stay silent, so the paused flag
    // is checked.
    EXPECT_EQ(Mix_PausedMusic(), 0);
    // The hook points at meter, a local of this test, so it is removed before meter goes away and
    // before its sums are read.
    Mix_SetPostMix(nullptr, nullptr);
    music.close();

    std::cout << "RMS playing " << meter.rms(1) << ", paused " << meter.rms(2) << ", resumed "
              << meter.rms(3) << ", at volume 0 " << meter.rms(4) << "\n";
    // A phase without samples has an rms of 0, which would let the silence checks pass with
    // nothing measured.
    for (int p = 1; p <= 4; ++p) ASSERT_GT(meter.samples[p], 0) << "phase " << p;
    EXPECT_GT(meter.rms(1), 0.01);
    EXPECT_LT(meter.rms(2), 1e-4);
    EXPECT_GT(meter.rms(3), 0.01);
    // Only the synthesiser's reverb still rings, far below the song.
    EXPECT_LT(meter.rms(4), meter.rms(1) / 20);
}

TEST_F(SdlMusicTest, VolumeIsTheMixersWithinItsRange) {
    SdlMusic music;
    EXPECT_EQ(music.volume(), 0);  // no mixer yet
    std::string note;
    ASSERT_TRUE(music.open(note)) << note;
    struct Case {
        int set;
        int expected;
    };
    // Values outside 0 to 128 are brought to the nearest end. The order matters for the last case:
    // -5 follows a volume of 128, so a call that was merely ignored would show up as 128 instead
    // of 0.
    for (const Case c : {Case{0, 0}, Case{16, 16}, Case{128, 128}, Case{200, 128}, Case{-5, 0}}) {
        music.set_volume(c.set);
        EXPECT_EQ(music.volume(), c.expected) << c.set;
        // An argument of -1 asks the mixer for its volume without changing it.
        EXPECT_EQ(Mix_VolumeMusic(-1), c.expected) << c.set;
    }
}

TEST_F(SdlMusicTest, SongsThatCannotBeLoadedLeaveNoSongAndAReason) {
    SdlMusic music;
    std::string note;
    ASSERT_TRUE(music.open(note)) << note;
    const auto good = write("good.mid", builder::short_midi_song());
    const std::string text = "This is not a song, only a few words of text.\n";
    // Broken MIDI files would otherwise hang the mixer as soon as they loop.
    const std::string header_only = builder::short_midi_song().substr(0, 14);
    // A note starts at tick 0 and the track ends at tick 0, so looping it would never move time
    // forward.
    const std::string silent_song = midi({bytes({0x00, 0x90, 0x3C, 0x60, 0x00, 0xFF, 0x2F, 0x00})});
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // none: the file does not exist
        const char* reason;
    };
    // An empty reason is found in any text, so for those cases only the check for a non-empty
    // error says something. They fail in the mixer or on the disk, where the wording is not this
    // code's.
    const Case cases[] = {
        {"notes.txt", text, ""},
        {"noise.ogg", text, ""},
        {"words.mid", text, "not a standard MIDI file"},
        {"empty.mid", "", "not a standard MIDI file"},
        {"header.mid", header_only, "track 1 is missing"},
        {"silent.mid", silent_song, "lasts no time"},
        {"nothing.mid", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        // A good song is loaded and started in every round, so each failure has a playing song to
        // remove.
        ASSERT_TRUE(music.load_music(good, error)) << error;
        music.play_looping();
        // Without bytes nothing is written, and the path names a file that does not exist.
        const auto file = c.bytes ? write(c.name, *c.bytes) : dir_ / c.name;
        EXPECT_FALSE(music.load_music(file, error)) << c.name;
        EXPECT_NE(error, "") << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(music.has_song()) << c.name;
        EXPECT_EQ(Mix_PlayingMusic(), 0) << c.name;  // the old song went with it
        // With the old song gone, asking to play must leave the mixer idle and not bring that song
        // back.
        music.play_looping();
        EXPECT_EQ(Mix_PlayingMusic(), 0) << c.name;
    }
}

TEST_F(SdlMusicTest, EveryCallIsSafeWithoutASongOrWithoutAudio) {
    SdlMusic music;
    // Run once before open and once after it, to cover both having no mixer and having a mixer
    // without a song.
    const auto calls = [&] {
        music.play_looping();
        music.pause();
        music.resume();
        music.free_music();
        music.set_volume(64);
    };
    calls();
    std::string error;
    // The song itself is good; loading fails because no mixer is open, and the error must say
    // something.
    EXPECT_FALSE(music.load_music(write("song.mid", builder::short_midi_song()), error));
    EXPECT_NE(error, "");
    music.close();

    std::string note;
    ASSERT_TRUE(music.open(note)) << note;
    calls();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(music.volume(), 64);
    // Opening twice keeps the mixer as it is; closing twice is harmless.
    ASSERT_TRUE(music.open(note));
    // A second open that set the mixer up afresh could lose the volume of 64 chosen by calls().
    EXPECT_EQ(music.volume(), 64);
    music.close();
    music.close();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(SdlMusicTest, AFailedOpenShutsTheAudioAndALaterOpenWorks) {
    SdlMusic music;
    std::string note;
    {
        // Hides the fixture's "disk" driver for this block only. Its destructor brings that back,
        // which the later open relies on.
        ScopedEnv no_driver("SDL_AUDIODRIVER", "no-such-driver");
        EXPECT_FALSE(music.open(note));
    }
    EXPECT_NE(note, "");
    EXPECT_FALSE(music.is_open());
    // A failed open must not leave the audio subsystem started, since the caller has no open
    // player to close.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    std::string error;
    // The load fails, but write has already created song.mid, which the last line loads once the
    // mixer is open.
    EXPECT_FALSE(music.load_music(write("song.mid", builder::short_midi_song()), error));

    ASSERT_TRUE(music.open(note)) << note;
    EXPECT_TRUE(music.is_open());
    EXPECT_TRUE(music.load_music(dir_ / "song.mid", error)) << error;
}

TEST_F(SdlMusicTest, AMissingSoundfontIsNamedAsTheCauseOfSilence) {
    // This path is never created. It replaces the fixture's unset variable, so it is the soundfont
    // the note must name.
    const std::string missing = (dir_ / "none.sf2").string();
    ScopedEnv soundfont("SDL_SOUNDFONTS", missing);
    SdlMusic music;
    std::string note;
    ASSERT_TRUE(music.open(note)) << note;  // silence is no failure
    // Where the mixer has a MIDI decoder without this soundfont, songs are not silent and there is
    // nothing to report.
    if (Mix_HasMusicDecoder("MIDI")) GTEST_SKIP() << "this mixer plays MIDI without a soundfont";
    EXPECT_NE(note.find("MIDI songs will be silent"), std::string::npos) << note;
    EXPECT_NE(note.find(missing), std::string::npos) << note;
}

TEST(MidiFileProblem, AcceptsWhatTheSynthesiserPlays) {
    const std::string end = bytes({0x00, 0xFF, 0x2F, 0x00});
    // Key 0x3C goes on at tick 0 and off 0x60, or 96, ticks later, which is one beat at the
    // default division of 96.
    const std::string note = bytes({0x00, 0x90, 0x3C, 0x60, 0x60, 0x80, 0x3C, 0x40});
    const std::string built = builder::compile_score(
        "tempo 90\ntrack lead 1\ntrack beat drums\nlead: c4:8 e g [c e g]:2\nbeat: kick:4 hat\n",
        "test.score");
    // In the running status case the second event, 60 3C 00, has no status byte and reuses 0x90.
    // Its velocity of 0 ends the note after 96 ticks.
    const std::vector<std::string> files = {
        builder::short_midi_song(),
        built,
        midi({note + end}, 0),
        midi({note}),            // no end-of-track event: the track ends with its chunk
        midi({"", note + end}),  // an empty track beside one that lasts
        midi({bytes({0x60, 0xFF, 0x2F, 0x00})}),  // a silent bar is still a song
        midi({bytes({0x00, 0xFF, 0x01, 0x02, 'h', 'i', 0x00, 0xF0, 0x00}) + note + end}),
        midi({bytes({0x00, 0x90, 0x3C, 0x60, 0x60, 0x3C, 0x00}) + end}),  // running status
        midi({note + end + bytes({0x00, 0xF4})}),  // what follows the end is never read
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        // An empty string is the checker's answer for a file without a problem.
        EXPECT_EQ(midi_file_problem(view(files[i])), "") << "file " << i;
    }
}

TEST(MidiFileProblem, RejectsWhatTheSynthesiserCannotParseOrWouldLoopOnForever) {
    const std::string end = bytes({0x00, 0xFF, 0x2F, 0x00});
    const std::string note = bytes({0x00, 0x90, 0x3C, 0x60, 0x60, 0x80, 0x3C, 0x40});
    const std::string song = midi({note + end});
    struct Case {
        const char* what;
        std::string file;
        const char* reason;
    };
    std::string long_track = song;
    // Byte 21 is the lowest byte of the first track's length. The track has 12 bytes, 8 for the
    // note and 4 for the end, and now claims 100.
    long_track[21] = 100;  // the track claims more bytes than the file has
    // The high bit of the division marks SMPTE timing: 0xE7 is -25, for 25 frames a second, and
    // 0x28 is 40 ticks a frame.
    std::string smpte = midi({note + end}, 1, 0xE728);
    std::string big_header = song;
    // Byte 7 is the lowest byte of the header's length, raised here from 6 to 7.
    big_header[7] = 7;
    // Each case breaks one rule, and its reason is a part of the expected message. The file with
    // 256 tracks holds only one, so the count has to be refused before a missing track is noticed.
    // The long sysex claims 0x7F, or 127, bytes where 5 are left in its track.
    const Case cases[] = {
        {"nothing", "", "not a standard MIDI file"},
        {"a RIFF MIDI file", "RIFF" + be(4, 4) + "RMID" + song, "not a standard MIDI file"},
        {"a header cut short", song.substr(0, 13), "not a standard MIDI file"},
        {"a header of 7 bytes", big_header, "header of an unknown size"},
        {"format 3", midi({note + end}, 3), "unknown kind"},
        {"no tracks", midi({}), "without tracks"},
        {"256 tracks", midi({note + end}, 1, 96, 256), "can count"},
        {"SMPTE timing", smpte, "SMPTE"},
        {"no ticks in a beat", midi({note + end}, 1, 0), "tick length"},
        {"a missing track", midi({note + end}, 1, 96, 2), "track 2 is missing"},
        {"a chunk that is no track",
         "MThd" + be(6, 4) + be(0, 2) + be(1, 2) + be(96, 2) + "MTxt" + be(4, 4) + end,
         "track 1 does not start"},
        {"a track longer than the file", long_track, "track 1 is cut off"},
        {"an event cut off", midi({note + bytes({0x00, 0x90, 0x3C})}), "cut off inside an event"},
        {"a delta time of five bytes", midi({bytes({0x81, 0x81, 0x81, 0x81, 0x01}) + note + end}),
         "delta time"},
        {"data before any status", midi({bytes({0x00, 0x3C, 0x60}) + note + end}), "data byte"},
        {"a system message", midi({bytes({0x00, 0xF4}) + note + end}), "system message"},
        {"a tempo of two bytes", midi({bytes({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}) + note + end}),
         "tempo"},
        {"a time signature of three bytes",
         midi({bytes({0x00, 0xFF, 0x58, 0x03, 0x04, 0x02, 0x18}) + note + end}), "time signature"},
        {"a key signature of one byte", midi({bytes({0x00, 0xFF, 0x59, 0x01, 0x00}) + note + end}),
         "key signature"},
        {"a sysex longer than its track", midi({bytes({0x00, 0xF0, 0x7F, 0x01}) + end}),
         "cut off inside an event"},
        {"a song of no length", midi({bytes({0x00, 0x90, 0x3C, 0x60}) + end}), "lasts no time"},
        {"two tracks of no length", midi({end, bytes({0x00, 0x90, 0x3C, 0x60})}), "lasts no time"},
    };
    for (const Case& c : cases) {
        const std::string problem = midi_file_problem(view(c.file));
        // An accepted file gives an empty string, in which no reason can be found, so this also
        // catches a broken file that passes.
        EXPECT_NE(problem.find(c.reason), std::string::npos) << c.what << ": " << problem;
    }
}

}  // namespace
}  // namespace vellum::platform
