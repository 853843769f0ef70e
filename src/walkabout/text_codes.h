#pragma once
// The codes a text box line may hold, "${H0}" for a hero's name and the like, replaced by what
// they stand for as the party and the scripts stand now.

#include <cstddef>
#include <string>
#include <string_view>

namespace vellum::party {
struct Party;
}
namespace vellum::script {
struct Globals;
}

namespace vellum::walkabout {

// "${" letter number "}": H hero by definition, P hero by party slot (0..39), C n-th active
// hero, V global variable, S plot string, the letter in either case; a number naming nobody
// gives nothing. Another letter, or a number that is negative or reads zero without being
// written as zeros ("x", "0x"), keeps the code as written. A replacement is never scanned
// again; the result is cut to max_length.
std::string expand_text_codes(const party::Party& party, const script::Globals& globals,
                              std::string_view line, std::size_t max_length);

}  // namespace vellum::walkabout
