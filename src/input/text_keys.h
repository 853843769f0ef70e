#pragma once
// The characters typed by scan codes 2 to 53 on a United States keyboard, for text entry.

namespace vellum::input {

// 0 when the key types nothing (or is outside 2 to 53).
char text_key(int scan_code, bool shift);

}  // namespace vellum::input
