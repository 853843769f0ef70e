#pragma once
// Songs of older games come in the kit's own FM event format; the mixer plays MIDI, so they
// are converted to a one-track MIDI file before they are played.

#include <array>
#include <cstdint>
#include <filesystem>

namespace vellum::audio {

// Writes the MIDI file (an empty midi path means bam + ".mid"). Failures go to the debug log
// only; the caller finds no (or a partial) MIDI file.
void convert_bam_to_midi(const std::filesystem::path& bam, const std::filesystem::path& midi);

using FmInstrument = std::array<std::uint8_t, 11>;

// The General MIDI program an FM instrument definition stands for, 0 when no table knows it.
int fm_instrument_to_program(const FmInstrument& instrument);

}  // namespace vellum::audio
