// Text scores compiled to standard MIDI files.

#include "builder/score.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "builder/build_error.h"

namespace vellum {
namespace {

// Compiles short text scores with builder::compile_score and checks the returned bytes as a MIDI
// file. parse splits the string into tracks of events with absolute times, checking the chunk
// structure on the way. notes_of then turns a track's note events into plain strings, so a test
// can compare a whole melody, order included, in one expectation. The last test needs neither of
// them: it compares the message of the BuildError that a bad score throws.
struct MidiEvent {
    std::uint32_t time;  // absolute ticks
    std::vector<std::uint8_t> bytes;
};

struct MidiFile {
    int format = -1;
    int division = 0;
    std::vector<std::vector<MidiEvent>> tracks;
};

// Builds the number from the most significant byte down, so n may be at most 4 before bits are
// lost. The cast to unsigned char keeps bytes of 0x80 and above from being sign-extended over the
// higher bits, and at() throws if the file is cut short.
std::uint32_t read_be(const std::string& s, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | static_cast<unsigned char>(s.at(at + i));
    return v;
}

// A small reader of our own output: no running status, meta and channel events only.
MidiFile parse(const std::string& s) {
    MidiFile f;
    EXPECT_EQ(s.substr(0, 4), "MThd");
    EXPECT_EQ(read_be(s, 4, 4), 6u);
    f.format = static_cast<int>(read_be(s, 8, 2));
    const auto count = read_be(s, 10, 2);
    f.division = static_cast<int>(read_be(s, 12, 2));
    std::size_t at = 14;
    for (std::uint32_t t = 0; t < count; ++t) {
        EXPECT_EQ(s.substr(at, 4), "MTrk");
        // A chunk's length does not count its own 8 bytes of tag and length, so they are added
        // here.
        const std::size_t end = at + 8 + read_be(s, at + 4, 4);
        at += 8;
        std::vector<MidiEvent> events;
        std::uint32_t now = 0;
        while (at < end) {
            std::uint32_t delta = 0;
            unsigned char c;
            // Delta times hold seven bits a byte, highest first, and a set top bit means another
            // byte follows: 0x83 0x60 is 3 * 128 + 96 = 480.
            do {
                c = static_cast<unsigned char>(s.at(at++));
                delta = delta << 7 | (c & 0x7F);
            } while (c & 0x80);
            now += delta;
            const auto status = static_cast<unsigned char>(s.at(at));
            std::size_t length;
            if (status == 0xFF) {
                // 0xFF, the type and the length byte come before the data. The length is read as
                // one byte, which is enough up to 127.
                length = 3 + static_cast<unsigned char>(s.at(at + 2));  // short metas only
            } else {
                EXPECT_TRUE(status & 0x80) << "running status";
                // A program change has one data byte, so it is 2 bytes long with its status; the
                // others are read as 3.
                length = (status & 0xF0) == 0xC0 ? 2 : 3;
            }
            events.push_back({now,
                              {s.begin() + static_cast<std::ptrdiff_t>(at),
                               s.begin() + static_cast<std::ptrdiff_t>(at + length)}});
            at += length;
        }
        // A message that runs past the length its chunk declares leaves at beyond end.
        EXPECT_EQ(at, end);
        EXPECT_FALSE(events.empty());
        // EXPECT_FALSE does not stop the test, so back() still has to be guarded against an empty
        // track.
        if (!events.empty()) {
            EXPECT_EQ(events.back().bytes, (std::vector<std::uint8_t>{0xFF, 0x2F, 0x00}));
        }
        f.tracks.push_back(events);
    }
    // The last track must end the file, with no bytes after it.
    EXPECT_EQ(at, s.size());
    return f;
}

// The track's note events as "time on|off channel note velocity" lines.
std::vector<std::string> notes_of(const std::vector<MidiEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        // A meta event's 0xFF masks to 0xF0, so names, tempo and end marks fall out here with the
        // controllers and programs.
        const int kind = e.bytes[0] & 0xF0;
        if (kind != 0x90 && kind != 0x80) continue;
        out.push_back(std::to_string(e.time) + (kind == 0x90 ? " on " : " off ") +
                      std::to_string(e.bytes[0] & 15) + " " + std::to_string(e.bytes[1]) + " " +
                      std::to_string(e.bytes[2]));
    }
    return out;
}

TEST(Score, TracksTempoProgramsAndNoteEvents) {
    // The two lead lines form one melody: n60 starts at 1800, where the first line stopped,
    // although a beat line stands between them. The rest has no length of its own and takes the
    // chord's quarter.
    const MidiFile f = parse(builder::compile_score(R"(# a test song
tempo 100
track lead 74 volume 110 velocity 80
track beat drums
lead: c5:8 d#  | [c4 e g]:4 r bb3:8.   # comment after music
beat: kick:2
lead: v100 n60:16
)",
                                                    "song.score"));
    EXPECT_EQ(f.format, 1);
    // With 480 ticks a quarter, an eighth is 240, a dotted eighth 360 and a sixteenth 120.
    EXPECT_EQ(f.division, 480);
    // Track 0 is the conductor and the score's tracks follow in the order they are declared.
    // ASSERT, because the lines below index them.
    ASSERT_EQ(f.tracks.size(), 3u);

    // Conductor: 600000 microseconds a quarter at 100 beats a minute.
    EXPECT_EQ(f.tracks[0][0].bytes, (std::vector<std::uint8_t>{0xFF, 0x51, 3, 0x09, 0x27, 0xC0}));

    const auto& lead = f.tracks[1];
    EXPECT_EQ(lead[0].bytes[0], 0xFF);  // its name
    EXPECT_EQ(lead[0].bytes[1], 0x03);
    // Scores count programs from 1 and MIDI from 0, so 74 is stored as 73.
    EXPECT_EQ(lead[1].bytes, (std::vector<std::uint8_t>{0xC0, 73}));
    EXPECT_EQ(lead[2].bytes, (std::vector<std::uint8_t>{0xB0, 7, 110}));
    EXPECT_EQ(notes_of(lead),
              (std::vector<std::string>{
                  "0 on 0 72 80", "240 off 0 72 64",    // c5:8
                  "240 on 0 75 80", "480 off 0 75 64",  // d#, octave and length kept
                  "480 on 0 60 80", "480 on 0 64 80", "480 on 0 67 80", "960 off 0 60 64",
                  "960 off 0 64 64", "960 off 0 67 64", "1440 on 0 58 80",
                  "1800 off 0 58 64",                      // after a quarter rest
                  "1800 on 0 60 100", "1920 off 0 60 64",  // n60:16 at v100
              }));
    const auto& beat = f.tracks[2];
    // Volume 100, and the velocity 90 below, are what a track gets when it sets neither.
    EXPECT_EQ(beat[1].bytes, (std::vector<std::uint8_t>{0xB9, 7, 100}));  // no program change
    EXPECT_EQ(notes_of(beat), (std::vector<std::string>{"0 on 9 36 90", "960 off 9 36 64"}));
    // Every track ends with the longest.
    for (const auto& track : f.tracks) EXPECT_EQ(track.back().time, 1920u);
}

TEST(Score, RepeatsNestAndANoteEndsBeforeItsRepeatStarts) {
    const MidiFile f =
        parse(builder::compile_score("track a 1\n"
                                     "a: |: |: c4:4 :| d :|3 e:2.\n",
                                     "r.score"));
    // One pass of the outer repeat lasts 3 * 480 = 1440 ticks and gives six events, so notes[6]
    // opens the second pass. Nine notes give 18 events, which puts e at 9 * 480 = 4320, and its
    // dotted half of 1440 ticks ends at 5760.
    const auto notes = notes_of(f.tracks[1]);
    // (c c d) three times, then e: 9 quarter notes and a dotted half.
    ASSERT_EQ(notes.size(), 20u);
    EXPECT_EQ(notes[0], "0 on 0 60 90");
    EXPECT_EQ(notes[1], "480 off 0 60 64");
    // Written the other way round, the off at tick 480 would silence the note that has just
    // started.
    EXPECT_EQ(notes[2], "480 on 0 60 90");  // the same pitch again: its end comes first
    EXPECT_EQ(notes[4], "960 on 0 62 90");
    EXPECT_EQ(notes[6], "1440 on 0 60 90");
    EXPECT_EQ(notes[18], "4320 on 0 64 90");
    EXPECT_EQ(notes[19], "5760 off 0 64 64");
}

TEST(Score, ChannelsSkipThePercussionChannel) {
    std::string text;
    // t0 to t8 take channels 0 to 8. Channel 9 is kept for drums, so t9 moves on to 10, and its
    // track index is 10 because the conductor comes first.
    for (int i = 0; i < 10; ++i) text += "track t" + std::to_string(i) + " 1\n";
    text += "t9: c\n";
    const MidiFile f = parse(builder::compile_score(text, "c.score"));
    EXPECT_EQ(notes_of(f.tracks[10]),
              (std::vector<std::string>{"0 on 10 60 90", "480 off 10 60 64"}));
}

TEST(Score, ErrorsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"track a 1\n\na: c4 h", "s.score:3: unknown note 'h'"},
        {"track a 1\na: c:3", "s.score:2: '3' is not a length"},
        {"track a 129", "s.score:1: the program must be a number from 1 to 128"},
        {"track a 1\ntrack a 2", "s.score:2: the track 'a' is declared twice"},
        {"b: c", "s.score:1: no track named 'b'"},
        {"track a 1\na: c\ntempo 90", "s.score:3: the tempo goes before the music"},
        {"tempo 5", "s.score:1: the tempo must be a number from 20 to 400"},
        {"track a 1\na: |: c\na: d", "s.score:2: a '|:' without its ':|'"},
        {"track a 1\na: c :|", "s.score:2: ':|' without a '|:'"},
        {"track a 1\na: [c e:4]", "s.score:2: a chord's length goes after its ']'"},
        {"track a 1\na: [c e", "s.score:2: a chord without its ']'"},
        {"track a 1\na: c9 a", "s.score:2: the note 'a' is outside the MIDI range"},
        {"track a 1 loudness 3", "s.score:1: unknown track setting 'loudness'"},
        {"hello there", "s.score:1: expected 'tempo ...', 'track ...' or 'TRACK: music'"},
        {"track a 1\na: r:1", "s.score: the score has no notes"},
        {"track a 1\na: |: |: |: |: |: c :|99 :|99 :|99 :|99 :|99",
         "s.score:2: the score is too long"},
    };
    for (const Case& c : cases) {
        try {
            builder::compile_score(c.text, "s.score");
            ADD_FAILURE() << c.text << ": no error";
        } catch (const builder::BuildError& e) {
            // rfind with position 0 matches only at the start, so the message may go on after the
            // expected text.
            EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u)
                << c.text << ": got '" << e.what() << "'";
        }
    }
}

}  // namespace
}  // namespace vellum
