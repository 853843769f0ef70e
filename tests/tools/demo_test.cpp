// The demo game as the normal build leaves it: its lumps, and the headless tour of it.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "support/process.h"
#include "support/temp_dir.h"

namespace vellum {
namespace {

namespace fs = std::filesystem;

const fs::path kDemo = VELLUM_DEMO_RPG;
const fs::path kTour = fs::path(VELLUM_SOURCE_DIR) / "demo" / "tour.txt";

std::set<std::string> lump_names(const std::string& listing) {
    std::set<std::string> names;
    std::istringstream in(listing);
    std::string name, size;
    while (in >> name >> size) names.insert(name);
    return names;
}

TEST(Demo, ArchiveHoldsEveryPartOfTheGame) {
    ASSERT_TRUE(fs::exists(kDemo)) << kDemo << " is made by the normal build";
    const auto result = test::run_process(test::vellum_lump_binary(), {"list", kDemo.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto names = lump_names(result.out);
    // General data, palettes, font, title and tile set, walkabout and battle sprites, both
    // maps with their properties, names, doors and tile animation, boxes, items, heroes,
    // captions, tag names, scripts, the battles' attacks, enemies and formations, and the
    // three songs.
    for (const char* lump :
         {"archinym.lmp", "browse.txt", "demo.gen", "demo.mas", "demo.pal", "demo.fnt",
          "demo.mxs",     "demo.til",   "demo.pt0", "demo.pt4", "demo.map", "demo.mn",
          "demo.dox",     "demo.tap",   "demo.say", "demo.itm", "demo.dt0", "demo.tmn",
          "demo.ksp",     "demo.t00",   "demo.p00", "demo.e00", "demo.l00", "demo.n00",
          "demo.d00",     "demo.t01",   "demo.p01", "demo.l01", "demo.n01", "demo.d01",
          "demo.pt1",     "demo.pt2",   "demo.pt3", "demo.pt6", "demo.dt1", "demo.dt6",
          "attack.bin",   "binsize.bin", "demo.for", "demo.stt",
          "song0.mid",    "song1.mid",  "song2.mid"}) {
        EXPECT_TRUE(names.count(lump)) << lump << " missing from\n" << result.out;
    }
}

// The capture times the tour asks for.
std::vector<std::string> tour_captures() {
    std::vector<std::string> files;
    std::ifstream in(kTour);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string time, event;
        if (words >> time >> event && time[0] != '#' && event == "capture") {
            files.push_back("capture-" + time + ".bmp");
        }
    }
    return files;
}

TEST(Demo, HeadlessTourEndsCleanlyWithItsCaptures) {
    ASSERT_TRUE(fs::exists(kDemo));
    const auto captures = tour_captures();
    ASSERT_FALSE(captures.empty());

    test::TempDir dir;
    const fs::path temp = dir / "temp";
    fs::create_directory(temp);
    // A copy, so that screenshots and saves land in the test's directory.
    const fs::path game = dir / "demo.rpg";
    fs::copy_file(kDemo, game);
    test::ProcessOptions options;
    options.cwd = dir.path();
    options.env["TEMP"] = temp.string();
    const auto result = test::run_process(
        test::vellum_binary(), {"--headless", "--input", kTour.string(), game.string()}, options);
    EXPECT_EQ(result.status, 0) << result.err;
    for (const auto& file : captures) {
        EXPECT_GT(fs::exists(dir / file) ? fs::file_size(dir / file) : 0u, 64000u) << file;
    }
    EXPECT_TRUE(fs::exists(dir / "demo0.bmp")) << "the F12 screenshot on the title";
    EXPECT_TRUE(fs::exists(dir / "demo1.bmp")) << "and on the map";
    EXPECT_TRUE(fs::is_empty(temp)) << "the working directory is left behind";
}

}  // namespace
}  // namespace vellum
