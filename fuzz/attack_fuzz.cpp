// Attack records from arbitrary lumps: the ".dt6" record, the extension sizes and attack.bin,
// joined by load_attack for a few attack ids, and their names and captions.
//
// The input is a 6-byte header, then the lumps' bytes.
//   0, 1   the length of the ".dt6" bytes, little-endian; attack.bin takes the rest
//   2, 3   binsize.bin's word 0 (attack.bin's record size), signed little-endian
//   4, 5   the attack id read first, signed little-endian; three more follow it

#include <cstdint>
#include <filesystem>
#include <string>

#include "data/attacks.h"
#include "scratch_file.h"

namespace {

namespace fs = std::filesystem;
using namespace vellum;

const fs::path* scratch_dir = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    scratch_dir = &vellum::fuzz::enter_scratch_dir(argc, argv, "attack");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    const std::size_t records = std::min<std::size_t>(data[0] | data[1] << 8, size - 6);
    vellum::fuzz::write_scratch(*scratch_dir / "fz.dt6", data + 6, records);
    vellum::fuzz::write_scratch(*scratch_dir / data::kAttackExtensionLump, data + 6 + records,
                                size - 6 - records);
    vellum::fuzz::write_scratch(*scratch_dir / data::kExtensionSizesLump, data + 2, 2);
    const auto first = static_cast<std::int16_t>(data[4] | data[5] << 8);
    data::WordBuffer attack(data::kAttackWords + 4, 77);
    for (int n = 0; n < 4; ++n) {
        data::load_attack(*scratch_dir, (*scratch_dir / "fz").string(), first + n, attack);
        if (attack.size() != data::kAttackWords + 4 || attack[data::kAttackWords] != 77)
            __builtin_trap();
        for (int w = 0; w < data::kAttackWords; ++w) {
            const auto v = attack[static_cast<std::size_t>(w)];
            if (v < -32768 || v > 32767) __builtin_trap();
        }
        if (data::attack_name(attack).size() > data::kAttackNameMax) __builtin_trap();
        if (data::attack_caption(attack).size() > data::kAttackCaptionMax) __builtin_trap();
    }
    return 0;
}
