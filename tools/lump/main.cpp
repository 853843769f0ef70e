// vellum-lump: list, extract and pack game archives.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "builder/archive_writer.h"
#include "builder/build_error.h"
#include "data/archive.h"
#include "data/archive_index.h"
#include "data/file.h"
#include "data/text.h"

namespace fs = std::filesystem;
using namespace vellum;

namespace {

// Returns 2, so a script can tell a wrong command line from a command that ran and failed, which
// gives 1.
int usage() {
    std::cerr << "usage: vellum-lump list ARCHIVE\n"
                 "       vellum-lump extract ARCHIVE DIR [NAME]\n"
                 "       vellum-lump pack DIR ARCHIVE\n";
    return 2;
}

// What keeps a path from being an archive to read, said plainly; empty when it may be one. The
// reader alone would only say it cannot open a directory, and find nothing in an empty file.
std::string not_an_archive(const fs::path& archive) {
    std::error_code ec;
    const auto status = fs::status(archive, ec);
    if (ec || !fs::exists(status)) return "";  // the reader says why it cannot open it
    if (fs::is_directory(status)) return archive.string() + " is a directory, not an archive";
    if (!fs::is_regular_file(status)) return archive.string() + " is not a regular file";
    // The size is compared before ec is tested because file_size is what sets ec here; swapping
    // the two operands would test the stale value from fs::status.
    if (fs::file_size(archive, ec) == 0 && !ec) {
        return archive.string() + " is empty: an archive holds at least one lump";
    }
    return "";
}

// True means the complaint is already printed, so callers just return 1 without a message of their
// own.
bool refuse_non_archive(const fs::path& archive) {
    const std::string problem = not_an_archive(archive);
    if (problem.empty()) return false;
    std::cerr << "vellum-lump: " << problem << "\n";
    return true;
}

int list(const fs::path& archive) {
    if (refuse_non_archive(archive)) return 1;
    const auto index = data::read_archive_index(archive);
    // Entries are printed before the error is looked at, so an index that was only partly read
    // still lists what it has, and the exit status is 1.
    for (const auto& entry : index.entries) std::cout << entry.name << " " << entry.length << "\n";
    if (!index.error.empty()) {
        std::cerr << "vellum-lump: " << archive.string() << ": " << index.error << "\n";
        return 1;
    }
    return 0;
}

int extract(const fs::path& archive, const fs::path& dir, const std::string& name) {
    if (refuse_non_archive(archive)) return 1;
    const auto index = data::read_archive_index(archive);
    // Only an index with no entries at all stops here. With some entries and an error, extraction
    // goes ahead and the error is reported at the end.
    if (index.entries.empty() && !index.error.empty()) {
        std::cerr << "vellum-lump: " << index.error << "\n";
        return 1;
    }
    const std::string pattern = data::lower_ascii(name);
    const bool found = std::any_of(index.entries.begin(), index.entries.end(), [&](const auto& e) {
        return data::lump_name_matches(data::lower_ascii(e.name), pattern);
    });
    if (!name.empty() && !found) {
        std::cerr << "vellum-lump: no lump named " << name << " in " << archive.string() << "\n";
        return 1;
    }
    std::error_code ec;
    // The outcome is judged by the directory test below rather than by ec, so a directory that
    // already exists is accepted.
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) {
        std::cerr << "vellum-lump: cannot create the directory " << dir.string() << "\n";
        return 1;
    }
    data::unlump(archive, name, dir);
    // Goes back over the index to account for each matching entry on disk, looking for the
    // lower-cased name in dir. A skipped name is only reported and leaves the exit status alone,
    // while a missing file ends the run with 1.
    for (const auto& entry : index.entries) {
        const std::string file = data::lower_ascii(entry.name);
        if (!data::lump_name_matches(file, pattern)) continue;
        if (!data::is_plain_lump_name(file)) {
            std::cerr << "vellum-lump: skipped the unsafe lump name " << entry.name << "\n";
        } else if (!fs::exists(dir / file)) {
            std::cerr << "vellum-lump: could not write " << (dir / file).string() << "\n";
            return 1;
        }
    }
    if (!index.error.empty()) {
        std::cerr << "vellum-lump: " << archive.string() << ": " << index.error << "\n";
        return 1;
    }
    return 0;
}

// Takes the regular files directly inside dir, without descending into subdirectories, and holds
// all their contents in memory before anything is written.
int pack(const fs::path& dir, const fs::path& archive) {
    std::error_code ec;
    std::vector<fs::path> files;
    // The weak form is used because the archive usually does not exist yet, and plain canonical
    // fails on a missing path.
    const auto archive_abs = fs::weakly_canonical(archive, ec);
    // Each increment resets ec, so a failed query on a single entry does not end the loop. What is
    // left in ec afterwards comes from opening or advancing the iterator.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (fs::weakly_canonical(it->path(), ec) == archive_abs) continue;  // not itself
        files.push_back(it->path());
    }
    if (ec) {
        std::cerr << "vellum-lump: cannot read the directory " << dir.string() << "\n";
        return 1;
    }
    // Directory order is unspecified; sorting gives the lumps the same order on every run over the
    // same files.
    std::sort(files.begin(), files.end());
    try {
        std::vector<builder::Lump> lumps;
        for (const auto& file : files) {
            data::File in = data::File::open_read(file);
            // A file that cannot be opened and one that cannot be read both end up as nullopt, so
            // one check covers them.
            std::optional<std::string> bytes = in ? in.read_all() : std::nullopt;
            if (!bytes) throw builder::BuildError(file.string() + ": cannot read the file");
            lumps.push_back({file.filename().string(), std::move(*bytes)});
        }
        // Encoding finishes before write_output_file is entered, so an unreadable file or a
        // BuildError from the encoder leaves an existing archive untouched.
        builder::write_output_file(archive, builder::encode_archive(lumps));
    } catch (const builder::BuildError& e) {
        std::cerr << "vellum-lump: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The program name is dropped, so the sizes tested below count the command itself: "list
    // ARCHIVE" is 2.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    const std::string& command = args[0];
    if (command == "list" && args.size() == 2) return list(args[1]);
    // Leaving out NAME passes an empty string, which turns off the "no lump named" check in
    // extract.
    if (command == "extract" && (args.size() == 3 || args.size() == 4))
        return extract(args[1], args[2], args.size() == 4 ? args[3] : "");
    if (command == "pack" && args.size() == 3) return pack(args[1], args[2]);
    return usage();
}
