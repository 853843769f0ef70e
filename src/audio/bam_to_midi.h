#pragma once
// Songs of older games come in the kit's own FM event format; the mixer plays MIDI, so they
// are converted to a one-track MIDI file before they are played.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "audio/fm_instruments.h"

namespace vellum::audio {

// Loops on several channels nest, so a damaged song can ask for more events than any disk
// holds, or loop for ever. The conversion stops once the track would grow past
// kMaxMidiTrackBytes (end-of-track event included) or after kMaxBamCommands commands read,
// whichever comes first; the file is still closed with an end-of-track event and one line in
// the debug log says the song was cut. Real songs stay far below both.
inline constexpr std::size_t kMaxMidiTrackBytes = std::size_t{4} << 20;
inline constexpr std::size_t kMaxBamCommands = std::size_t{4} << 20;

// The MIDI header written before the track: format 0, one track, 37 ticks per quarter note.
inline constexpr std::size_t kMidiHeaderBytes = 22;  // "MThd" chunk plus the "MTrk" tag and length
inline constexpr int kMidiDivision = 37;

struct BamLimits {
    std::size_t max_track_bytes = kMaxMidiTrackBytes;
    std::size_t max_commands = kMaxBamCommands;
};

// Writes the MIDI file (an empty midi path means bam + ".mid"). Failures go to the debug log
// only; the caller finds no (or a partial) MIDI file.
void convert_bam_to_midi(const std::filesystem::path& bam, const std::filesystem::path& midi);
// The same under other bounds, for a fuzzer that cannot afford megabytes per input.
void convert_bam_to_midi(const std::filesystem::path& bam, const std::filesystem::path& midi,
                         const BamLimits& limits);

// The General MIDI program an FM instrument definition stands for, 0 when no table knows it.
int fm_instrument_to_program(const FmInstrument& instrument);

}  // namespace vellum::audio
