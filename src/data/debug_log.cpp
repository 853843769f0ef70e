#include "data/debug_log.h"

#include <cstdio>

namespace vellum::data {

void debug_log(std::string_view text) {
    std::FILE* f = std::fopen(kDebugLogName, "ab");
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc('\n', f);
    std::fclose(f);
}

}  // namespace vellum::data
