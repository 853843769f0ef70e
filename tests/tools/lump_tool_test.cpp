// vellum-lump as a user runs it.

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace vellum {
namespace {

namespace fs = std::filesystem;

// Runs the built vellum-lump binary with the given arguments and hands back its exit status,
// output and error text, which the tests compare with files they prepare in a temporary directory.
// One test packs a directory, then lists and extracts that same archive, so its later steps depend
// on the earlier ones. The other runs commands that must fail and checks both the status and the
// message.
test::ProcessResult lump(const std::vector<std::string>& args) {
    return test::run_process(test::vellum_lump_binary(), args);
}

TEST(LumpTool, PackListExtractRoundTrip) {
    test::TempDir dir;
    const fs::path src = dir / "src";
    fs::create_directory(src);
    std::string big(70000, '\0');
    // Multiplying by 7 steps through all 256 byte values, zero included, before repeating: i = 36
    // gives 252 and i = 37 wraps to 3. At 70000 bytes the lump's size also does not fit in 16
    // bits.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    test::write_file(src / "quest.gen", "general");
    test::write_file(src / "quest.mas", big);
    test::write_file(src / "empty.txt", "");
    fs::create_directory(src / "subdir");  // not a regular file: not packed

    const fs::path archive = dir / "quest.rpg";
    auto result = lump({"pack", src.string(), archive.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    // Lumps are expected in name order, so empty.txt comes first although it was written last, and
    // a zero-length file still gets an entry.
    EXPECT_EQ(
        test::read_file(archive),
        test::encode_archive({{"empty.txt", ""}, {"quest.gen", "general"}, {"quest.mas", big}}));

    result = lump({"list", archive.string()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "empty.txt 0\nquest.gen 7\nquest.mas 70000\n");

    // The test does not create this directory; extract has to.
    const fs::path out = dir / "out";
    result = lump({"extract", archive.string(), out.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* name : {"empty.txt", "quest.gen", "quest.mas"}) {
        EXPECT_EQ(test::read_file(out / name), test::read_file(src / name)) << name;
    }

    const fs::path one = dir / "one";
    // A lump is asked for by name whatever its case, but the file written keeps the archive's
    // spelling.
    result = lump({"extract", archive.string(), one.string(), "QUEST.GEN"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::read_file(one / "quest.gen"), "general");
    EXPECT_FALSE(fs::exists(one / "quest.mas"));
}

TEST(LumpTool, ErrorsAreClearAndFail) {
    test::TempDir dir;
    const fs::path src = dir / "src";
    fs::create_directory(src);
    test::write_file(src / std::string(51, 'a'), "x");
    test::write_archive(dir / "ok.rpg", {{"a.gen", "x"}});
    std::string truncated = test::encode_archive({{"a.gen", "0123456789"}});
    // Cuts into the ten data bytes of the only lump, leaving its name and size whole, so the error
    // can name a.gen.
    truncated.resize(truncated.size() - 4);
    test::write_file(dir / "cut.rpg", truncated);
    test::write_file(dir / "empty.rpg", "");

    const struct {
        std::vector<std::string> args;
        // 1 when a well-formed command fails, 2 when the command itself is unknown or absent.
        int status;
        std::string said;
    } cases[] = {
        {{"pack", src.string(), (dir / "x.rpg").string()}, 1, "at most 50 bytes"},
        {{"pack", (dir / "none").string(), (dir / "x.rpg").string()}, 1, "cannot read"},
        {{"list", (dir / "none.rpg").string()}, 1, "cannot open"},
        {{"list", (dir / "cut.rpg").string()}, 1, "ends inside the data of a.gen"},
        {{"extract", (dir / "ok.rpg").string(), (dir / "o").string(), "b.gen"}, 1, "no lump"},
        {{"list", src.string()}, 1, "src is a directory, not an archive"},
        {{"extract", src.string(), (dir / "o").string()}, 1, "is a directory, not an archive"},
        {{"list", (dir / "empty.rpg").string()}, 1, "empty.rpg is empty"},
        {{"extract", (dir / "empty.rpg").string(), (dir / "o").string()}, 1, "is empty"},
        {{"list", "/dev/null"}, 1, "/dev/null is not a regular file"},
        {{"frob"}, 2, "usage"},
        {{}, 2, "usage"},
    };
    for (const auto& c : cases) {
        const auto result = lump(c.args);
        // The case with no arguments has no args[0] to print.
        EXPECT_EQ(result.status, c.status) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    }
    // Checked after the loop because two cases try to pack to x.rpg: a failed pack must leave
    // neither the archive nor a partial file.
    EXPECT_FALSE(fs::exists(dir / "x.rpg"));
    EXPECT_FALSE(fs::exists(dir / "x.rpg.part"));
}

}  // namespace
}  // namespace vellum
