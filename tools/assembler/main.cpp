// vellum-asm: assembles script sources into the ".ksp" lump, lists the words it wrote, and
// reads script files back for debugging.

#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "assembler/disassembler.h"
#include "builder/archive_writer.h"
#include "builder/build_error.h"
#include "data/archive_index.h"
#include "data/file.h"
#include "data/text.h"

namespace fs = std::filesystem;
using namespace vellum;

namespace {

// Returns 2 so that main can hand it straight back as the exit status, apart from the 1 used for
// files that fail to read, assemble or write.
int usage() {
    std::cerr << "usage: vellum-asm [-o OUT.ksp] [--list] FILE...\n"
                 "       vellum-asm --disassemble FILE.ksx|FILE.ksp...\n";
    return 2;
}

// Leaves out as it was when the file cannot be opened or read, so an empty file (true, empty text)
// differs from a failure (false).
bool read_whole(const fs::path& path, std::string& out) {
    data::File in = data::File::open_read(path);
    std::optional<std::string> text = in ? in.read_all() : std::nullopt;
    if (!text) return false;
    out = std::move(*text);
    return true;
}

// "12.ksx" -> 12; 0 for any other name.
std::int32_t script_number(const std::string& file_name) {
    const std::string name = data::lower_ascii(file_name);
    const std::size_t dot = name.size() >= 4 ? name.size() - 4 : 0;
    // One to five characters may stand before the extension. "12.ksx" has dot = 2 and n goes 1,
    // 12; "123456.ksx" has dot = 6 and gives 0. Five digits reach 99999 at most, so n cannot
    // overflow.
    if (name.size() < 5 || name.compare(dot, 4, ".ksx") != 0 || dot > 5) return 0;
    std::int32_t n = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

int disassemble_files(const std::vector<std::string>& files) {
    int status = 0;
    for (const auto& path : files) {
        std::string bytes;
        if (!read_whole(path, bytes)) {
            std::cerr << "vellum-asm: cannot read " << path << "\n";
            // An unreadable file marks the whole run as failed, but the files after it are still
            // shown.
            status = 1;
            continue;
        }
        // Any extension other than ".ksp" is read as one bare script, even when its name gives no
        // number and the id is 0.
        if (data::lower_ascii(fs::path(path).extension().string()) != ".ksp") {
            std::cout << assembler::disassemble(
                {script_number(fs::path(path).filename().string()), "", bytes});
            continue;
        }
        const auto index = data::read_archive_index(path);
        for (const auto& entry : index.entries) {
            const std::int32_t id = script_number(entry.name);
            if (id == 0) {
                std::cout << "# lump " << entry.name << " is not a script\n";
                continue;
            }
            // The index only reports what lies inside the file.
            const std::string member = bytes.substr(static_cast<std::size_t>(entry.offset),
                                                    static_cast<std::size_t>(entry.available));
            // A shortened member is still disassembled from the bytes there are; the note comes
            // first so that the reader knows why it ends early.
            if (entry.available < entry.length) {
                std::cout << "# lump " << entry.name << " is cut short\n";
            }
            std::cout << assembler::disassemble({id, "", member});
        }
        // Told after the loop, so the entries that could be read from a damaged lump are printed
        // before its error.
        if (!index.error.empty()) {
            std::cerr << "vellum-asm: " << path << ": " << index.error << "\n";
            status = 1;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    std::string output;
    bool list = false;
    bool disassemble = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-o") {
            // Steps onto the value as well, so the loop does not take the output name for a source
            // file. "-o" as the last word has no value and is a usage error.
            if (++i >= argc) return usage();
            output = argv[i];
        } else if (arg == "--list") {
            list = true;
        } else if (arg == "--disassemble") {
            // Takes no value: the files to read back are the ordinary file arguments, before or
            // after it.
            disassemble = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage();
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) return usage();
    if (disassemble) {
        if (list || !output.empty()) return usage();
        return disassemble_files(files);
    }
    // Without -o the lump goes beside its one source; from several there is no one place.
    if (output.empty() && !list) {
        // For example "quests/town.txt" gives "quests/town.ksp". A source already named ".ksp"
        // gives its own path, which is refused below because writing the lump would overwrite it.
        const fs::path beside = fs::path(files[0]).replace_extension(".ksp");
        if (files.size() > 1 || beside == fs::path(files[0])) {
            std::cerr << "vellum-asm: say where the lump goes with -o OUT.ksp\n";
            return usage();
        }
        output = beside.string();
    }

    std::vector<assembler::SourceFile> sources;
    for (const auto& path : files) {
        assembler::SourceFile source{path, ""};
        // One unreadable source ends the run before anything is assembled or written.
        if (!read_whole(path, source.text)) {
            std::cerr << "vellum-asm: cannot read " << path << "\n";
            return 1;
        }
        sources.push_back(std::move(source));
    }
    try {
        const auto scripts = assembler::assemble(sources);
        if (list) {
            for (const auto& script : scripts) std::cout << assembler::list_words(script);
        }
        // Still empty when --list came without -o: then the words are printed and no lump is
        // written. With both options the listing comes first.
        if (!output.empty()) {
            builder::write_output_file(output, assembler::pack_scripts(scripts));
        }
    } catch (const builder::BuildError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
