/*
 * Builds small games around script text and runs them for the interpreter's tests. script_game
 * makes the source, ScriptGame starts it with a steady supply of key taps, start() and run() drive
 * the scripts, and errors() picks the error lines out of the debug log. script_file writes a
 * script's bytes directly, for code that should not go through the assembler.
 */
#include "support/script_game.h"

#include <sstream>

#include "data/debug_log.h"
#include "interpreter/interpreter.h"
#include "script/triggers.h"
#include "support/temp_dir.h"

namespace vellum::test {
namespace {

// A key every 100 ms of virtual time: each error box waits for one.
std::vector<platform::TimelineEvent> keys_for_error_boxes() {
    std::vector<platform::TimelineEvent> events;
    // 600000 / 100 gives 6000 taps.
    for (std::int64_t t = 0; t < 600000; t += 100) {
        events.push_back({t, platform::TimelineAction::Tap, 44});
    }
    return events;
}

// Low byte first; only the low 16 bits are kept, so -1 becomes FF FF.
void put_word(std::string& out, std::int32_t w) {
    out.push_back(static_cast<char>(w & 0xFF));
    out.push_back(static_cast<char>((w >> 8) & 0xFF));
}

}  // namespace

builder::GameSource script_game(std::string scripts) {
    builder::GameSource source;
    source.maps[0] = builder::Map(12, 10, 100);
    source.general.start_x = 3;
    source.general.start_y = 3;
    source.heroes[0].name = "Ren";
    if (!scripts.empty()) source.script_sources.push_back({"test.vsa", std::move(scripts)});
    return source;
}

std::string script_file(std::int32_t locals, const std::vector<std::int32_t>& code,
                        std::int32_t header) {
    std::string out;
    // The header length is in bytes and counts these two words: 4 needs no padding, 10 adds six
    // zero bytes.
    put_word(out, header);
    put_word(out, locals);
    while (static_cast<std::int32_t>(out.size()) < header) out.push_back('\0');
    for (const auto w : code) put_word(out, w);
    return out;
}

ScriptGame::ScriptGame(const builder::GameSource& source)
    : StartedGame(source, keys_for_error_boxes()), m(game.script) {}

int ScriptGame::start(int id, std::string_view trigger) {
    return script::start_event_script(game, id, trigger);
}

void ScriptGame::run(int passes) {
    for (int i = 0; i < passes; ++i) interpreter::run_scripts(game);
}

std::string ScriptGame::log() const {
    return read_file(data::kDebugLogName);
}

// Only lines that begin with the mark count, and the mark is cut off.
std::vector<std::string> ScriptGame::errors() const {
    std::vector<std::string> out;
    std::istringstream lines(log());
    const std::string mark = "Script error: ";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(mark, 0) == 0) out.push_back(line.substr(mark.size()));
    }
    return out;
}

}  // namespace vellum::test
