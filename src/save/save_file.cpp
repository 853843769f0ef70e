/*
 * Reads and writes the save file as fixed-size slots of two records, each a run of 16-bit words.
 * Reading fetches one slot, or just its first word, at the slot's offset and leaves zeros for what
 * the file lacks. Writing loads the bytes, patches the two records in memory and passes the result
 * to replace_file, which fills a temporary file and renames it over the old one. Write failures
 * come back in a WriteResult; reads report none.
 */
#include "save/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "data/file.h"

namespace vellum::save {
namespace {

constexpr std::size_t kMostBytes = std::size_t{data::kSaveSlots} * data::kSaveSlotBytes;

std::size_t slot_offset(int slot) {
    return static_cast<std::size_t>(slot) * data::kSaveSlotBytes;
}

// Call it straight after the failing system call, before anything else can change errno.
std::error_code last_error() {
    return {errno, std::generic_category()};
}

// The rename is only as durable as the folder's entry for it.
void flush_folder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the new file is already in place by now, so a folder that cannot be opened does
    // not fail the save.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::filesystem::path save_file_path(const std::filesystem::path& game_file) {
    std::string name = game_file.string();
    // A name under four characters is kept whole: abc gives abc.sav.
    name.resize(name.size() >= 4 ? name.size() - 4 : name.size());
    return name + ".sav";
}

std::string read_save_bytes(const std::filesystem::path& file) {
    data::File in = data::File::open_regular(file);
    if (!in) return {};
    std::string bytes(kMostBytes, '\0');
    const auto got = in.read(std::span<char>(bytes));
    bytes.resize(got.bytes);
    return bytes;
}

void put_record(std::string& bytes, std::size_t offset, data::ConstWordSpan words) {
    if (bytes.size() < offset + words.size() * 2) bytes.resize(offset + words.size() * 2, '\0');
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto w = static_cast<std::uint32_t>(words[i]);
        // Low byte first: -2 is 0xFFFE, stored as FE FF, and get_record turns it back into -2.
        bytes[offset + 2 * i] = static_cast<char>(w & 0xFF);
        bytes[offset + 2 * i + 1] = static_cast<char>((w >> 8) & 0xFF);
    }
}

data::WordBuffer get_record(const std::string& bytes, std::size_t offset) {
    data::WordBuffer words(data::kSaveRecordWords, 0);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::size_t at = offset + 2 * i;
        // A lone last byte is no word; it and what follows stay 0.
        if (at + 1 >= bytes.size()) break;
        const auto lo = static_cast<unsigned char>(bytes[at]);
        const auto hi = static_cast<unsigned char>(bytes[at + 1]);
        words[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | hi << 8));
    }
    return words;
}

SlotWords read_slot_words(const std::filesystem::path& file, int slot) {
    SlotWords words;
    if (slot < 0 || slot >= data::kSaveSlots) return words;
    data::File in = data::File::open_regular(file);
    if (!in) return words;
    std::string bytes(data::kSaveSlotBytes, '\0');
    const auto got = in.read_at(slot_offset(slot), std::span<char>(bytes));
    bytes.resize(got.bytes);
    words.a = get_record(bytes, 0);
    words.b = get_record(bytes, data::kSaveRecordBytes);
    return words;
}

std::int32_t read_slot_version(const std::filesystem::path& file, int slot) {
    if (slot < 0 || slot >= data::kSaveSlots) return 0;
    data::File in = data::File::open_regular(file);
    if (!in) return 0;
    unsigned char word[2] = {};
    // Both bytes must arrive; half a word counts as no version.
    if (in.read_at(slot_offset(slot), std::span<unsigned char>(word)).bytes != 2) return 0;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(word[0] | word[1] << 8));
}

WriteResult write_slot_words(const std::filesystem::path& file, int slot, const SlotWords& words) {
    if (slot < 0 || slot >= data::kSaveSlots)
        return {std::make_error_code(std::errc::invalid_argument)};
    std::string bytes = read_save_bytes(file);
    const std::size_t at = slot_offset(slot);
    // Slots before this one that the file does not reach are filled with zeros.
    if (bytes.size() < at) bytes.resize(at, '\0');
    put_record(bytes, at, words.a);
    put_record(bytes, at + data::kSaveRecordBytes, words.b);
    return replace_file(file, bytes);
}

WriteResult replace_file(const std::filesystem::path& file, const std::string& bytes) {
    // A name left by a crash, or planted, is never opened: the next free one is taken instead.
    constexpr int kTempNames = 16;
    std::filesystem::path temp;
    data::File out;
    for (int n = 0; n < kTempNames && !out; ++n) {
        temp = file;
        temp += ".tmp";
        if (n > 0) temp += "." + std::to_string(::getpid()) + "." + std::to_string(n);
        out = data::File::create_new(temp);
        // Only a taken name is worth another try; a different error ends the loop and is returned
        // below.
        if (!out && out.error().value() != EEXIST) break;
    }
    if (!out) return {out.error()};
    WriteResult result;
    // Write, flush and close are each checked in turn, since a disk error may show only at a later
    // step; the rename waits for all three.
    if (const auto wrote = out.write(std::string_view(bytes)); !wrote.ok()) {
        result.error = wrote.error;
    } else if (::fsync(out.native()) != 0) {
        result.error = last_error();
    } else if (!out.close()) {
        result.error = out.error();
    }
    if (result.ok()) {
        std::error_code ec;
        std::filesystem::rename(temp, file, ec);
        result.error = ec;
    }
    if (!result.ok()) {
        // Only the file made above is ours to remove.
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return result;
    }
    flush_folder(file.parent_path());
    return result;
}

}  // namespace vellum::save
