#pragma once
// The built-in FM instrument tables through which BAM instrument changes become General MIDI
// programs.
//
// An FM instrument is the common 11-byte two-operator patch: modulator and carrier
// characteristics (tremolo, vibrato, sustain, key-scale rate, multiplier), modulator and carrier
// key-scale and output levels, modulator and carrier attack/decay, modulator and carrier
// sustain/release, modulator and carrier wave selects, and feedback/connection.

#include <array>
#include <cstdint>

namespace vellum::audio {

using FmInstrument = std::array<std::uint8_t, 11>;

inline constexpr int kFmTableSize = 128;
using FmTable = std::array<FmInstrument, kFmTableSize>;

// Entry p sounds like General MIDI program p; every entry is distinct, so the first exact match
// names the program.
const FmTable& primary_fm_instruments();
// Further definitions that sound like the program secondary_fm_programs() gives for them.
const FmTable& secondary_fm_instruments();
const std::array<std::uint8_t, kFmTableSize>& secondary_fm_programs();

}  // namespace vellum::audio
