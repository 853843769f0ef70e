// vellum-lump: list, extract and pack game archives.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/archive_index.h"
#include "data/text.h"

namespace fs = std::filesystem;
using namespace vellum;

namespace {

int usage() {
    std::cerr << "usage: vellum-lump list ARCHIVE\n"
                 "       vellum-lump extract ARCHIVE DIR [NAME]\n"
                 "       vellum-lump pack DIR ARCHIVE\n";
    return 2;
}

int list(const fs::path& archive) {
    const auto index = data::read_archive_index(archive);
    for (const auto& entry : index.entries) std::cout << entry.name << " " << entry.length << "\n";
    if (!index.error.empty()) {
        std::cerr << "vellum-lump: " << archive.string() << ": " << index.error << "\n";
        return 1;
    }
    return 0;
}

int extract(const fs::path& archive, const fs::path& dir, const std::string& name) {
    const auto index = data::read_archive_index(archive);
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
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) {
        std::cerr << "vellum-lump: cannot create the directory " << dir.string() << "\n";
        return 1;
    }
    data::unlump(archive, name, dir);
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

int pack(const fs::path& dir, const fs::path& archive) {
    std::error_code ec;
    std::vector<fs::path> files;
    const auto archive_abs = fs::weakly_canonical(archive, ec);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (fs::weakly_canonical(it->path(), ec) == archive_abs) continue;  // not itself
        files.push_back(it->path());
    }
    if (ec) {
        std::cerr << "vellum-lump: cannot read the directory " << dir.string() << "\n";
        return 1;
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        if (name.size() > data::kMaxLumpName) {
            std::cerr << "vellum-lump: " << name << ": a lump name has at most "
                      << data::kMaxLumpName << " bytes\n";
            return 1;
        }
        if (!data::is_plain_lump_name(data::lower_ascii(name))) {
            std::cerr << "vellum-lump: " << name << ": the player would not unpack this name\n";
            return 1;
        }
        if (fs::file_size(file) > 0xFFFFFFFFull) {
            std::cerr << "vellum-lump: " << name << ": a lump holds less than 4 GiB\n";
            return 1;
        }
    }

    // Written beside the target and renamed, so a failure never leaves half an archive.
    const fs::path temp = archive.string() + ".part";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const auto length = static_cast<std::uint32_t>(fs::file_size(file));
        const std::string name = file.filename().string();
        out.write(name.c_str(), static_cast<std::streamsize>(name.size() + 1));
        const char header[4] = {
            static_cast<char>((length >> 16) & 0xFF), static_cast<char>((length >> 24) & 0xFF),
            static_cast<char>(length & 0xFF), static_cast<char>((length >> 8) & 0xFF)};
        out.write(header, 4);
        std::vector<char> buffer(1 << 16);
        std::uint64_t copied = 0;
        while (in && copied < length) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            out.write(buffer.data(), in.gcount());
            copied += static_cast<std::uint64_t>(in.gcount());
        }
        if (copied != length || !out) {
            out.setstate(std::ios::failbit);
            break;
        }
    }
    out.close();
    if (!out) {
        fs::remove(temp, ec);
        std::cerr << "vellum-lump: cannot write " << archive.string() << "\n";
        return 1;
    }
    fs::rename(temp, archive, ec);
    if (ec) {
        fs::remove(temp, ec);
        std::cerr << "vellum-lump: cannot write " << archive.string() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    const std::string& command = args[0];
    if (command == "list" && args.size() == 2) return list(args[1]);
    if (command == "extract" && (args.size() == 3 || args.size() == 4))
        return extract(args[1], args[2], args.size() == 4 ? args[3] : "");
    if (command == "pack" && args.size() == 3) return pack(args[1], args[2]);
    return usage();
}
