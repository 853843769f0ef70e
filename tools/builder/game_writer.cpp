/*
 * Edits a list of lumps in memory and packs it into one archive file. write_game goes straight
 * from build_lumps to write_archive; a caller who wants changes calls build_lumps itself, edits
 * the vector in place and then writes it. The edit functions match names through same_name, so
 * letter case never decides which lump they touch.
 */
#include "builder/game_writer.h"

#include <algorithm>

#include "builder/build_error.h"
#include "builder/lumps.h"
#include "data/text.h"

namespace vellum::builder {
namespace {

bool same_name(std::string_view a, std::string_view b) {
    return data::lower_ascii(a) == data::lower_ascii(b);
}

}  // namespace

void write_game(const GameSource& game, const std::filesystem::path& rpg) {
    write_archive(rpg, build_lumps(game));
}

void write_archive(const std::filesystem::path& rpg, const std::vector<Lump>& lumps) {
    write_output_file(rpg, encode_archive(lumps));
}

// The result points into the vector, so a later append or erase on the same vector can leave it
// dangling.
Lump* find_lump(std::vector<Lump>& lumps, std::string_view name) {
    const auto it = std::find_if(lumps.begin(), lumps.end(),
                                 [&](const Lump& lump) { return same_name(lump.name, name); });
    return it == lumps.end() ? nullptr : &*it;
}

void remove_lump(std::vector<Lump>& lumps, std::string_view name) {
    const auto before = lumps.size();
    std::erase_if(lumps, [&](const Lump& lump) { return same_name(lump.name, name); });
    if (lumps.size() == before) throw BuildError("no lump " + std::string(name) + " to remove");
}

void replace_lump(std::vector<Lump>& lumps, std::string_view name, std::string data) {
    if (Lump* lump = find_lump(lumps, name)) {
        lump->data = std::move(data);
    } else {
        lumps.push_back({std::string(name), std::move(data)});
    }
}

void keep_only_lumps(std::vector<Lump>& lumps, std::initializer_list<std::string_view> names) {
    // Every name is checked before anything is erased, so a throw leaves the list as it was.
    for (auto name : names) {
        if (!find_lump(lumps, name)) throw BuildError("no lump " + std::string(name) + " to keep");
    }
    std::erase_if(lumps, [&](const Lump& lump) {
        return std::none_of(names.begin(), names.end(),
                            [&](std::string_view name) { return same_name(lump.name, name); });
    });
}

}  // namespace vellum::builder
