#include "audio/fm_instruments.h"

#include <cstddef>

namespace vellum::audio {
namespace {

// How the tables were made. Songs written with the kit's standard instruments use a handful of
// definitions that must map exactly; those rows are fixed below. Every other row is our own,
// built from the sixteen General MIDI families rather than taken from any bank: each family has
// one envelope and operator character (pianos strike and decay, organs sustain additively,
// strings and pads swell in slowly, plucked families release short, brass and reeds lean on
// feedback, percussion decays to nothing), and within a family each of its eight programs picks
// its own modulator multiplier, modulator level and feedback. The modulator levels differ within
// a family and the envelopes differ between families, so no row shadows another; the
// static_asserts at the end hold the tables to that.

// Byte positions of the 11-byte definition.
constexpr std::size_t kModChar = 0, kCarChar = 1, kModLevel = 2, kCarLevel = 3, kModAttack = 4,
                      kCarAttack = 5, kModSustain = 6, kCarSustain = 7, kModWave = 8, kCarWave = 9,
                      kFeedback = 10;

// Characteristic bits above the 4-bit multiplier.
constexpr std::uint8_t kTremolo = 0x80, kVibrato = 0x40, kSustained = 0x20, kKeyScaleRate = 0x10;

struct Family {
    std::uint8_t mod_flags, car_char;
    std::uint8_t mod_key_scale, car_level;
    std::uint8_t mod_attack, car_attack, mod_sustain, car_sustain;
    std::uint8_t mod_wave, car_wave;
    std::uint8_t connection;  // 0 frequency modulation, 1 additive
    // Per program of the family:
    std::array<std::uint8_t, 8> multiplier;  // modulator frequency ratio
    std::array<std::uint8_t, 8> mod_level;   // modulator attenuation: lower is brighter
    std::array<std::uint8_t, 8> feedback;    // 0 to 7, higher is harsher
};

constexpr std::uint8_t kEg = kSustained;
constexpr std::uint8_t kKsr = kKeyScaleRate;

// clang-format off
constexpr std::array<Family, 16> kFamilies = {{
    // Piano: struck, fast attack, steady decay; harpsichord and clavinet brighter and harsher.
    // (Its first three programs are the fixed rows below.)
    {kKsr, kKsr | 1, 0x40, 0x00, 0xF3, 0xF2, 0x74, 0x55, 0, 0, 0,
     {1, 1, 3, 2, 1, 14, 4, 6}, {0x10, 0x14, 0x18, 0x12, 0x1A, 0x1E, 0x0C, 0x08},
     {3, 3, 0, 3, 2, 1, 4, 5}},
    // Chromatic percussion: mallets and bells, high ratios, decaying to silence.
    {0, kKsr | 1, 0x80, 0x00, 0xF6, 0xF5, 0xF6, 0xF4, 0, 0, 0,
     {6, 8, 10, 4, 3, 5, 7, 12}, {0x1C, 0x18, 0x20, 0x22, 0x16, 0x12, 0x0E, 0x14},
     {1, 1, 0, 0, 2, 3, 4, 2}},
    // Organ: both operators heard, held at full level while the key is down.
    {kEg, kEg | 1, 0x00, 0x00, 0xF0, 0xF0, 0x06, 0x06, 0, 0, 1,
     {2, 3, 4, 4, 8, 3, 2, 6}, {0x08, 0x04, 0x00, 0x06, 0x02, 0x10, 0x14, 0x12},
     {0, 1, 3, 0, 0, 2, 4, 3}},
    // Guitar: plucked, short release; overdrive and distortion with strong feedback.
    {0, 1, 0x40, 0x00, 0xF4, 0xF3, 0x85, 0xA6, 0, 0, 0,
     {1, 3, 1, 2, 1, 1, 1, 8}, {0x1C, 0x14, 0x20, 0x18, 0x24, 0x0C, 0x08, 0x1A},
     {2, 3, 1, 2, 1, 6, 7, 0}},
    // Bass: low ratios, a firm attack and a carrier that holds.
    {0, kEg | 1, 0x00, 0x00, 0xF5, 0xF4, 0x78, 0x47, 0, 0, 0,
     {0, 1, 1, 0, 2, 3, 1, 2}, {0x18, 0x14, 0x10, 0x1E, 0x0C, 0x0A, 0x0E, 0x08},
     {3, 2, 4, 1, 5, 5, 6, 7}},
    // Strings: bowed, slow attack with vibrato, sustained.
    {kVibrato | kEg, kVibrato | kEg | 1, 0x00, 0x00, 0x72, 0x61, 0x14, 0x16, 0, 0, 0,
     {1, 1, 1, 1, 1, 2, 4, 1}, {0x1A, 0x1C, 0x1E, 0x20, 0x16, 0x26, 0x2A, 0x10},
     {3, 3, 2, 2, 4, 1, 0, 5}},
    // Ensemble: still slower, a hollow modulator, soft for the voices.
    {kVibrato | kEg, kVibrato | kEg | 1, 0x00, 0x00, 0x54, 0x52, 0x23, 0x15, 1, 0, 0,
     {1, 1, 2, 2, 1, 1, 3, 2}, {0x1C, 0x1E, 0x18, 0x1A, 0x28, 0x2C, 0x24, 0x0E},
     {2, 3, 4, 5, 0, 1, 2, 6}},
    // Brass: the modulator swells behind the carrier; strong feedback.
    {kEg, kEg | 1, 0x00, 0x00, 0x76, 0x95, 0x24, 0x16, 0, 0, 0,
     {1, 1, 1, 2, 1, 1, 3, 2}, {0x16, 0x18, 0x1C, 0x12, 0x22, 0x14, 0x10, 0x0E},
     {5, 5, 4, 6, 3, 6, 7, 7}},
    // Reed: vibrato on the carrier, moderate feedback; the 3:1 and 2:1 ratios for the hollow
    // double reeds and the clarinet.
    {kEg, kVibrato | kEg | 1, 0x40, 0x00, 0x85, 0xA4, 0x26, 0x17, 0, 0, 0,
     {1, 1, 1, 1, 3, 3, 1, 2}, {0x18, 0x1A, 0x1C, 0x1E, 0x14, 0x16, 0x20, 0x22},
     {4, 4, 4, 5, 3, 3, 5, 2}},
    // Pipe: nearly pure tones from a quiet modulator; feedback noise for the breathy ones.
    {kEg, kVibrato | kEg | 1, 0x00, 0x00, 0x75, 0x83, 0x16, 0x17, 0, 0, 0,
     {4, 2, 2, 1, 1, 1, 4, 2}, {0x2E, 0x2A, 0x28, 0x26, 0x20, 0x22, 0x30, 0x2C},
     {0, 1, 1, 3, 6, 5, 0, 1}},
    // Synth lead: instant and held, shaped waves, bright.
    {kEg, kEg | 1, 0x00, 0x00, 0xF1, 0xF1, 0x08, 0x09, 2, 1, 0,
     {2, 1, 4, 1, 1, 1, 3, 1}, {0x10, 0x08, 0x1C, 0x14, 0x06, 0x1E, 0x12, 0x0A},
     {2, 7, 1, 4, 6, 2, 3, 5}},
    // Synth pad: very slow attack and release, additive, shimmering.
    {kTremolo | kVibrato | kEg, kVibrato | kEg | 1, 0x00, 0x00, 0x32, 0x41, 0x13, 0x03, 1, 0, 1,
     {2, 1, 3, 1, 2, 7, 4, 1}, {0x14, 0x18, 0x10, 0x1C, 0x1A, 0x12, 0x16, 0x0C},
     {3, 2, 4, 1, 2, 5, 3, 6}},
    // Synth effects: odd ratios, tremolo, quarter and half waves.
    {kTremolo | kEg, kEg | 1, 0x80, 0x00, 0x54, 0xF3, 0x35, 0x34, 3, 1, 0,
     {9, 2, 11, 3, 6, 0, 5, 13}, {0x1E, 0x22, 0x14, 0x1C, 0x10, 0x18, 0x24, 0x0C},
     {5, 2, 3, 4, 1, 6, 3, 7}},
    // Ethnic: mostly plucked and twangy, a half-wave carrier.
    {0, kKsr | 1, 0x40, 0x00, 0xF2, 0xF4, 0x57, 0x86, 0, 1, 0,
     {3, 2, 5, 1, 6, 1, 1, 3}, {0x12, 0x16, 0x18, 0x1E, 0x24, 0x0E, 0x1A, 0x10},
     {5, 3, 4, 2, 0, 6, 3, 5}},
    // Percussive: very fast decay, drums noisy through feedback.
    {0, 1, 0x00, 0x00, 0xF8, 0xF7, 0xFA, 0xF8, 0, 0, 0,
     {12, 5, 3, 8, 0, 1, 2, 15}, {0x14, 0x12, 0x1A, 0x0A, 0x06, 0x0E, 0x08, 0x00},
     {1, 2, 2, 3, 7, 5, 6, 7}},
    // Sound effects: noise, extreme ratios and full feedback.
    {kTremolo | kEg, kTremolo | kEg | 1, 0x00, 0x00, 0xF4, 0x86, 0x37, 0x35, 3, 2, 0,
     {15, 13, 14, 11, 9, 15, 12, 10}, {0x00, 0x04, 0x02, 0x10, 0x0C, 0x06, 0x08, 0x01},
     {7, 7, 7, 4, 3, 7, 6, 7}},
}};
// clang-format on

struct FixedRow {
    std::size_t entry;
    FmInstrument bytes;
};

// The kit's own standard instruments, which existing songs use.
constexpr std::array<FixedRow, 3> kFixedPrimary = {{
    {0, {0x21, 0x31, 0x4F, 0x80, 0xF2, 0x72, 0x52, 0x73, 0x00, 0x00, 0x06}},
    {1, {0x01, 0x01, 0x4B, 0x83, 0xF2, 0x92, 0x50, 0x76, 0x00, 0x00, 0x06}},
    {2, {0x13, 0x11, 0xC6, 0x05, 0xF2, 0xF1, 0xF5, 0xF5, 0x01, 0x00, 0x00}},
}};
constexpr std::array<FixedRow, 3> kFixedSecondary = {{
    {0, {0x02, 0x01, 0x50, 0x0E, 0xF1, 0xD2, 0x50, 0x76, 0x00, 0x00, 0x06}},
    {2, {0x01, 0x01, 0x4B, 0x0E, 0xF1, 0xD2, 0x50, 0x76, 0x00, 0x00, 0x06}},
    {3, {0x13, 0x01, 0x50, 0x0E, 0xF1, 0xD2, 0x50, 0x76, 0x00, 0x00, 0x06}},
}};
constexpr std::array<std::uint8_t, 16> kFixedPrograms = {1,  0,  1,  4,  5,  2,  4,  3,
                                                         16, 17, 18, 20, 19, 20, 19, 21};
// The secondary entries past the fixed ones cover the programs that have none yet, then give
// the most common programs a second variant.
constexpr std::size_t kFirstFreeProgram = 22;
constexpr std::array<std::uint8_t, 6> kSecondVariants = {0, 24, 32, 40, 48, 56};
static_assert(16 + (kFmTableSize - kFirstFreeProgram) + kSecondVariants.size() == kFmTableSize);

constexpr FmInstrument family_row(int program) {
    const Family& f = kFamilies[static_cast<std::size_t>(program / 8)];
    const auto i = static_cast<std::size_t>(program % 8);
    FmInstrument row{};
    row[kModChar] = static_cast<std::uint8_t>(f.mod_flags | (f.multiplier[i] & 0x0F));
    row[kCarChar] = f.car_char;
    row[kModLevel] = static_cast<std::uint8_t>(f.mod_key_scale | (f.mod_level[i] & 0x3F));
    row[kCarLevel] = f.car_level;
    row[kModAttack] = f.mod_attack;
    row[kCarAttack] = f.car_attack;
    row[kModSustain] = f.mod_sustain;
    row[kCarSustain] = f.car_sustain;
    row[kModWave] = f.mod_wave;
    row[kCarWave] = f.car_wave;
    row[kFeedback] = static_cast<std::uint8_t>(((f.feedback[i] & 7) << 1) | f.connection);
    return row;
}

// A quieter carrier and a different feedback than the program's primary row; the n-th variant
// of one program is quieter still, so variants never coincide.
constexpr FmInstrument variant_of(const FmInstrument& base, int n) {
    FmInstrument row = base;
    const int level = ((base[kCarLevel] & 0x3F) + 4 + 2 * n) & 0x3F;
    row[kCarLevel] = static_cast<std::uint8_t>((base[kCarLevel] & 0xC0) | level);
    const int feedback = (((base[kFeedback] >> 1) & 7) + 1 + n) & 7;
    row[kFeedback] = static_cast<std::uint8_t>((feedback << 1) | (base[kFeedback] & 1));
    return row;
}

struct Tables {
    FmTable primary{};
    FmTable secondary{};
    std::array<std::uint8_t, kFmTableSize> programs{};
};

constexpr Tables build_tables() {
    Tables t;
    for (int p = 0; p < kFmTableSize; ++p) t.primary[static_cast<std::size_t>(p)] = family_row(p);
    for (const FixedRow& r : kFixedPrimary) t.primary[r.entry] = r.bytes;

    for (std::size_t s = 0; s < kFixedPrograms.size(); ++s) t.programs[s] = kFixedPrograms[s];
    for (std::size_t s = kFixedPrograms.size(); s < kFmTableSize; ++s) {
        const std::size_t k = s - kFixedPrograms.size();
        const std::size_t free_programs = kFmTableSize - kFirstFreeProgram;
        t.programs[s] = static_cast<std::uint8_t>(
            k < free_programs ? kFirstFreeProgram + k : kSecondVariants[k - free_programs]);
    }
    std::array<int, kFmTableSize> variants_made{};
    for (std::size_t s = 0; s < kFmTableSize; ++s) {
        const std::uint8_t program = t.programs[s];
        t.secondary[s] = variant_of(t.primary[program], variants_made[program]++);
    }
    for (const FixedRow& r : kFixedSecondary) t.secondary[r.entry] = r.bytes;
    return t;
}

constexpr Tables kTables = build_tables();

constexpr bool fixed_rows_kept() {
    for (const FixedRow& r : kFixedPrimary) {
        if (kTables.primary[r.entry] != r.bytes) return false;
    }
    for (const FixedRow& r : kFixedSecondary) {
        if (kTables.secondary[r.entry] != r.bytes) return false;
    }
    return true;
}

constexpr bool all_distinct(const FmTable& a, const FmTable& b, bool same) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = same ? i + 1 : 0; j < b.size(); ++j) {
            if (a[i] == b[j]) return false;
        }
    }
    return true;
}

static_assert(fixed_rows_kept());
static_assert(all_distinct(kTables.primary, kTables.primary, true),
              "a duplicate primary row would hide a later program");
static_assert(all_distinct(kTables.secondary, kTables.secondary, true));
static_assert(all_distinct(kTables.primary, kTables.secondary, false),
              "a secondary row equal to a primary one would never be reached");

}  // namespace

const FmTable& primary_fm_instruments() {
    return kTables.primary;
}

const FmTable& secondary_fm_instruments() {
    return kTables.secondary;
}

const std::array<std::uint8_t, kFmTableSize>& secondary_fm_programs() {
    return kTables.programs;
}

}  // namespace vellum::audio
