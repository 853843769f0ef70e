/*
 * Runs the BAM-to-MIDI converter on small hand-made songs and compares the MIDI bytes it writes
 * with bytes worked out by hand, then checks the FM instrument tables behind its program numbers.
 * The fixture's track_of writes a stream to disk, converts it, checks the header and returns the
 * track's events, so cases compare plain byte lists. The temporary directory is also the working
 * directory, which is where the converter's log lands and where log() reads it.
 */
#include "audio/bam_to_midi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/fm_instruments.h"
#include "data/debug_log.h"
#include "support/temp_dir.h"

namespace vellum::audio {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string text_of(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

Bytes bytes_of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes instrument_bytes(const FmInstrument& instrument) {
    return Bytes(instrument.begin(), instrument.end());
}

// Reads a chunk length: 00 00 01 02 gives 258. Without the cast, a byte of 0x80 or more would be
// sign-extended where char is signed and spoil the higher bits. The caller must make sure that
// four bytes exist at that offset.
std::uint32_t big_endian32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<std::uint8_t>(s[at + i]);
    return v;
}

class BamTest : public ::testing::Test {
  protected:
    // Converts "CBMF" + stream and returns the track's events, after checking the header and
    // that the length written matches the track.
    Bytes track_of(const Bytes& stream) {
        test::write_file(dir / "song.bam", "CBMF" + text_of(stream));
        convert_bam_to_midi(dir / "song.bam", dir / "song.mid");
        const std::string midi = test::read_file(dir / "song.mid");
        EXPECT_GE(midi.size(), kMidiHeaderBytes);
        // EXPECT_GE reports a short file but does not stop, and the substr and length reads below
        // need the whole header.
        if (midi.size() < kMidiHeaderBytes) return {};
        // The explicit 14 keeps the NUL bytes, at which a plain literal would end. The fields are
        // chunk length 6, format 0, one track and 0x25 = 37 ticks per quarter note.
        EXPECT_EQ(midi.substr(0, 14), std::string("MThd\0\0\0\6\0\0\0\1\0\x25", 14));
        EXPECT_EQ(midi.substr(14, 4), "MTrk");
        const Bytes track = bytes_of(midi.substr(kMidiHeaderBytes));
        EXPECT_EQ(big_endian32(midi, 18), track.size());
        return track;
    }

    std::string log() const { return test::read_file(dir / data::kDebugLogName); }

    // Must stay declared before cwd, which is built from its path and, as the later member, is
    // destroyed first.
    test::TempDir dir;
    test::ScopedCwd cwd{dir.path()};
};

const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

// The delay is written as one variable-length byte, so it must stay below 128; longer ones are
// spelled out in the cases.
Bytes note_on(std::uint8_t channel, std::uint8_t note, std::uint8_t delay = 0) {
    return {delay, static_cast<std::uint8_t>(0x90 | channel), note, 0x60};
}

// A BAM note-off names no note, so the expected note is the last one started on that channel, or 0
// if there was none.
Bytes note_off(std::uint8_t channel, std::uint8_t note, std::uint8_t delay = 0) {
    return {delay, static_cast<std::uint8_t>(0x80 | channel), note, 0x40};
}

TEST_F(BamTest, CommandsBecomeTheseEvents) {
    const FmInstrument unknown = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    struct Case {
        const char* name;
        Bytes stream;
        Bytes events;
    };
    // The low four bits of a command are its channel. A byte from 0x80 up is a delay of 4 * (low
    // seven bits + 1) ticks: 0x80 twice gives 8, and 0xFF twice gives 1024, written 88 00 because
    // MIDI delays hold seven bits per byte. Delays are held back until the next event, so a
    // trailing one lands on the end of track.
    const Case cases[] = {
        {"only the magic", {}, kEnd},
        {"delays add up before a note",
         {0x80, 0x80, 0x10, 0x3C},
         concat({note_on(0, 0x3C, 8), kEnd})},
        {"a delay left at the end goes before end of track",
         {0x10, 0x3C, 0xFF},
         concat({note_on(0, 0x3C), {0x84, 0x00, 0xFF, 0x2F, 0x00}})},
        {"1024 ticks take two bytes",
         {0xFF, 0xFF, 0x12, 0x40},
         concat({{0x88, 0x00, 0x92, 0x40, 0x60}, kEnd})},
        {"note off stops each channel's own last note",
         {0x11, 0x40, 0x10, 0x3C, 0x81, 0x21, 0x20},
         concat(
             {note_on(1, 0x40), note_on(0, 0x3C), note_off(1, 0x40, 8), note_off(0, 0x3C), kEnd})},
        {"note off before any note", {0x23}, concat({note_off(3, 0), kEnd})},
        {"known primary instrument",
         concat({{0x35}, instrument_bytes(primary_fm_instruments()[2])}),
         concat({{0x00, 0xC5, 0x02}, kEnd})},
        {"known secondary instrument",
         concat({{0x30}, instrument_bytes(secondary_fm_instruments()[3])}),
         concat({{0x00, 0xC0, 0x04}, kEnd})},
        {"unknown instrument", concat({{0x3F}, instrument_bytes(unknown)}),
         concat({{0x00, 0xCF, 0x00}, kEnd})},
        {"ignored command", {0x44, 0x10, 0x3C}, concat({note_on(0, 0x3C), kEnd})},
        {"end of song", {0x10, 0x3C, 0x00, 0x10, 0x3E}, concat({note_on(0, 0x3C), kEnd})},
        {"end of song on another channel", {0x0F, 0x10, 0x3E}, kEnd},
        {"loop with count 2 plays three times",
         {0x50, 0x10, 0x3C, 0x80, 0x60, 0x02, 0x10, 0x3E},
         concat({note_on(0, 0x3C), note_on(0, 0x3C, 4), note_on(0, 0x3C, 4), note_on(0, 0x3E, 4),
                 kEnd})},
        {"loop with count 0 plays once",
         {0x50, 0x10, 0x3C, 0x60, 0x00},
         concat({note_on(0, 0x3C), kEnd})},
        {"loop end without a loop start is ignored",
         {0x10, 0x3C, 0x61, 0x02, 0x10, 0x3E},
         concat({note_on(0, 0x3C), note_on(0, 0x3E), kEnd})},
        {"inner loop counts afresh on every outer pass",
         {0x50, 0x51, 0x10, 0x3C, 0x61, 0x01, 0x60, 0x01},
         concat({note_on(0, 0x3C), note_on(0, 0x3C), note_on(0, 0x3C), note_on(0, 0x3C), kEnd})},
        {"endless loop plays twice",
         {0x50, 0x10, 0x3C, 0x60, 0xFF, 0x10, 0x3E},
         concat({note_on(0, 0x3C), note_on(0, 0x3C), note_on(0, 0x3E), kEnd})},
        {"return goes back behind the endless loop once",
         {0x51, 0x10, 0x40, 0x61, 0xFF, 0x10, 0x3E, 0x71, 0x10, 0x41},
         concat({note_on(0, 0x40), note_on(0, 0x40), note_on(0, 0x3E), note_on(0, 0x3E),
                 note_on(0, 0x41), kEnd})},
        {"return without an endless loop is ignored",
         {0x70, 0x10, 0x3C},
         concat({note_on(0, 0x3C), kEnd})},
        {"count 254 repeats nothing",
         {0x50, 0x10, 0x3C, 0x60, 0xFE, 0x10, 0x3E},
         concat({note_on(0, 0x3C), note_on(0, 0x3E), kEnd})},
        {"a note byte above 127 keeps its low bits",
         {0x10, 0xBC},
         concat({note_on(0, 0x3C), kEnd})},
        {"a note cut off by the end of the file",
         {0x10, 0x3C, 0x10},
         concat({note_on(0, 0x3C), kEnd})},
        {"an instrument cut off by the end of the file", {0x30, 1, 2, 3, 4, 5}, kEnd},
        {"a loop count cut off by the end of the file",
         {0x50, 0x10, 0x3C, 0x60},
         concat({note_on(0, 0x3C), kEnd})},
    };
    // A loop count is the number of repeats, so 2 gives three passes, while 0 and 0xFE give one
    // and 0xFF gives two. In the return case 40 40 3E sound first, 0x71 jumps back behind the loop
    // end so that 3E sounds again, and the second 0x71 is passed over.
    for (const Case& c : cases) {
        EXPECT_EQ(track_of(c.stream), c.events) << c.name;
    }
    EXPECT_EQ(log(), "");
}

TEST_F(BamTest, EmptyMidiPathWritesBesideTheBam) {
    // The ending .7 is kept and .mid is added after it. An empty song still has the four bytes of
    // its end-of-track event.
    test::write_file(dir / "old.7", "CBMF");
    convert_bam_to_midi(dir / "old.7", "");
    EXPECT_EQ(test::read_file(dir / "old.7.mid").size(), kMidiHeaderBytes + 4);
}

TEST_F(BamTest, ReplacesAnOlderMidiFile) {
    // Longer than an empty song's file, so leftovers of the old contents would show up as extra
    // track bytes.
    test::write_file(dir / "song.mid", std::string(1000, 'x'));
    EXPECT_EQ(track_of({}), kEnd);
}

TEST_F(BamTest, FailuresAreLoggedAndWriteNothing) {
    test::write_file(dir / "short.bam", "CBM");
    test::write_file(dir / "midi.bam", "MThd\0\0\0\6");
    test::write_file(dir / "good.bam", "CBMF");
    const auto missing = dir / "missing.bam";
    // The input for this one is a valid BAM, so the missing parent directory alone makes the call
    // fail.
    const auto nowhere = dir / "no-such-dir" / "out.mid";

    convert_bam_to_midi(missing, dir / "a.mid");
    convert_bam_to_midi(dir / "short.bam", dir / "b.mid");
    convert_bam_to_midi(dir / "midi.bam", dir / "c.mid");
    convert_bam_to_midi(dir / "good.bam", nowhere);

    EXPECT_EQ(log(), "File " + missing.string() + " could not be opened.\n" + "File " +
                         (dir / "short.bam").string() + " is not a BAM.\n" + "File " +
                         (dir / "midi.bam").string() + " is not a BAM.\n" + "Output file " +
                         nowhere.string() + " could not be opened.\n");
    for (const char* name : {"a.mid", "b.mid", "c.mid"}) {
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    }
}

TEST_F(BamTest, EndlessNestingIsCutToAValidFile) {
    // Sixteen nested loops of 254 passes each: about 10^38 notes if nothing stopped it.
    Bytes bomb;
    // Loops open on channels 0 to 15 and close from 15 down to 0, so they nest. Count 253 is the
    // highest that gives 254 passes, as 254 repeats nothing and 255 marks an endless loop.
    for (std::uint8_t c = 0; c < 16; ++c) bomb.push_back(static_cast<std::uint8_t>(0x50 | c));
    bomb.insert(bomb.end(), {0x10, 0x3C, 0x80, 0x20});
    for (int c = 15; c >= 0; --c)
        bomb.insert(bomb.end(), {static_cast<std::uint8_t>(0x60 | c), 253});
    // Loops that jump back and forth for ever without a single event: only the command count
    // can end these.
    const Bytes silent_spin = {0x51, 0x50, 0x80, 0x61, 0xFF, 0x60, 0x01, 0x70};

    const struct {
        const Bytes& stream;
        bool fills_the_track;  // stopped by the output bound rather than the command count
    } cases[] = {{bomb, true}, {silent_spin, false}};
    for (const auto& c : cases) {
        // Log lines pile up across conversions, so the first case's message must go before the
        // second is compared with the whole log.
        std::filesystem::remove(dir / data::kDebugLogName);
        const Bytes track = track_of(c.stream);
        ASSERT_GE(track.size(), 4u);
        EXPECT_LE(track.size(), kMaxMidiTrackBytes);
        // A song stopped by the output bound ends less than 16 bytes under it. The silent one
        // gathers delay but writes no notes, so its track stays short.
        EXPECT_EQ(track.size() > kMaxMidiTrackBytes - 16, c.fills_the_track) << track.size();
        EXPECT_EQ(Bytes(track.end() - 3, track.end()), Bytes({0xFF, 0x2F, 0x00}));
        EXPECT_EQ(log(), "Song " + (dir / "song.bam").string() + " was cut short after " +
                             std::to_string(track.size()) +
                             " bytes of MIDI: its loops run on too long.\n");
    }
}

TEST(FmInstruments, FixedRowsAndLookup) {
    const FmTable& primary = primary_fm_instruments();
    const FmTable& secondary = secondary_fm_instruments();
    EXPECT_EQ(primary[0],
              (FmInstrument{0x21, 0x31, 0x4F, 0x80, 0xF2, 0x72, 0x52, 0x73, 0x00, 0x00, 0x06}));
    EXPECT_EQ(primary[1],
              (FmInstrument{0x01, 0x01, 0x4B, 0x83, 0xF2, 0x92, 0x50, 0x76, 0x00, 0x00, 0x06}));
    EXPECT_EQ(primary[2],
              (FmInstrument{0x13, 0x11, 0xC6, 0x05, 0xF2, 0xF1, 0xF5, 0xF5, 0x01, 0x00, 0x00}));
    EXPECT_EQ(secondary[0],
              (FmInstrument{0x02, 0x01, 0x50, 0x0E, 0xF1, 0xD2, 0x50, 0x76, 0x00, 0x00, 0x06}));
    EXPECT_EQ(secondary[2],
              (FmInstrument{0x01, 0x01, 0x4B, 0x0E, 0xF1, 0xD2, 0x50, 0x76, 0x00, 0x00, 0x06}));
    EXPECT_EQ(secondary[3],
              (FmInstrument{0x13, 0x01, 0x50, 0x0E, 0xF1, 0xD2, 0x50, 0x76, 0x00, 0x00, 0x06}));
    // Rows 0 and 2 both give program 1, so a secondary row number cannot serve as its program.
    const std::vector<int> first_programs = {1,  0,  1,  4,  5,  2,  4,  3,
                                             16, 17, 18, 20, 19, 20, 19, 21};
    const auto& programs = secondary_fm_programs();
    EXPECT_EQ(std::vector<int>(programs.begin(), programs.begin() + 16), first_programs);

    // Every row is reachable: a primary row names its own program, a secondary row its
    // program-table value.
    for (int p = 0; p < kFmTableSize; ++p) {
        // Holding for the whole table, this means that no two primary rows are alike, and that a
        // secondary row equal to a primary one must carry that row's number.
        EXPECT_EQ(fm_instrument_to_program(primary[static_cast<std::size_t>(p)]), p);
        EXPECT_EQ(fm_instrument_to_program(secondary[static_cast<std::size_t>(p)]),
                  programs[static_cast<std::size_t>(p)]);
        // A MIDI program number is a data byte with its top bit clear.
        EXPECT_LT(programs[static_cast<std::size_t>(p)], 128);
    }
    // An unknown instrument gives 0, the same answer as primary row 0, so a caller cannot tell the
    // two apart.
    EXPECT_EQ(fm_instrument_to_program(FmInstrument{}), 0);
    FmInstrument near = primary[5];
    // One flipped bit in the last of the eleven bytes turns program 5 into 0: the lookup wants an
    // exact match and picks no nearest row.
    near[10] ^= 1;
    EXPECT_EQ(fm_instrument_to_program(near), 0);
}

}  // namespace
}  // namespace vellum::audio
