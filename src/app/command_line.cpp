/*
 * Turns the argument list into a CommandLine in one pass from left to right, so a later option
 * overrides an earlier one. Long options with two dashes are handled first, then the game's own
 * short ones, and whatever is left names the game. A bad or missing value stops the parse with
 * error set, and the fields filled until then remain; an unknown long option only adds a warning.
 */
#include "app/command_line.h"

#include <charconv>

#include "data/text.h"

namespace vellum::app {
namespace {

// Succeeds only when the whole text is one number that fits the type: "", "12x", " 5" and "+5" all
// give nothing, as does a value out of range.
template <typename T>
std::optional<T> parse_number(const std::string& text) {
    T value{};
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

// Only "keyonly" is matched in any case; "/W" is therefore taken as a path, not an option.
bool is_game_option_word(const std::string& word) {
    return word == "w" || word == "windowed" || word == "f" || word == "fullscreen" ||
           data::lower_ascii(word) == "keyonly";
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument ends the parse, and everything after it is ignored.
        if (arg.empty()) break;

        // The player's own long options; those that take a value take the next argument or
        // the text after "=".
        if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
            std::string name = arg.substr(2);
            std::optional<std::string> value;
            // Splits at the first "=", so "--input=a=b" has the value "a=b". "--seed=" has an
            // empty value, which differs from none: the next argument is not taken, and the number
            // test refuses it.
            if (auto eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
            }
            const bool takes_value = name == "input" || name == "run-for" || name == "seed";
            if (takes_value && !value) {
                if (i + 1 >= args.size()) {
                    cl.error = "--" + name + " needs a value";
                    return cl;
                }
                // The next argument is taken whatever it looks like, and advancing i keeps it from
                // being parsed again as an option or game.
                value = args[++i];
            }
            if (name == "headless") {
                cl.headless = true;
            } else if (name == "help") {
                cl.help = true;
            } else if (name == "version") {
                cl.version = true;
            } else if (name == "input") {
                cl.input_file = *value;
            } else if (name == "run-for") {
                auto ms = parse_number<std::int64_t>(*value);
                // The type is signed, so "-5" parses and has to be refused here; 0 is accepted.
                if (!ms || *ms < 0) {
                    cl.error = "--run-for needs a number of milliseconds, not \"" + *value + "\"";
                    return cl;
                }
                cl.run_for_ms = *ms;
            } else if (name == "seed") {
                // Being unsigned and 32 bits wide, the type itself refuses "-1" and "4294967296".
                auto seed = parse_number<std::uint32_t>(*value);
                if (!seed) {
                    cl.error = "--seed needs a number from 0 to 4294967295, not \"" + *value + "\"";
                    return cl;
                }
                cl.seed = *seed;
            } else if (name == "w" || name == "windowed" || name == "f" || name == "fullscreen") {
                // Written with two dashes by habit: the same as one.
                cl.fullscreen = name[0] == 'f';
            } else {
                // Like every other unknown option, ignored; said aloud, since it is most likely
                // a typing error.
                cl.warnings.push_back("ignoring unknown option " + arg);
            }
            continue;
        }

        // A slash also starts an option, as it always has for this game; here it starts absolute
        // paths too, so a slash argument is an option only when it is one of the option words.
        const bool option = arg[0] == '-' || (arg[0] == '/' && is_game_option_word(arg.substr(1)));
        if (!option) {
            cl.game = arg;
            continue;
        }
        const std::string text = arg.substr(1);
        // Nothing is said about a short option that matches none of these tests; a lone "--" ends
        // up here as well.
        if (text == "w" || text == "windowed") cl.fullscreen = false;
        if (text == "f" || text == "fullscreen") cl.fullscreen = true;
        if (data::lower_ascii(arg) == "-keyonly" || data::lower_ascii(arg) == "/keyonly")
            cl.keyboard_only = true;
    }
    return cl;
}

std::string help_text() {
    return "usage: vellum [options] GAME.rpg\n"
           "\n"
           "Plays a game archive. Without a game, plays the .rpg named after the program\n"
           "beside it.\n"
           "\n"
           "  -w, -windowed       play in a window (the default)\n"
           "  -f, -fullscreen     play full screen (Alt+Enter switches while playing)\n"
           "  -keyonly            do not look for joysticks\n"
           "  --headless          no window and no sound; the clock is virtual\n"
           "  --input FILE        a keyboard timeline for a headless run\n"
           "  --run-for MS        end the run at the first key poll at or after MS ms\n"
           "                      (headless default 3600000)\n"
           "  --seed N            seed the random generator (headless default 0)\n"
           "  --help              show this text\n"
           "  --version           show the player's version\n"
           "\n"
           "Options may also start with a slash (/w, /f, /keyonly).\n";
}

}  // namespace vellum::app
