#include "save/save_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "data/save_format.h"
#include "support/temp_dir.h"

namespace vellum::save {
namespace {

using namespace data;

// A slot whose every word says which of two saves it belongs to, so that a torn slot shows.
SlotWords stamped(std::int32_t stamp) {
    SlotWords words;
    std::fill(words.a.begin(), words.a.end(), stamp);
    std::fill(words.b.begin(), words.b.end(), stamp);
    words.a[kSaveAVersion] = kSaveVersion;
    return words;
}

// Which stamp the slot holds throughout, or -1 for a mix.
std::int32_t stamp_of(const SlotWords& words) {
    const std::int32_t stamp = words.a[1];
    for (std::size_t i = 1; i < words.a.size(); ++i) {
        if (words.a[i] != stamp || words.b[i] != stamp) return -1;
    }
    return words.b[0] == stamp ? stamp : -1;
}

TEST(SaveFile, AKilledSaveLeavesTheOldFileOrTheNewOne) {
    test::TempDir dir;
    const auto file = dir.path() / "game.sav";
    ASSERT_TRUE(write_slot_words(file, 0, stamped(10)).ok());
    ASSERT_TRUE(write_slot_words(file, 1, stamped(100)).ok());
    ASSERT_TRUE(write_slot_words(file, 2, stamped(20)).ok());

    std::mt19937 random(12345);
    constexpr int kKills = 25;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int kills = 0;
    for (; kills < kKills && std::chrono::steady_clock::now() < deadline; ++kills) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Save slot 1 over and over, alternating two games, until killed.
            for (std::int32_t n = 0;; ++n)
                write_slot_words(file, 1, stamped(n % 2 == 0 ? 101 : 102));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        const auto slot = stamp_of(read_slot_words(file, 1));
        EXPECT_TRUE(slot == 100 || slot == 101 || slot == 102) << "kill " << kills << ": " << slot;
        EXPECT_EQ(stamp_of(read_slot_words(file, 0)), 10) << kills;
        EXPECT_EQ(stamp_of(read_slot_words(file, 2)), 20) << kills;
        EXPECT_EQ(std::filesystem::file_size(file), 3u * kSaveSlotBytes);
    }
    EXPECT_GE(kills, 5);
}

TEST(SaveFile, AFullDiskFailsTheSaveAndKeepsTheOldFile) {
    test::TempDir dir;
    const auto file = dir.path() / "game.sav";
    ASSERT_TRUE(write_slot_words(file, 0, stamped(10)).ok());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file may grow no further than half a slot: the disk is full for this process.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kSaveSlotBytes / 2, kSaveSlotBytes / 2};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const auto result = write_slot_words(file, 3, stamped(40));
        ::_exit(result.ok() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
    EXPECT_EQ(stamp_of(read_slot_words(file, 0)), 10);
    EXPECT_EQ(std::filesystem::file_size(file), std::uintmax_t{kSaveSlotBytes});
    // Nothing is left behind that could pass for a save.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(SaveFile, ShortAndMissingFilesReadAsZerosWhereTheyEnd) {
    test::TempDir dir;
    const auto file = dir.path() / "game.sav";
    EXPECT_EQ(read_slot_version(file, 0), 0);
    EXPECT_EQ(read_slot_words(file, 0).a, WordBuffer(kSaveRecordWords, 0));
    // Three bytes: the version word and half of the next.
    ASSERT_TRUE(replace_file(file, std::string("\x03\x00\x07", 3)).ok());
    EXPECT_EQ(read_slot_version(file, 0), 3);
    const auto words = read_slot_words(file, 0);
    EXPECT_EQ(words.a[0], 3);
    EXPECT_EQ(words.a[1], 0);
    EXPECT_EQ(read_slot_version(file, kSaveSlots), 0);
    // A link in the save's place is replaced, never written through.
    const auto target = dir.path() / "elsewhere";
    ASSERT_TRUE(replace_file(target, "keep").ok());
    std::filesystem::remove(file);
    std::filesystem::create_symlink(target, file);
    ASSERT_TRUE(write_slot_words(file, 0, stamped(7)).ok());
    EXPECT_EQ(std::filesystem::file_size(target), 4u);
    EXPECT_FALSE(std::filesystem::is_symlink(file));
}

TEST(SaveFileName, TheArchivesLastFourCharactersBecomeSav) {
    EXPECT_EQ(save_file_path("/games/Quest.rpg"), std::filesystem::path("/games/Quest.sav"));
    EXPECT_EQ(save_file_path("/games/QUEST.RPG"), std::filesystem::path("/games/QUEST.sav"));
}

}  // namespace
}  // namespace vellum::save
