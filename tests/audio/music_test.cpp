/*
 * Drives the music player through a recording platform and compares the sequence of mixer calls,
 * the log text and the files left on disk. Taking the recorded calls empties the list, so a
 * comparison covers the steps since the last take. Music carries the state between calls: current
 * song, pause flag, volume level and the converted files that closing deletes. The last two tests
 * use the headless platform, whose mixer looks at file contents and keeps play state.
 */
#include "audio/music.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/debug_log.h"
#include "platform/headless/headless_platform.h"
#include "support/quiet_platform.h"
#include "support/temp_dir.h"

namespace vellum::audio {
namespace {

namespace fs = std::filesystem;

// Records every music call in order; a song loads when its file exists and is not listed in
// refuse. The mixer reports reported_volume until the game sets one.
class MusicPlatform final : public test::QuietPlatform {
  public:
    // Time is the sum of the sleeps asked for, so fades run at once and their length can still be
    // checked.
    double now_seconds() override { return slept_ms / 1000.0; }
    void sleep_ms(int ms) override {
        calls.push_back("sleep " + std::to_string(ms));
        slept_ms += ms;
    }

    bool open_audio(std::string& note) override {
        calls.push_back("open");
        note = open_note;
        return open_succeeds;
    }
    void close_audio() override { calls.push_back("close"); }
    // The attempt is recorded before the decision, so a refused song still shows up as a load.
    // Because the file must exist, a converted song loads only if the converter really wrote it.
    bool load_music(const fs::path& file, std::string& error) override {
        calls.push_back("load " + file.filename().string());
        if (!fs::exists(file) || refuse.count(file.filename().string())) {
            error = "mixer says no";
            return false;
        }
        return true;
    }
    void free_music() override { calls.push_back("free"); }
    void play_music_looping() override { calls.push_back("play"); }
    void pause_music() override { calls.push_back("pause"); }
    void resume_music() override { calls.push_back("resume"); }
    void set_music_volume(int volume) override {
        calls.push_back("volume " + std::to_string(volume));
        // Reporting back what was last set lets the closing test tell the first volume query from
        // later ones.
        reported_volume = volume;
    }
    int music_volume() override { return reported_volume; }

    std::vector<std::string> take_calls() { return std::exchange(calls, {}); }

    bool open_succeeds = true;
    std::string open_note;
    std::set<std::string> refuse;
    int reported_volume = 100;
    int slept_ms = 0;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

class MusicTest : public ::testing::Test {
  protected:
    // The member initialisers run before this body, so work already has its path. prefix is a path
    // stem and not a directory: the old lump of song 3 is prefix + ".3", here work/game.3.
    MusicTest() {
        fs::create_directory(work);
        prefix = (work / "game").string();
    }

    void open() {
        // Drops the recorded "open" so that tests compare from the first song on.
        open_audio(music, platform);
        platform.take_calls();
    }
    void play(int n) { play_song(music, platform, work, prefix, n); }
    std::string log() const { return test::read_file(dir / data::kDebugLogName); }

    test::TempDir dir;
    test::ScopedCwd cwd{dir.path()};
    fs::path work = dir / "work";
    std::string prefix;
    MusicPlatform platform;
    Music music;
};

// Only the start of a MIDI file, without track length or events, which is enough because neither
// platform here plays the notes.
const std::string kMidi = std::string("MThd\0\0\0\6\0\0\0\1\0\x25", 14) + "MTrk";
// The magic and one note-on for note 0x3C on channel 0, a whole song as far as the converter is
// concerned.
const std::string kBam = "CBMF\x10\x3C";

TEST_F(MusicTest, OpeningLogsWhatKeepsItSilent) {
    open_audio(music, platform);
    EXPECT_EQ(music.state, AudioState::Open);
    EXPECT_EQ(get_music_volume(music), 8);
    EXPECT_EQ(log(), "");

    // This Music has not been opened yet, so the platform is asked again. Its note is logged
    // although opening succeeds, while an empty note, as above, logs nothing.
    Music quiet;
    platform.open_note = "no MIDI synthesiser: songs stay silent";
    open_audio(quiet, platform);
    EXPECT_EQ(quiet.state, AudioState::Open);
    EXPECT_EQ(log(), "no MIDI synthesiser: songs stay silent\n");
}

TEST_F(MusicTest, FailedAudioIsNeverRetriedAndEverythingIsSilent) {
    platform.open_succeeds = false;
    platform.open_note = "ALSA: no device";
    open_audio(music, platform);
    // The second call must stop at the Failed state: one "open" and one pair of log lines are
    // expected for both calls.
    open_audio(music, platform);
    EXPECT_EQ(music.state, AudioState::Failed);
    EXPECT_EQ(log(), "Can't open audio\nALSA: no device\n");

    test::write_file(work / "song1.mid", kMidi);
    test::write_file(work / "song2.bam", kBam);
    // While audio has failed, the song number and the volume level are still remembered, but the
    // platform is not called and song2.bam is not converted.
    play(1);
    play(2);
    pause_music(music, platform);
    resume_music(music, platform);
    set_music_volume(music, platform, 3);
    close_audio(music, platform);
    EXPECT_EQ(platform.take_calls(), Calls({"open"}));
    EXPECT_EQ(get_music_volume(music), 3);
    EXPECT_EQ(music.current_song, 2);
    EXPECT_FALSE(fs::exists(work / "song2.bam.mid"));
    // Closing leaves Failed as it is instead of moving to Closed as it does after a successful
    // open.
    EXPECT_EQ(music.state, AudioState::Failed);
}

TEST_F(MusicTest, SongLookupPrefersMidiThenBamThenTheOldLump) {
    struct Case {
        std::vector<std::string> files;
        const char* loaded;  // nullptr: nothing is loaded
    };
    // The last row holds near misses for song 3: song30.mid and game.30 merely begin with its
    // digit, and song.3 fits neither naming scheme. A song that is not found is not logged.
    const Case cases[] = {
        {{"song3.mid", "song3.bam", "game.3"}, "song3.mid"},
        {{"song3.bam", "game.3"}, "song3.bam.mid"},
        {{"game.3"}, "game.3.mid"},
        {{"song30.mid", "song.3", "game.30"}, nullptr},
    };
    for (const Case& c : cases) {
        fs::remove_all(work);
        fs::create_directory(work);
        for (const std::string& name : c.files) {
            test::write_file(work / name, name.ends_with(".mid") ? kMidi : kBam);
        }
        Music fresh;
        // Without a new Music, current_song would still be 3 from the row before and play(3) would
        // only resume.
        music = fresh;
        open();
        play(3);
        const Calls calls = platform.take_calls();
        if (c.loaded) {
            EXPECT_EQ(calls, Calls({std::string("load ") + c.loaded, "play", "volume 72"}))
                << c.loaded;
        } else {
            EXPECT_EQ(calls, Calls{});
        }
        EXPECT_EQ(music.current_song, 3);
    }
    EXPECT_EQ(log(), "");
}

TEST_F(MusicTest, PlayingTheCurrentSongOnlyResumesIt) {
    test::write_file(work / "song3.mid", kMidi);
    open();
    play(3);
    pause_music(music, platform);
    // The second pause makes no platform call, so the list below holds a single "pause".
    pause_music(music, platform);
    EXPECT_TRUE(music.paused);
    play(3);
    EXPECT_FALSE(music.paused);
    EXPECT_EQ(platform.take_calls(),
              Calls({"load song3.mid", "play", "volume 72", "pause", "resume"}));

    // A song that is not there leaves the current one playing.
    play(4);
    EXPECT_EQ(platform.take_calls(), Calls{});
    // The number moves to 4 while song 3 is still the one playing: the field says what was last
    // asked for, not what is loaded.
    EXPECT_EQ(music.current_song, 4);
}

TEST_F(MusicTest, ABamSongIsConvertedOnceAndItsMidiRemovedAtClose) {
    test::write_file(work / "song5.bam", kBam);
    test::write_file(work / "song6.mid", kMidi);
    open();
    play(5);
    const fs::path converted = work / "song5.bam.mid";
    ASSERT_EQ(test::read_file(converted).substr(0, 4), "MThd");
    test::write_file(converted, kMidi + "kept");  // a second conversion would overwrite this
    play(6);
    play(5);
    EXPECT_EQ(test::read_file(converted), kMidi + "kept");
    // Played twice but listed once. Closing deletes the files in this list, so song6.mid, which
    // was there from the start, must stay out of it.
    EXPECT_EQ(music.converted_files, std::vector<fs::path>({converted}));
    EXPECT_EQ(platform.take_calls(),
              Calls({"load song5.bam.mid", "play", "volume 72", "free", "load song6.mid", "play",
                     "volume 72", "free", "load song5.bam.mid", "play", "volume 72"}));

    close_audio(music, platform);
    // The volume goes back before the song is freed and the device closed; 100 is what the mixer
    // reported at the first song.
    EXPECT_EQ(platform.take_calls(), Calls({"volume 100", "free", "close"}));
    EXPECT_FALSE(fs::exists(converted));
    EXPECT_TRUE(fs::exists(work / "song5.bam"));
    EXPECT_TRUE(fs::exists(work / "song6.mid"));
    EXPECT_TRUE(music.converted_files.empty());
    EXPECT_EQ(music.state, AudioState::Closed);
}

TEST_F(MusicTest, SongTypeComesFromTheNameEndIgnoringCaseAndTrailingBlanks) {
    const struct {
        const char* name;
        const char* loaded;
    } cases[] = {
        {"theme.ogg", "theme.ogg"},   {"THEME.MID  ", "THEME.MID"}, {"tune.Mod", "tune.Mod"},
        {"tune.bam", "tune.bam.mid"}, {"old.12", "old.12.mid"},
    };
    open();
    for (const auto& c : cases) {
        std::string file = c.name;
        while (file.back() == ' ') file.pop_back();
        // A loaded name that differs from the trimmed one means a conversion, so the file needs
        // BAM contents. That holds for tune.bam and old.12, the two entries counted at the end.
        const bool bam = std::string(c.loaded) != file;
        test::write_file(work / file, bam ? kBam : kMidi);
        // The name goes in with its blanks while the file on disk has none, so the player must
        // strip them to find it.
        play_song_file(music, platform, (work / c.name).string());
        const Calls calls = platform.take_calls();
        // Load, play and volume come last, but from the second song on a free precedes them, so
        // the load is counted from the end. The assertion keeps the unsigned subtraction from
        // wrapping.
        ASSERT_GE(calls.size(), 3u) << c.name;
        EXPECT_EQ(calls[calls.size() - 3], std::string("load ") + c.loaded) << c.name;
    }
    EXPECT_EQ(music.converted_files.size(), 2u);
}

TEST_F(MusicTest, AFailedLoadIsLoggedAndLeavesNoSong) {
    test::write_file(work / "song1.mid", kMidi);
    test::write_file(work / "song2.mid", kMidi);
    test::write_file(work / "game.9", "not a song");
    platform.refuse = {"song2.mid"};
    open();
    play(1);
    play(2);
    pause_music(music, platform);
    resume_music(music, platform);
    // Song 1 was freed before song 2 was tried, so the refusal leaves nothing loaded, and pause
    // and resume then make no platform call.
    EXPECT_FALSE(music.has_song);
    EXPECT_EQ(platform.take_calls(),
              Calls({"load song1.mid", "play", "volume 72", "free", "load song2.mid"}));

    // An old lump that is no BAM: the converter says so, then the load fails.
    play(9);
    EXPECT_EQ(log(), "Could not load song " + (work / "song2.mid").string() + "\nmixer says no\n" +
                         "File " + prefix + ".9 is not a BAM.\n" + "Could not load song " + prefix +
                         ".9.mid\nmixer says no\n");
}

TEST_F(MusicTest, VolumeLevelsMapOntoTheMixer) {
    // The levels above 0 fit 8 * (level + 1): 1 gives 16, 8 gives 72, 15 gives 128. Level 0 is a
    // case of its own, as the formula would give 8 instead of silence.
    EXPECT_EQ(mixer_volume_for(0), 0);
    EXPECT_EQ(mixer_volume_for(1), 16);
    EXPECT_EQ(mixer_volume_for(8), 72);
    EXPECT_EQ(mixer_volume_for(15), 128);

    test::write_file(work / "song1.mid", kMidi);
    open();
    play(1);
    platform.take_calls();
    set_music_volume(music, platform, 0);  // silent, but still playing
    set_music_volume(music, platform, 15);
    // The level is clamped to 15, but the mixer is still told, so 128 appears twice below.
    set_music_volume(music, platform, 40);
    EXPECT_EQ(get_music_volume(music), 15);
    EXPECT_EQ(platform.take_calls(), Calls({"volume 0", "volume 128", "volume 128"}));
}

TEST_F(MusicTest, FadesStepOneLevelAtATimeWithTenMillisecondPauses) {
    open();
    fade_music_volume(music, platform, 0);
    Calls expected;
    // The starting level is set again before the first step, so 8 down to 0 makes nine volume
    // calls and nine sleeps of 10 ms, 90 in all.
    for (int v = 8; v >= 0; --v) {
        expected.push_back("volume " + std::to_string(mixer_volume_for(v)));
        expected.push_back("sleep 10");
    }
    EXPECT_EQ(platform.take_calls(), expected);
    EXPECT_EQ(platform.slept_ms, 90);
    EXPECT_EQ(get_music_volume(music), 0);

    fade_music_volume(music, platform, 2);
    EXPECT_EQ(platform.take_calls(),
              Calls({"volume 0", "sleep 10", "volume 16", "sleep 10", "volume 24", "sleep 10"}));
    // A fade to the present level still makes one step, with its pause.
    fade_music_volume(music, platform, 2);
    EXPECT_EQ(platform.take_calls(), Calls({"volume 24", "sleep 10"}));
}

TEST_F(MusicTest, CloseRestoresTheMixerVolumeFirstSeen) {
    test::write_file(work / "song1.mid", kMidi);
    test::write_file(work / "song2.mid", kMidi);
    const struct {
        int reported;  // -1: no song is ever loaded, so the mixer is never asked
        // A first reading of 0 is not restored: closing sets 64, just as when there was no
        // reading, while a reading of 1 is put back unchanged.
        int restored;
    } cases[] = {{100, 100}, {1, 1}, {0, 64}, {-1, 64}};
    for (const auto& c : cases) {
        // A new Music forgets the earlier reading, and reported_volume must be set again because
        // the last round's volume calls overwrote it.
        music = Music{};
        platform.reported_volume = c.reported;
        open();
        if (c.reported >= 0) {
            play(1);
            play(2);  // the second query sees the game's own volume and must not count
        }
        platform.take_calls();
        close_audio(music, platform);
        const Calls calls = platform.take_calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "volume " + std::to_string(c.restored)) << c.reported;
        EXPECT_EQ(calls.back(), "close");
    }
}

// The headless platform's silent mixer: songs are checked and remembered, nothing is heard.
TEST(HeadlessMusic, LoadsOnlyWhatLooksLikeItsType) {
    test::TempDir dir;
    platform::HeadlessPlatform headless({}, -1, dir.path());
    test::write_file(dir / "a.mid", kMidi);
    test::write_file(dir / "b.mid", "RIFF....");
    test::write_file(dir / "c.ogg", "OggS\0\2");
    test::write_file(dir / "d.ogg", kMidi);
    test::write_file(dir / "e.mod", "M");
    test::write_file(dir / "f.mod", "");
    test::write_file(dir / "g.bam.mid", "CBMF");
    // The ending chooses the check and the contents decide: g.bam.mid is refused because it holds
    // BAM bytes, while for a .mod one byte is enough.
    const struct {
        const char* name;
        bool loads;
    } cases[] = {{"a.mid", true}, {"b.mid", false}, {"c.ogg", true},      {"d.ogg", false},
                 {"e.mod", true}, {"f.mod", false}, {"g.bam.mid", false}, {"missing.mid", false}};

    std::string error;
    EXPECT_FALSE(headless.load_music(dir / "a.mid", error)) << "audio not open yet";
    // Opening must clear the caller's text when there is nothing to report, since the player logs
    // a non-empty note.
    std::string note = "stale";
    ASSERT_TRUE(headless.open_audio(note));
    EXPECT_EQ(note, "");
    for (const auto& c : cases) {
        error.clear();
        EXPECT_EQ(headless.load_music(dir / c.name, error), c.loads) << c.name;
        EXPECT_EQ(error.empty(), c.loads) << c.name << ": " << error;
        // A refused load also drops the song before it: a.mid is loaded, then b.mid fails and
        // nothing remains.
        EXPECT_EQ(headless.loaded_music().empty(), !c.loads) << c.name;
    }
}

TEST(HeadlessMusic, KeepsPlayStateAndVolume) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    platform::HeadlessPlatform headless({}, -1, dir.path());
    test::write_file(dir / "song4.bam", kBam);
    EXPECT_EQ(headless.music_volume(), 128);

    Music music;
    open_audio(music, headless);
    play_song(music, headless, dir.path(), (dir / "game").string(), 4);
    EXPECT_EQ(headless.loaded_music(), dir / "song4.bam.mid");
    EXPECT_TRUE(headless.music_playing());
    EXPECT_EQ(headless.music_volume(), 72);
    pause_music(music, headless);
    EXPECT_FALSE(headless.music_playing());
    resume_music(music, headless);
    EXPECT_TRUE(headless.music_playing());
    // A negative volume changes nothing, and one above 128 is capped there.
    headless.set_music_volume(-1);
    EXPECT_EQ(headless.music_volume(), 72);
    headless.set_music_volume(500);
    EXPECT_EQ(headless.music_volume(), 128);

    close_audio(music, headless);
    EXPECT_FALSE(headless.audio_open());
    EXPECT_TRUE(headless.loaded_music().empty());
    EXPECT_EQ(headless.music_volume(), 128);  // what the mixer said at the first song
    EXPECT_FALSE(fs::exists(dir / "song4.bam.mid"));
    EXPECT_EQ(test::read_file(dir / data::kDebugLogName), "");
}

}  // namespace
}  // namespace vellum::audio
