#include "data/numbers.h"

#include <cmath>
#include <cstdio>

namespace vellum::data {

std::int64_t round_half_even(double value) {
    return static_cast<std::int64_t>(std::nearbyint(value));
}

double Random::next_unit() {
    // 32 random bits over 2^32 is below 1 by construction and the same on every platform,
    // unlike the standard library's canonical conversion.
    return static_cast<double>(engine_()) / 4294967296.0;
}

std::int64_t random_int(Random& random, std::int64_t n) {
    return static_cast<std::int64_t>(std::floor(static_cast<double>(n) * random.next_unit()));
}

std::int64_t random_spread(Random& random, std::int64_t base, std::int64_t percent) {
    const std::int64_t c =
        round_half_even(static_cast<double>(base) * static_cast<double>(percent) / 100.0);
    return base - c +
           static_cast<std::int64_t>(std::floor(random.next_unit() * static_cast<double>(2 * c)));
}

std::string number_text(std::int64_t n) {
    return (n >= 0 ? " " : "") + std::to_string(n);
}

std::string number_text(double n) {
    char text[32];
    // Seven significant digits, the precision of the game's single-precision reals.
    std::snprintf(text, sizeof text, "%.7g", n);
    return (n >= 0 ? " " : "") + std::string(text);
}

}  // namespace vellum::data
