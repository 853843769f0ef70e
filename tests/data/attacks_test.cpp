/*
 * Checks how an attack is put together from two files, a ".dt6" record and an extension record in
 * a second file, and how its name and caption are read out of the resulting words. The loading
 * tests write numbered words to a temporary directory, load one attack into a buffer filled with a
 * marker value and compare word by word, so a wrong offset or an untouched word shows in the value
 * itself. The size of an extension record comes from a third file and may be larger, smaller, odd
 * or missing. The text test needs no files and sets the words directly.
 */
#include "data/attacks.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace vellum::data {
namespace {

using test::encode_words;
using test::write_file;

// Attack n's ".dt6" words are 1000 n + w; its extension words 2000 + 1000 n + w.
std::vector<std::int32_t> numbered(int records, int words, int base) {
    std::vector<std::int32_t> out;
    for (int n = 0; n < records; ++n) {
        // With base 0, word 5 of record 2 is 2005, so a value tells which record and word it came
        // from.
        for (int w = 0; w < words; ++w) out.push_back(base + 1000 * n + w);
    }
    return out;
}

class AttacksTest : public ::testing::Test {
  protected:
    // Declared first because the initialisers of cwd and prefix below use it.
    test::TempDir dir;
    test::ScopedCwd cwd{dir.path()};
    std::string prefix = (dir / "game").string();

    WordBuffer load(std::int64_t attack) {
        // The 99s stand for what an earlier use left in the buffer; a word that loading fails to
        // set stays 99 and not 0.
        WordBuffer buffer(kAttackWords, 99);
        load_attack(dir.path(), prefix, attack, buffer);
        return buffer;
    }
};

TEST_F(AttacksTest, TheExtensionSizeDecidesWhereAndHowMuchOfAttackBinIsRead) {
    struct Case {
        const char* what;
        std::optional<std::int32_t> record_bytes;  // binsize.bin word 0; none: no file
        int words_read;                            // of attack.bin, from word 40
    };
    // The words read are half the record size, rounded down, at most 60 and none for a size of
    // zero or less. 150 bytes hold 75 words, of which 60 are taken; 21 bytes hold 10 whole words.
    const Case cases[] = {
        {"the builder's size", 120, 60},
        {"a larger record: the attack takes what it has room for", 150, 60},
        {"a smaller record", 20, 10},
        {"an odd size: whole words only", 21, 10},
        {"size 0", 0, 0},
        {"a negative size", -4, 0},
        {"no sizes file", std::nullopt, 0},
    };
    write_file(dir / "game.dt6", encode_words(numbered(3, kAttackRecordWords, 0)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir / kExtensionSizesLump);
        if (c.record_bytes) write_file(dir / kExtensionSizesLump, encode_words({*c.record_bytes}));
        // Records of the stated size, so that record 2 starts at byte 2 * size.
        const auto size = static_cast<std::size_t>(std::max(2, c.record_bytes.value_or(2)));
        std::string records;
        for (int n = 0; n < 3; ++n) {
            // The word count is rounded up and the bytes are then cut to size: for 21 bytes, 11
            // words make 22 bytes and one is dropped. Record 2 then starts at byte 42.
            std::string record =
                encode_words(numbered(1, static_cast<int>(size + 1) / 2, 2000 + 1000 * n));
            record.resize(size);
            records += record;
        }
        write_file(dir / kAttackExtensionLump, records);

        const WordBuffer attack = load(2);
        EXPECT_EQ(attack[0], 2000);
        EXPECT_EQ(attack[kAttackRecordWords - 1], 2000 + kAttackRecordWords - 1);
        for (int w = 0; w < kAttackExtensionWords; ++w) {
            // Record 2 of the extension starts at 2000 + 2 * 1000 = 4000; words beyond those read
            // must be zero and not 99.
            const std::int32_t expected = w < c.words_read ? 4000 + w : 0;
            ASSERT_EQ(attack[static_cast<std::size_t>(kAttackRecordWords + w)], expected)
                << "word " << kAttackRecordWords + w;
        }
    }
}

TEST_F(AttacksTest, MissingRecordsReadAsZeroNotAsWhatTheBufferHeld) {
    write_file(dir / "game.dt6", encode_words(numbered(1, kAttackRecordWords, 5)));
    // Word 1 of record 0 with base 5 is 6. The file holds this one record, so attacks 7 and -1
    // below have none.
    EXPECT_EQ(load(0)[1], 6);
    EXPECT_EQ(load(0)[kAttackRecordWords], 0);  // no attack.bin
    EXPECT_EQ(load(7), WordBuffer(kAttackWords, 0));
    EXPECT_EQ(load(-1), WordBuffer(kAttackWords, 0));

    WordBuffer menu(kAttackWords, 99);
    load_attack_record(prefix, 0, menu);
    EXPECT_EQ(menu[0], 5);
    // This call takes no directory for an extension file, yet it still clears the extension words.
    EXPECT_EQ(menu[kAttackRecordWords], 0);
}

TEST(AttackTexts, NamesAndCaptionsKeepToTheirFields) {
    WordBuffer attack(kAttackWords, 0);
    attack[kAttackNameLength] = 14;  // more than the field holds
    const std::string name = "Firestorms";
    for (std::size_t i = 0; i < name.size(); ++i) attack[kAttackNameFirst + i] = name[i];
    // Replaces the "r" of "Firestorms"; the letters after it close up, with no gap in its place.
    attack[kAttackNameFirst + 2] = 300;  // not a character: left out
    EXPECT_EQ(attack_name(attack), "Fiestorms");

    attack[kAttackCaptionLength] = 3;
    // Captions hold two characters per word, the first in the low byte, whereas names use one word
    // for each. Length 3 therefore ends in the middle of the second word and leaves out the "!".
    attack[kAttackCaptionFirst] = 'H' | ('o' << 8);
    attack[kAttackCaptionFirst + 1] = 't' | ('!' << 8);
    EXPECT_EQ(attack_caption(attack), "Hot");
    attack[kAttackCaptionLength] = 500;
    // The words after the second are zero, yet they count towards the size: the length word,
    // capped at the maximum, sets where a caption ends, not a zero byte.
    EXPECT_EQ(attack_caption(attack).size(), static_cast<std::size_t>(kAttackCaptionMax));
    attack[kAttackCaptionLength] = -2;
    EXPECT_EQ(attack_caption(attack), "");
}

}  // namespace
}  // namespace vellum::data
