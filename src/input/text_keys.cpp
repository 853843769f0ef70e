#include "input/text_keys.h"

#include <string_view>

namespace vellum::input {
namespace {

// One character per scan code from 2; blanks are keys that type nothing.
constexpr std::string_view kPlain = "1234567890-=  qwertyuiop[]  asdfghjkl;'` \\zxcvbnm,./";
constexpr std::string_view kShifted = "!@#$%^&*()_+  QWERTYUIOP{}  ASDFGHJKL:\"~ |ZXCVBNM<>?";
static_assert(kPlain.size() == 52 && kShifted.size() == 52);

}  // namespace

char text_key(int scan_code, bool shift) {
    if (scan_code < 2 || scan_code > 53) return 0;
    const char c = (shift ? kShifted : kPlain)[static_cast<std::size_t>(scan_code - 2)];
    return c == ' ' ? 0 : c;
}

}  // namespace vellum::input
