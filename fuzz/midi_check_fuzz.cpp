// The check a MIDI song passes before the mixer may load it: any bytes, and a file it accepts
// must at least have a header and a track.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/sdl/sdl_music.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto problem = vellum::platform::midi_file_problem(std::span(data, size));
    if (problem.empty() && size < 22) std::abort();
    return 0;
}
