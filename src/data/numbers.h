#pragma once
// Small arithmetic, random and text helpers that the whole game shares.

#include <cstdint>
#include <random>
#include <string>

namespace vellum::data {

constexpr std::int64_t max_of(std::int64_t a, std::int64_t b) {
    return a > b ? a : b;
}
constexpr std::int64_t min_of(std::int64_t a, std::int64_t b) {
    return a < b ? a : b;
}

// high when value is above it, otherwise the larger of value and low.
constexpr std::int64_t clamp(std::int64_t value, std::int64_t low, std::int64_t high) {
    return value > high ? high : max_of(value, low);
}

// value + step, wrapped once into low..high: a step of +1 goes from high to low.
constexpr std::int64_t wrap_step(std::int64_t value, std::int64_t low, std::int64_t high,
                                 std::int64_t step) {
    const std::int64_t v = value + step;
    if (v > high) return v + low - high - 1;
    if (v < low) return v + high - low + 1;
    return v;
}

// Division rounding towards minus infinity: the tile under a pixel left of or above the map.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Rounding to the nearest whole number, halves to even, as every conversion of a real result
// in the game does.
std::int64_t round_half_even(double value);

// The program's one random generator. A fixed seed makes a run repeat exactly.
class Random {
  public:
    explicit Random(std::uint32_t seed = 0) : engine_(seed) {}
    void seed(std::uint32_t seed) { engine_.seed(seed); }
    // Uniform in [0, 1).
    double next_unit();

  private:
    std::mt19937 engine_;
};

// The whole part of n × r: 0 to n − 1 for a positive n.
std::int64_t random_int(Random& random, std::int64_t n);

// base − c to base + c − 1, c being percent of base rounded; base itself when c is 0.
std::int64_t random_spread(Random& random, std::int64_t base, std::int64_t percent);

// Decimal text with a leading blank for zero and above, a minus sign below.
std::string number_text(std::int64_t n);
inline std::string number_text(std::int32_t n) {
    return number_text(std::int64_t{n});
}
std::string number_text(double n);

}  // namespace vellum::data
