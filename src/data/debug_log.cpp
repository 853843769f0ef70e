#include "data/debug_log.h"

#include <string>

#include "data/file.h"

namespace vellum::data {
namespace {

bool ends_with_full_line(File& log, std::uint64_t size) {
    const std::uint64_t tail = kDebugLogFullLine.size() + 1;
    if (size < tail) return false;
    std::string last(tail, '\0');
    const Transfer read = log.read_at(size - tail, std::span(last));
    return read.ok() && read.bytes == tail &&
           last.substr(0, kDebugLogFullLine.size()) == kDebugLogFullLine;
}

}  // namespace

void debug_log(std::string_view text) {
    // The name is in the current directory, which a game's player may share with others: a
    // link planted there is not followed (a script's text would land in its target), and a
    // fifo or device cannot hang the game or take the text. Anything but a plain file means
    // the line is lost.
    File log = File::open(kDebugLogName, {.access = OpenOptions::Access::ReadWrite,
                                          .create = true,
                                          .append = true,
                                          .no_follow = true,
                                          .non_blocking = true});
    if (!log) return;
    const auto info = log.info();
    if (!info || !info->regular) return;

    // The file is never cut short, but a game that logs in a loop must not fill the disk: room
    // is kept for one last line that says so, and after it every line is dropped.
    const std::uint64_t reserve = kDebugLogFullLine.size() + 1;
    const std::uint64_t now = info->size;
    if (now + text.size() + 1 + reserve > kDebugLogLimitBytes) {
        if (now + reserve > kDebugLogLimitBytes || ends_with_full_line(log, now)) return;
        text = kDebugLogFullLine;
    }
    std::string line(text);
    line += '\n';
    log.write(line);
}

void log_not_yet(std::string_view who, std::string_view what) {
    debug_log(std::string(who) + " asks for " + std::string(what) +
              ", which is not part of this player yet");
}

void log_not_built(std::string_view what) {
    debug_log(std::string(what) + " is not part of this player yet");
}

}  // namespace vellum::data
