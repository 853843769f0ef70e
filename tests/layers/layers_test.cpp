// The folders of src/ form layers: a folder includes only from its own layer and the layers
// below, so the include graph between folders has no cycle, and only the SDL platform includes
// SDL. A change that breaks either fails here, naming the include that did it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vellum {
namespace {

namespace fs = std::filesystem;

// Bottom up. Folders named here that do not exist yet are where the next subsystems go.
const std::vector<std::vector<std::string>> kLayers = {
    {"data", "platform"},
    {"display", "audio", "input"},
    {"game"},
    {"party"},
    {"inventory"},
    {"script"},
    {"battle"},
    {"walkabout"},
    {"menu", "save", "shop"},
    {"interpreter"},
    {"play"},
    {"app"},
};

struct Include {
    std::string file;  // relative to src/
    int line = 0;
    std::string from;  // the including file's folder
    std::string to;    // the included file's folder; empty for a system header
    std::string text;  // what stands between the quotes or brackets
    bool system = false;
};

std::string top_folder(const fs::path& relative) {
    return relative.begin() == relative.end() ? std::string() : relative.begin()->string();
}

std::vector<Include> read_includes(const fs::path& src) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const fs::path relative = fs::relative(entry.path(), src);
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::smatch m;
            if (!std::regex_search(line, m, kInclude)) continue;
            Include inc{
                relative.generic_string(), number, top_folder(relative), "", m[2], m[1] == "<"};
            if (!inc.system) {
                const fs::path target(inc.text);
                if (fs::exists(src / target)) inc.to = top_folder(target);
            }
            found.push_back(inc);
        }
    }
    return found;
}

// One problem a line: an include that climbs a layer or names a folder outside the table, SDL
// outside its platform, and every cycle of folders.
std::vector<std::string> layer_problems(const fs::path& src,
                                        const std::vector<std::vector<std::string>>& layers) {
    std::map<std::string, std::size_t> layer_of;
    for (std::size_t l = 0; l < layers.size(); ++l) {
        for (const auto& folder : layers[l]) layer_of[folder] = l;
    }
    std::vector<std::string> problems;
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& inc : read_includes(src)) {
        const std::string where = inc.file + ":" + std::to_string(inc.line) + " includes " +
                                  (inc.system ? "<" : "\"") + inc.text + (inc.system ? ">" : "\"");
        const bool sdl = inc.text.rfind("SDL", 0) == 0;
        if (sdl && inc.file.rfind("platform/sdl/", 0) != 0) {
            problems.push_back(where + ": only platform/sdl/ may include SDL");
        }
        if (inc.to.empty() || inc.to == inc.from) continue;
        edges[inc.from].insert(inc.to);
        const auto from = layer_of.find(inc.from);
        const auto to = layer_of.find(inc.to);
        if (from == layer_of.end()) {
            problems.push_back(inc.file + ": folder " + inc.from + " is in no layer");
        } else if (to == layer_of.end()) {
            problems.push_back(where + ": folder " + inc.to + " is in no layer");
        } else if (to->second > from->second) {
            problems.push_back(where + ": " + inc.from + " is below " + inc.to);
        }
    }

    // A cycle can hide among the folders of one layer, which the order alone lets through.
    std::map<std::string, int> mark;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& folder) {
        mark[folder] = 1;
        path.push_back(folder);
        for (const auto& next : edges[folder]) {
            if (mark[next] == 1) {
                std::string cycle;
                for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it) {
                    cycle += *it + " -> ";
                }
                problems.push_back("folder cycle: " + cycle + next);
            } else if (mark[next] == 0) {
                visit(next);
            }
        }
        path.pop_back();
        mark[folder] = 2;
    };
    for (const auto& [folder, targets] : edges) {
        if (mark[folder] == 0) visit(folder);
    }
    return problems;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

TEST(Layers, SourceFoldersIncludeOnlyDownwardAndOnlyThePlatformSeesSdl) {
    const fs::path src = fs::path(VELLUM_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src));
    for (const auto& entry : fs::directory_iterator(src)) {
        if (!entry.is_directory()) continue;
        const auto name = entry.path().filename().string();
        bool listed = false;
        for (const auto& layer : kLayers)
            listed = listed || std::count(layer.begin(), layer.end(), name);
        EXPECT_TRUE(listed) << "src/" << name << " is in no layer: add it to kLayers";
    }
    const auto problems = layer_problems(src, kLayers);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(Layers, TheCheckFindsUpwardIncludesCyclesAndStraySdl) {
    test::TempDir dir;
    const fs::path src = dir.path() / "src";
    const auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((src / file).parent_path());
        std::ofstream(src / file) << text;
    };
    write("low/a.h", "#pragma once\n#include \"high/b.h\"\n");
    write("high/b.h", "#pragma once\n#include <SDL.h>\n");
    write("peer/c.h", "#pragma once\n#include \"other/d.h\"\n#include <vector>\n");
    write("other/d.h", "#pragma once\n#include \"peer/c.h\"\n");
    write("platform/sdl/e.cpp", "#include <SDL.h>\n#include \"low/a.h\"\n");

    const auto problems = layer_problems(src, {{"low", "platform"}, {"high"}, {"peer", "other"}});
    const auto has = [&](const std::string& text) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& p) { return p.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("low/a.h:2 includes \"high/b.h\": low is below high")) << joined(problems);
    EXPECT_TRUE(has("high/b.h:2 includes <SDL.h>: only platform/sdl/ may include SDL"))
        << joined(problems);
    EXPECT_TRUE(has("folder cycle: ")) << joined(problems);
    EXPECT_TRUE(has("other -> peer") || has("peer -> other")) << joined(problems);
    EXPECT_EQ(problems.size(), 3u) << joined(problems);
}

}  // namespace
}  // namespace vellum
