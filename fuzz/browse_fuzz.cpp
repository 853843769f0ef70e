// A game archive from arbitrary bytes, as the game browser reads it: its "browse.txt" title and
// description taken from inside the archive, and the folder holding it listed.

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "app/browser.h"
#include "scratch_file.h"

namespace {

const std::filesystem::path* scratch_dir = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    scratch_dir = &vellum::fuzz::enter_scratch_dir(argc, argv, "browse");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vellum;
    vellum::fuzz::write_scratch(*scratch_dir / "fz.rpg", data, size);
    const auto title = app::read_browse_title(*scratch_dir / "fz.rpg");
    if (title.title.size() > 38 || title.description.size() > 38) __builtin_trap();
    const auto entries = app::list_folder(*scratch_dir / "", {"/", ""});
    if (entries.size() > app::kBrowseEntries) __builtin_trap();
    return 0;
}
