#include "audio/bam_to_midi.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "data/debug_log.h"
#include "data/file.h"

namespace vellum::audio {
namespace {

constexpr char kBamMagic[4] = {'C', 'B', 'M', 'F'};
constexpr std::size_t kChannels = 16;
constexpr std::size_t kInstrumentBytes = 11;
// No command reads more than itself and an instrument, so under a bound of n commands no
// position past n times this is ever reached: reading more of a huge file would be wasted.
constexpr std::size_t kMaxCommandBytes = 1 + kInstrumentBytes;

// A variable-length quantity has at most four 7-bit groups; longer rests are held at the most
// it can say rather than wrapping into a short one.
constexpr std::uint32_t kMaxDelay = (std::uint32_t{1} << 28) - 1;
constexpr std::uint8_t kEndOfTrack[3] = {0xFF, 0x2F, 0x00};
// Room kept for the end-of-track event, so that a cut song still closes within the bound.
constexpr std::size_t kEndRoom = 4 + sizeof kEndOfTrack;

constexpr std::uint8_t kNoteOnVelocity = 96;
constexpr std::uint8_t kNoteOffVelocity = 64;
constexpr int kEndlessCount = 255;
constexpr int kUncountedCount = 254;
// Stream positions of loop starts and the endless-loop return; every real position lies past
// the magic, so 0 is free to mean none.
constexpr std::size_t kNoPosition = 0;

std::size_t vlq_size(std::uint32_t value) {
    std::size_t n = 1;
    while (value >>= 7) ++n;
    return n;
}

void put_vlq(std::vector<std::uint8_t>& out, std::uint32_t value) {
    const std::size_t n = vlq_size(value);
    for (std::size_t i = n; i-- > 0;) {
        const auto group = static_cast<std::uint8_t>((value >> (7 * i)) & 0x7F);
        out.push_back(i > 0 ? static_cast<std::uint8_t>(group | 0x80) : group);
    }
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

class Converter {
  public:
    Converter(std::span<const std::uint8_t> stream, const BamLimits& limits)
        : in_(stream), limits_(limits) {
        counter_.fill(-1);
        loop_start_.fill(kNoPosition);
    }

    // The track's events, end-of-track included; cut() says whether the bound stopped it.
    std::vector<std::uint8_t> run() {
        std::size_t commands = 0;
        while (pos_ < in_.size()) {
            if (commands++ == limits_.max_commands) {
                cut_ = true;
                break;
            }
            if (!step()) break;
        }
        put_vlq(track_, pending_);
        track_.insert(track_.end(), std::begin(kEndOfTrack), std::end(kEndOfTrack));
        return std::move(track_);
    }

    bool cut() const { return cut_; }

  private:
    // One command; false to stop reading (end of song, a command cut off by the end of the
    // file, or the output bound).
    bool step() {
        const std::uint8_t command = in_[pos_++];
        if (command >= 0x80) {
            const std::uint32_t ticks = (command - 127u) * 4u;
            pending_ = std::min(kMaxDelay, pending_ + ticks);
            return true;
        }
        const auto c = static_cast<std::size_t>(command & 0x0F);
        const auto channel = static_cast<std::uint8_t>(c);
        switch (command >> 4) {
            case 0x0:
                return false;
            case 0x1: {
                if (pos_ >= in_.size()) return false;
                // A data byte with the top bit set would read as a status byte and derail every
                // MIDI reader after it.
                const auto note = static_cast<std::uint8_t>(in_[pos_++] & 0x7F);
                if (!emit({static_cast<std::uint8_t>(0x90 | channel), note, kNoteOnVelocity})) {
                    return false;
                }
                last_note_[c] = note;
                return true;
            }
            case 0x2:
                return emit(
                    {static_cast<std::uint8_t>(0x80 | channel), last_note_[c], kNoteOffVelocity});
            case 0x3: {
                if (in_.size() - pos_ < kInstrumentBytes) return false;
                FmInstrument instrument;
                std::copy_n(in_.begin() + static_cast<std::ptrdiff_t>(pos_), kInstrumentBytes,
                            instrument.begin());
                pos_ += kInstrumentBytes;
                const auto program =
                    static_cast<std::uint8_t>(fm_instrument_to_program(instrument));
                return emit({static_cast<std::uint8_t>(0xC0 | channel), program});
            }
            case 0x5:
                loop_start_[c] = pos_;
                return true;
            case 0x6:
                if (pos_ >= in_.size()) return false;
                loop_end(c, in_[pos_++]);
                return true;
            case 0x7:
                if (return_to_ != kNoPosition) {
                    pos_ = return_to_;
                    return_to_ = kNoPosition;
                }
                return true;
            default:  // 0x4: ignored
                return true;
        }
    }

    void loop_end(std::size_t c, int count) {
        if (loop_start_[c] == kNoPosition) return;
        if (count == kEndlessCount && return_to_ == kNoPosition) {
            return_to_ = pos_;
            pos_ = loop_start_[c];
        }
        if (count == kEndlessCount || count == kUncountedCount) return;
        if (counter_[c] == -1) counter_[c] = count;
        if (counter_[c] == 0) {
            counter_[c] = -1;
        } else {
            --counter_[c];
            pos_ = loop_start_[c];
        }
    }

    bool emit(std::initializer_list<std::uint8_t> event) {
        const std::size_t size = vlq_size(pending_) + event.size();
        if (track_.size() + size + kEndRoom > limits_.max_track_bytes) {
            cut_ = true;
            return false;
        }
        put_vlq(track_, pending_);
        track_.insert(track_.end(), event.begin(), event.end());
        pending_ = 0;
        return true;
    }

    std::span<const std::uint8_t> in_;
    BamLimits limits_;
    std::size_t pos_ = sizeof kBamMagic;
    std::vector<std::uint8_t> track_;
    std::uint32_t pending_ = 0;
    std::array<std::uint8_t, kChannels> last_note_{};
    std::array<std::size_t, kChannels> loop_start_{};
    std::array<int, kChannels> counter_{};
    std::size_t return_to_ = kNoPosition;
    bool cut_ = false;
};

}  // namespace

void convert_bam_to_midi(const std::filesystem::path& bam, const std::filesystem::path& midi) {
    convert_bam_to_midi(bam, midi, BamLimits{});
}

void convert_bam_to_midi(const std::filesystem::path& bam, const std::filesystem::path& midi,
                         const BamLimits& limits) {
    const std::filesystem::path out_path =
        midi.empty() ? std::filesystem::path(bam.string() + ".mid") : midi;

    // The whole stream, magic included, so that positions are file offsets.
    std::vector<std::uint8_t> stream;
    {
        data::File in = data::File::open_read(bam);
        if (!in) {
            data::debug_log("File " + bam.string() + " could not be opened.");
            return;
        }
        stream.resize(sizeof kBamMagic);
        if (in.read(std::span(stream)).bytes != sizeof kBamMagic ||
            std::memcmp(stream.data(), kBamMagic, sizeof kBamMagic) != 0) {
            data::debug_log("File " + bam.string() + " is not a BAM.");
            return;
        }
        std::uint8_t buffer[16384];
        const std::size_t max_stream =
            limits.max_commands < (SIZE_MAX - sizeof kBamMagic) / kMaxCommandBytes
                ? sizeof kBamMagic + limits.max_commands * kMaxCommandBytes
                : SIZE_MAX;
        while (stream.size() < max_stream) {
            const std::size_t want = std::min(sizeof buffer, max_stream - stream.size());
            const data::Transfer got = in.read(std::span(buffer, want));
            stream.insert(stream.end(), buffer, buffer + got.bytes);
            if (!got.ok() || got.bytes < want) break;
        }
    }

    std::error_code ignored;
    std::filesystem::remove(out_path, ignored);
    data::File out = data::File::create(out_path);
    if (!out) {
        data::debug_log("Output file " + out_path.string() + " could not be opened.");
        return;
    }

    Converter converter(stream, limits);
    const std::vector<std::uint8_t> track = converter.run();

    std::vector<std::uint8_t> head = {'M', 'T', 'h', 'd'};
    put_u32(head, 6);
    head.insert(head.end(), {0, 0, 0, 1, 0, kMidiDivision});
    head.insert(head.end(), {'M', 'T', 'r', 'k'});
    put_u32(head, static_cast<std::uint32_t>(track.size()));
    // A song that cannot be written fails where the mixer loads it, which says so.
    if (out.write(std::span(head)).ok()) out.write(std::span(track));

    if (converter.cut()) {
        data::debug_log("Song " + bam.string() + " was cut short after " +
                        std::to_string(track.size()) +
                        " bytes of MIDI: its loops run on too long.");
    }
}

int fm_instrument_to_program(const FmInstrument& instrument) {
    const FmTable& primary = primary_fm_instruments();
    for (std::size_t p = 0; p < primary.size(); ++p) {
        if (primary[p] == instrument) return static_cast<int>(p);
    }
    const FmTable& secondary = secondary_fm_instruments();
    for (std::size_t s = 0; s < secondary.size(); ++s) {
        if (secondary[s] == instrument) return secondary_fm_programs()[s];
    }
    return 0;
}

}  // namespace vellum::audio
