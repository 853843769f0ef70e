// parse_timeline on arbitrary bytes: it must never crash, and what it accepts must be sane.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/headless/timeline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vellum::platform;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TimelineParse parse = parse_timeline(text);
    if (!parse.error.empty()) {
        // A refusal has to name its line and hand out no events, so a caller cannot act on half a
        // timeline.
        if (parse.error.rfind("line ", 0) != 0 || !parse.events.empty()) __builtin_trap();
        return 0;
    }
    // Starting from 0 makes a negative first time trap too; equal times pass.
    std::int64_t previous = 0;
    for (const TimelineEvent& e : parse.events) {
        if (e.time_ms < previous) __builtin_trap();
        previous = e.time_ms;
        const bool keyed = e.action == TimelineAction::Down || e.action == TimelineAction::Up ||
                           e.action == TimelineAction::Tap;
        // Only these three actions are held to the key range; other events' keys are not looked
        // at.
        if (keyed && (e.key < 1 || e.key > 128)) __builtin_trap();
    }
    return 0;
}
