/*
 * Puts scripts into memory and keeps the books for them. Code from all running scripts shares one
 * buffer, filled up to buffer_top, and their locals share one heap, where each slot's heap_start
 * is set by the load below it. load_script ties this together: it reuses code already in the
 * buffer or reads the file, makes room for the locals and only then raises script_top. Arguments
 * are set after that, since they go to the script on top. Errors are shown full screen and wait
 * for a key.
 */
#include "script/memory.h"

#include <new>
#include <string>
#include <system_error>

#include "data/debug_log.h"
#include "data/file.h"
#include "data/general_data.h"
#include "data/numbers.h"
#include "display/boxes.h"
#include "display/palette.h"
#include "display/text.h"
#include "game/game.h"
#include "input/keys.h"

namespace vellum::script {
namespace {

constexpr int kOptionRestartOnTop = 10;

// Takes bytes that may have come from a signed char, hence the masks. FE then FF (hex) gives -2.
std::int32_t sign_extend_16(int low, int high) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((low & 0xFF) | (high & 0xFF) << 8));
}

// Before reading a file: code already in memory that the script can run from, in a running
// slot or left in the target slot by the last run.
int find_loaded_code(const Machine& m, std::int32_t id, int slot) {
    // Rows up to script_top belong to running scripts, whose code must still be in the buffer; the
    // lowest match wins.
    for (int s = 0; s <= m.script_top && s < kSlotRows; ++s) {
        if (m.slots[static_cast<std::size_t>(s)].script_id == id) return s;
    }
    const auto& own = m.slots[static_cast<std::size_t>(slot)];
    // Leftover code counts only if it starts exactly at buffer_top, where the next code would go
    // anyway. A size of 0 means the slot had borrowed its code or had none.
    if (own.script_id == id && own.code_offset == m.buffer_top && own.code_size != 0) return slot;
    return -1;
}

enum class ReadResult { kRead, kMissing, kOverflow };

// The file's code appended at buffer_top. A header that claims more bytes than the
// file has, or a negative one, leaves a script without code; a negative local count one
// without locals, so that no heap start can move backwards over another script's locals.
ReadResult read_script_file(game::Game& game, std::int32_t id, ScriptSlot& slot) {
    auto& m = game.script;
    const auto path = game.working_directory / (std::to_string(id) + ".ksx");
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return ReadResult::kMissing;
    data::File in = data::File::open_read(path);
    if (!in) return ReadResult::kMissing;
    const auto size = in.size();
    if (!size) return ReadResult::kMissing;
    const auto length = static_cast<std::int64_t>(*size);
    unsigned char head[4] = {0, 0, 0, 0};
    const std::size_t head_bytes = in.read(std::span(head)).bytes;
    const std::int64_t header = sign_extend_16(head[0], head[1]);
    // A file too short for its second word gets no locals.
    const std::int32_t locals = head_bytes >= 4 ? sign_extend_16(head[2], head[3]) : 0;
    // The first word is the byte offset at which the code starts: offset 4 in a file of 24 bytes
    // gives 10 words. An odd last byte is dropped.
    const std::int64_t words = header < 0 || header > length ? 0 : (length - header) / 2;
    // Tested before the slot or buffer_top is touched, so an overflow leaves the buffer as it was.
    if (words + m.buffer_top > kBufferLimit) return ReadResult::kOverflow;

    slot.local_count = locals < 0 ? 0 : locals;
    slot.code_offset = m.buffer_top;
    slot.code_size = static_cast<std::int32_t>(words);
    // code_size is what this slot takes up in the buffer, code_length what it can run. They differ
    // for a slot that borrows its code, where the size is 0.
    slot.code_length = slot.code_size;
    m.buffer_top += slot.code_size;
    std::vector<char> bytes(static_cast<std::size_t>(words * 2));
    const std::size_t read =
        bytes.empty() ? 0 : in.read_at(static_cast<std::uint64_t>(header), std::span(bytes)).bytes;
    const auto got = static_cast<std::int64_t>(read) / 2;
    for (std::int64_t k = 0; k < words; ++k) {
        // Cleared together with the code word, so nothing kept for the code that was here before
        // is applied to the new code.
        m.direct_math[static_cast<std::size_t>(slot.code_offset + k)] = 0;
        m.buffer[static_cast<std::size_t>(slot.code_offset + k)] =
            k < got ? sign_extend_16(bytes[static_cast<std::size_t>(2 * k)],
                                     bytes[static_cast<std::size_t>(2 * k + 1)])
                    : 0;
    }
    return ReadResult::kRead;
}

// Adds a second message naming the script and its context after the specific one, and returns the
// failure code so that callers can pass it straight on.
int fail_load(game::Game& game, std::int32_t id, std::string_view context) {
    script_error(game,
                 "failed to load " + std::string(context) + " script" + data::number_text(id));
    return kLoadFailed;
}

}  // namespace

// Running out of memory is not fatal here: stack_ready stays false, and stack_usable tells the
// rest of the program.
void create_stack(Machine& machine) {
    try {
        machine.stack.assign(kStackWords, 0);
        machine.stack_ready = true;
    } catch (const std::bad_alloc&) {
        machine.stack.clear();
        machine.stack_ready = false;
        data::debug_log("Not enough memory for stack");
    }
    machine.stack_words = 0;
}

void free_stack(Machine& machine) {
    machine.stack.clear();
    machine.stack.shrink_to_fit();
    machine.stack_ready = false;
    machine.stack_words = 0;
}

bool stack_usable(const Machine& machine) {
    return machine.stack_ready;
}

// Only logs and raises the flag; the running script is not stopped here.
void stack_overflow(Machine& machine) {
    data::debug_log("overflow");
    machine.stack_overflowed = true;
}

int load_script(game::Game& game, std::int32_t id, int slot, bool new_call,
                std::string_view context) {
    auto& m = game.script;
    // Comes before any indexing. A load also writes the heap start of slot + 1, so the table needs
    // a row beyond the last script slot.
    if (slot > kLastScriptSlot || slot < 0) {
        script_error(game, "interpreter overloaded");
        return fail_load(game, id, context);
    }
    auto& target = m.slots[static_cast<std::size_t>(slot)];
    // A script calling itself again from the top is turned down unless the option allows it.
    // Nothing has been changed yet, so the running one carries on.
    if (slot > 0 && new_call && m.slots[static_cast<std::size_t>(slot - 1)].script_id == id &&
        !data::general_option(game.general_data, kOptionRestartOnTop)) {
        return kLoadAlreadyOnTop;
    }

    // Must come before script_id is set below: the search compares the id left in the target slot,
    // which would otherwise always match.
    const int found = find_loaded_code(m, id, slot);
    target.state = kUnset;
    target.statement = 0;
    target.return_value = 0;
    target.depth = 0;
    target.script_id = id;
    // The slot's own code is still in place, so moving buffer_top past it is enough.
    if (found == slot) {
        m.buffer_top = target.code_offset + target.code_size;
    } else if (found >= 0) {
        const auto& owner = m.slots[static_cast<std::size_t>(found)];
        // Borrowed code belongs to the slot that read it; size 0 keeps it from being counted twice
        // in the buffer.
        target.code_size = 0;
        target.code_offset = owner.code_offset;
        target.code_length = owner.code_length;
        target.local_count = owner.local_count;
    } else {
        switch (read_script_file(game, id, target)) {
            case ReadResult::kMissing:
                script_error(game, "failed to unlump " + std::to_string(id) + ".ksx");
                return fail_load(game, id, context);
            case ReadResult::kOverflow:
                script_error(game, "Script buffer overflow");
                return fail_load(game, id, context);
            case ReadResult::kRead:
                break;
        }
        // Cached code that the new code has just overwritten is no longer what it says.
        for (int s = slot + 1; s <= kLastScriptSlot; ++s) {
            // Stops at the first row that is unused or starts at or beyond the new top. With
            // buffer_top at 500, leftover code at 450 is forgotten and code at 500 is kept.
            auto& later = m.slots[static_cast<std::size_t>(s)];
            if (later.script_id == 0 || later.code_offset >= m.buffer_top) break;
            later.script_id = 0;
        }
    }

    // One word more than the locals need is set aside: a start of 10 with 4 locals puts the next
    // script at 15. Worked out in 64 bits, so the comparison sees the true sum.
    const std::int64_t next_heap = std::int64_t{target.heap_start} + target.local_count + 1;
    if (next_heap > kHeapLimit) {
        script_error(game, "Script heap overflow");
        return fail_load(game, id, context);
    }
    m.slots[static_cast<std::size_t>(slot + 1)].heap_start = static_cast<std::int32_t>(next_heap);
    // The heap is reused, so locals are cleared before the script can read an earlier script's
    // values.
    for (std::int32_t i = 0; i < target.local_count; ++i) {
        m.heap[static_cast<std::size_t>(target.heap_start + i)] = 0;
    }

    target.state = kReading;
    if (slot > 0 && new_call) {
        auto& below = m.slots[static_cast<std::size_t>(slot - 1)];
        // Negated rather than overwritten, so the caller's own state can still be told from the
        // number while it is covered.
        below.state = -below.state;
    }
    // Raised last: a load that failed above leaves the chain at its old height.
    ++m.script_top;
    return kLoadStarted;
}

void set_script_arg(Machine& machine, std::int64_t index, std::int64_t value) {
    if (machine.script_top < 0) return;
    const auto& slot = machine.slots[static_cast<std::size_t>(machine.script_top)];
    // Arguments are the first locals, so one beyond the script's local count is dropped instead of
    // landing in the next script's heap.
    if (index < 0 || index >= slot.local_count) return;
    machine.heap[static_cast<std::size_t>(slot.heap_start + index)] =
        static_cast<std::int32_t>(value);
}

void script_error(game::Game& game, std::string_view message) {
    auto& d = game.display;
    auto& video = d.video;
    display::set_text_colour(d.text, 15, 0);
    // Both pages get the message, so it is seen whichever of them is being shown.
    for (int page = 0; page <= 1; ++page) {
        display::clear_page(video, page);
        display::set_palette(video, game.platform, d.palettes.master);
        display::draw_box(video, 160, 20, 310, 30, 3, page);
        display::draw_text(video, d.text, "Script Error!", 108, 10, page);
        // Centred on 160 at 8 pixels a character: a message of 10 characters starts at x 120.
        display::draw_text(video, d.text, message, 160 - 4 * static_cast<int>(message.size()), 20,
                           page);
    }
    display::present_page(video, game.platform, video.show_page);
    data::debug_log("Script error: " + std::string(message));
    input::wait_for_any_key(game.platform);
}

void end_all_scripts(Machine& machine) {
    // Empties the chain and nothing else; buffer_top, the stack and pending requests stay, unlike
    // in reset_scripts.
    machine.script_top = -1;
}

void reset_scripts(Machine& machine) {
    machine.script_top = -1;
    machine.buffer_top = 0;
    machine.resume_now = false;
    // Requests that scripts made but nobody has carried out yet are dropped with them.
    machine.box_request = 0;
    machine.door_request = 0;
    machine.battle_request = 0;
    machine.map_request = false;
    machine.npc_request = 0;
    free_stack(machine);
    create_stack(machine);
}

}  // namespace vellum::script
