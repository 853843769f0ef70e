#pragma once
// The save file beside the game archive, read and written whole. A save never writes into the
// file in place: the new file is made beside it, flushed to the disk and renamed over the old
// one, so a crash, a kill or a full disk leaves either the old file or the new one, and the
// slots a save did not touch are never at risk.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "data/records.h"
#include "data/save_format.h"

namespace vellum::save {

// `GameFile` with its last four characters replaced: Quest.rpg saves to Quest.sav.
std::filesystem::path save_file_path(const std::filesystem::path& game_file);

// Both records of one slot as words, sign-extended as everywhere else.
struct SlotWords {
    data::WordBuffer a = data::WordBuffer(data::kSaveRecordWords, 0);
    data::WordBuffer b = data::WordBuffer(data::kSaveRecordWords, 0);
};

// The slot as the file holds it; a missing or short file reads as zeros where it ends.
SlotWords read_slot_words(const std::filesystem::path& file, int slot);

// Word 0 of the slot's part A, straight from the file; 0 when the file does not reach it.
std::int32_t read_slot_version(const std::filesystem::path& file, int slot);

// How a write went, and the system's reason when it did not.
struct WriteResult {
    std::error_code error;
    bool ok() const { return !error; }
};

// The file with the slot's two records replaced and every other byte as it was; a file that
// does not reach the slot grows with zeros up to it. Atomic: see above.
WriteResult write_slot_words(const std::filesystem::path& file, int slot, const SlotWords& words);

// Writes `bytes` as the whole new file, atomically, never through a link: a temporary file
// made exclusively beside it, flushed, then renamed over it, and the folder flushed.
WriteResult replace_file(const std::filesystem::path& file, const std::string& bytes);

// The file's bytes, at most as many as the slots the player uses reach; empty when missing.
std::string read_save_bytes(const std::filesystem::path& file);

// Encoding of one 16-bit word: the low 16 bits, little-endian.
void put_record(std::string& bytes, std::size_t offset, data::ConstWordSpan words);
data::WordBuffer get_record(const std::string& bytes, std::size_t offset);

}  // namespace vellum::save
