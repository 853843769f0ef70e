// convert_bam_to_midi on arbitrary bytes: it must neither crash nor run away, and whatever it
// writes must be a complete MIDI file whose track stays within the bound, however the loops nest.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/bam_to_midi.h"
#include "data/debug_log.h"
#include "scratch_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path* scratch_dir = nullptr;

std::vector<std::uint8_t> read_all(const fs::path& path) {
    std::vector<std::uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::uint8_t buffer[65536];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            bytes.insert(bytes.end(), buffer, buffer + got);
        }
        std::fclose(f);
    }
    return bytes;
}

// Every event is a delay of at most four bytes and a note on, note off or program change with
// 7-bit data, and the track closes with the one end-of-track event.
bool track_is_well_formed(const std::uint8_t* p, std::size_t size) {
    std::size_t i = 0;
    while (true) {
        std::size_t delay_bytes = 0;
        while (true) {
            if (i >= size || ++delay_bytes > 4) return false;
            if ((p[i++] & 0x80) == 0) break;
        }
        if (i >= size) return false;
        const std::uint8_t status = p[i++];
        if (status == 0xFF) return size - i == 2 && p[i] == 0x2F && p[i + 1] == 0x00;
        const std::size_t data_bytes = (status & 0xF0) == 0xC0 ? 1 : 2;
        if ((status & 0xF0) != 0x80 && (status & 0xF0) != 0x90 && (status & 0xF0) != 0xC0) {
            return false;
        }
        for (std::size_t d = 0; d < data_bytes; ++d) {
            if (i >= size || p[i++] >= 0x80) return false;
        }
    }
}

std::uint32_t big_endian32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

}  // namespace

// The converter logs to the current directory, so the run moves into its scratch directory;
// crash reports are pointed back at the directory the fuzzer was started from.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    scratch_dir = &vellum::fuzz::enter_scratch_dir(argc, argv, "bam");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path bam = *scratch_dir / "song.bam";
    const fs::path midi = *scratch_dir / "song.bam.mid";
    std::error_code ignored;
    fs::remove(midi, ignored);
    fs::remove(*scratch_dir / vellum::data::kDebugLogName, ignored);
    vellum::fuzz::write_scratch(bam, data, size);

    // The game's own bounds cost megabytes per runaway input; smaller ones test the same cut.
    constexpr vellum::audio::BamLimits kLimits{8 * 1024, 8 * 1024};
    vellum::audio::convert_bam_to_midi(bam, "", kLimits);

    const std::vector<std::uint8_t> out = read_all(midi);
    const bool is_bam = size >= 4 && std::memcmp(data, "CBMF", 4) == 0;
    if (!is_bam) {
        if (!out.empty()) __builtin_trap();  // nothing is written for a file that is no BAM
        return 0;
    }
    using vellum::audio::kMidiHeaderBytes;
    if (out.size() < kMidiHeaderBytes + 4) __builtin_trap();
    if (out.size() > kMidiHeaderBytes + kLimits.max_track_bytes) __builtin_trap();
    if (std::memcmp(out.data(), "MThd", 4) != 0 || std::memcmp(out.data() + 14, "MTrk", 4) != 0) {
        __builtin_trap();
    }
    if (big_endian32(out, 18) != out.size() - kMidiHeaderBytes) __builtin_trap();
    if (!track_is_well_formed(out.data() + kMidiHeaderBytes, out.size() - kMidiHeaderBytes)) {
        __builtin_trap();
    }
    return 0;
}
