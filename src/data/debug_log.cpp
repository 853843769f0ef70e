#include "data/debug_log.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "data/file.h"

namespace vellum::data {
namespace {

bool ends_with_full_line(std::uintmax_t size) {
    const std::uintmax_t tail = kDebugLogFullLine.size() + 1;
    if (size < tail) return false;
    File in = File::open_read(kDebugLogName);
    std::string last(tail, '\0');
    const Transfer read = in.read_at(size - tail, std::span(last));
    return read.ok() && read.bytes == tail &&
           last.substr(0, kDebugLogFullLine.size()) == kDebugLogFullLine;
}

}  // namespace

void debug_log(std::string_view text) {
    // The file is never cut short, but a game that logs in a loop must not fill the disk: room
    // is kept for one last line that says so, and after it every line is dropped.
    const std::uintmax_t reserve = kDebugLogFullLine.size() + 1;
    std::error_code error;
    const auto size = std::filesystem::file_size(kDebugLogName, error);
    const std::uintmax_t now = error ? 0 : size;
    if (now + text.size() + 1 + reserve > kDebugLogLimitBytes) {
        if (now + reserve > kDebugLogLimitBytes || ends_with_full_line(now)) return;
        text = kDebugLogFullLine;
    }
    File out = File::append(kDebugLogName);
    if (!out) return;
    std::string line(text);
    line += '\n';
    out.write(line);
}

void log_not_yet(std::string_view who, std::string_view what) {
    debug_log(std::string(who) + " asks for " + std::string(what) +
              ", which is not part of this player yet");
}

void log_not_built(std::string_view what) {
    debug_log(std::string(what) + " is not part of this player yet");
}

}  // namespace vellum::data
