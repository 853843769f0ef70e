#include "script/triggers.h"

#include <string>

#include "data/debug_log.h"

namespace vellum::script {

int start_event_script(app::Game&, int script, std::string_view trigger) {
    // The interpreter is not part of this player yet: the event goes on as when its script
    // fails to load, and the log says which script the game asked for.
    data::debug_log("The " + std::string(trigger) + " script " + std::to_string(script) +
                    " was not started: this player does not run plot scripts yet");
    return kScriptFailed;
}

}  // namespace vellum::script
